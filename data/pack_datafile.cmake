# Packs quarv.dat from the sources listed in objects.txt with Allegro's dat tool.
# Called by the build: cmake -DDAT=... -DMANIFEST=... -DSOURCES=... -DOUTPUT=... -P this file.
foreach(var DAT MANIFEST SOURCES OUTPUT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "pack_datafile.cmake needs -D${var}=...")
  endif()
endforeach()

function(run_dat)
  execute_process(COMMAND ${DAT} ${ARGN} WORKING_DIRECTORY ${SOURCES}
                  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "dat ${ARGN} failed (${result}):\n${out}")
  endif()
endfunction()

# Build next to the output and move it in place at the end, so that a failed run never
# leaves a half-filled quarv.dat that looks up to date.
set(partial "${OUTPUT}.partial")
file(REMOVE "${partial}")

file(STRINGS "${MANIFEST}" lines REGEX "^[A-Z]+ ")
foreach(line ${lines})
  string(REGEX MATCH "^([A-Z]+) +([^ ]+)$" matched "${line}")
  if(NOT matched)
    message(FATAL_ERROR "objects.txt: cannot read the line '${line}'")
  endif()
  set(type ${CMAKE_MATCH_1})
  set(file ${CMAKE_MATCH_2})
  # dat names an added object after its file, "i00_x.pcx" becoming I00_X_PCX; the name
  # the program's objects keep drops the extension.
  string(TOUPPER "${file}" added)
  string(REPLACE "." "_" added "${added}")
  string(REGEX REPLACE "\\.[^.]*$" "" name "${file}")
  string(TOUPPER "${name}" name)
  run_dat(-bpp 8 -c0 -s1 "${partial}" -a -t ${type} "${file}")
  run_dat(-s1 "${partial}" ${added} NAME=${name})
endforeach()
file(RENAME "${partial}" "${OUTPUT}")
