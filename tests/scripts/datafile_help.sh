#!/usr/bin/env bash
# The built help.dat holds what the help windows address by index: nineteen objects of the
# right kinds in order, texts the help font can show whole, and the topics that document
# the command line, the symbol alphabet and the General MIDI programs cover them all.
set -euo pipefail
build="${QUARV_BUILD_DIR:?}"
if grep -q '^QUARV_BUILD_GUI:BOOL=OFF' "$build/CMakeCache.txt" 2>/dev/null; then
  echo "skipped: the help file is built with the GUI only"
  exit 77
fi
help="$build/help.dat"
dump="$("$build/data/quarv_dat_dump" "$help")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail=0
problem() { echo "$*"; fail=1; }

count="$(wc -l <<<"$dump")"
[ "$count" -eq 19 ] || problem "help.dat has $count objects, not 19"
for i in $(seq 0 18); do
  line="$(awk -v i="$i" '$1 == i' <<<"$dump")"
  case $i in
    4) pattern="FONT H04_[A-Z_]+ height=(8|9|1[0-4]) range=32-(12[6-9]|1[3-9][0-9]|2[0-5][0-9])" ;;
    12) pattern="BMP H12_[A-Z_]+ 472x330 depth=8 " ;;
    *) pattern="DATA $(printf 'H%02d' "$i")_[A-Z_]+$" ;;
  esac
  grep -Eq "^$i $pattern" <<<"$line" || problem "object $i: expected '$pattern', found '${line:-nothing}'"
done
awk '{ print $3 }' <<<"$dump" | LC_ALL=C sort -c 2>/dev/null || problem "object names do not sort in index order"

# Each text: its last byte is the terminator's place, which the viewer overwrites, so it
# must be a line end; everything else must be characters the font has.
for name in $(awk '$2 == "DATA" { print $3 }' <<<"$dump"); do
  dat "$help" -e "$name" -o "$work/$name.txt" >/dev/null
  file="$work/$name.txt"
  [ "$(tail -c 1 "$file" | od -An -c | tr -d ' ')" = '\n' ] || problem "$name does not end with a line end"
  if LC_ALL=C grep -nP '[^\x20-\x7e]' "$file" | head -3 | grep -q .; then
    problem "$name has characters outside the font (tabs, carriage returns, non-ASCII):"
    LC_ALL=C grep -nP '[^\x20-\x7e]' "$file" | head -3
  fi
done

topic() { cat "$work/$1"_*.txt; }

# The command line topic: every option letter and every environment variable.
for option in S G M D Q I W; do
  topic H00 | grep -Eq "^-$option" || problem "the command line topic does not explain -$option"
done
for variable in QUARVDATA QUARVHELP QUARVCFG QUARVSF2 QUARVAUDIO QUARVSEQ QUARVMIDILOG; do
  topic H00 | grep -q "$variable" || problem "the command line topic does not mention $variable"
done
for id in FLSY ASEQ CAPT AMID DIGI; do
  topic H00 | grep -q "$id" || problem "the command line topic does not name the driver $id"
done

# The symbol alphabet: every symbol the turtle knows stands in it as a word of its own.
symbols=(F Z f z g + - '&' '^' '<' '>' '|' % '$' '~' '!' '?' "'" '"' : ';' '[' ']' '{' '}'
         '\' / '*' c m t T d D v V)
for s in "${symbols[@]}"; do
  quoted="$(printf '%s' "$s" | sed 's/[][\.*^$|?+(){}]/\\&/g')"
  topic H17 | grep -Eq "(^|[ (])$quoted([ ,.;:(]|$)" || problem "the symbol alphabet does not explain $s"
done

# The instrument numbers: all 128 General MIDI programs, each with its name.
for n in $(seq 0 127); do
  topic H05 | grep -Eq "(^|[ (:,])$n [A-Z]" || problem "the instrument numbers leave out program $n"
done

if [ $fail -ne 0 ]; then
  echo "$dump"
  exit 1
fi
echo "help.dat: $count objects in order, topics complete"
