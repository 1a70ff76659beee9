#!/usr/bin/env bash
# quarv-render on a machine without FluidSynth, ALSA or Allegro (QUARVLIBDIR names an
# empty folder, so none of them can be opened): MIDI files come out as usual, and --wav
# and --picture say which library is missing. Neither program links those libraries.
set -uo pipefail
render="$QUARV_BUILD_DIR/quarv-render"
gui="$QUARV_BUILD_DIR/quarv"
rules="$QUARV_SOURCE_DIR/examples/plant.ls"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/nolibs"
failed=0
fail() { echo "FAIL: $*"; failed=1; }

linked=$(ldd "$render" | grep -oE 'lib(fluidsynth|asound|alleg|loadpng)[^ ]*')
[ -z "$linked" ] || fail "quarv-render links $linked"
if [ -x "$gui" ]; then
  linked=$(ldd "$gui" | grep -oE 'lib(fluidsynth|asound)[^ ]*')
  [ -z "$linked" ] || fail "quarv links $linked"
fi

"$render" -q -s 7 -o "$work/with.mid" "$rules" || fail "with the libraries: exit status $?"

# name, extra options, exit status, what standard error says
cases=(
  "midi||0|"
  "wav|--wav $work/x.wav|1|FluidSynth is not installed ($work/nolibs/libfluidsynth.so.3: cannot open shared object file"
  "picture|--picture $work/x.png|1|Can't start the picture library: Allegro is not installed ($work/nolibs/liballeg.so.4.4: cannot open shared object file"
)
for case in "${cases[@]}"; do
  IFS='|' read -r name options want_status want_text <<<"$case"
  # shellcheck disable=SC2086
  err=$(QUARVLIBDIR="$work/nolibs" "$render" -q -s 7 -o "$work/$name.mid" $options "$rules" 2>&1)
  status=$?
  [ "$status" -eq "$want_status" ] || fail "$name: exit status $status: $err"
  if [ -n "$want_text" ]; then
    grep -qF "$want_text" <<<"$err" || fail "$name: said '$err'"
  else
    [ -z "$err" ] || fail "$name: said '$err'"
  fi
  cmp -s "$work/with.mid" "$work/$name.mid" || fail "$name: the MIDI file differs"
done
[ ! -e "$work/x.wav" ] || fail "a WAV file was written"
[ ! -e "$work/x.png" ] || fail "a picture was written"

if [ "$failed" -eq 0 ]; then echo "1 passed, 0 failed"; else echo "0 passed, 1 failed"; fi
exit "$failed"
