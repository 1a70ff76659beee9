#!/usr/bin/env bash
# The built quarv.dat holds the objects the program addresses by index: kinds, sizes and
# order as load_datafile returns them.
set -euo pipefail
build="${QUARV_BUILD_DIR:?}"
if grep -q '^QUARV_BUILD_GUI:BOOL=OFF' "$build/CMakeCache.txt" 2>/dev/null; then
  echo "skipped: the data file is built with the GUI only"
  exit 77
fi
dump="$("$build/data/quarv_dat_dump" "$build/quarv.dat")"
fail=0
check() {  # check INDEX PATTERN: the object's line must match the extended regex
  local line
  line="$(awk -v i="$1" '$1 == i' <<<"$dump")"
  if ! grep -Eq "^$1 $2" <<<"$line"; then
    echo "object $1: expected '$2', found '${line:-nothing}'"
    fail=1
  fi
}

count="$(wc -l <<<"$dump")"
[ "$count" -ge 50 ] || { echo "only $count objects"; fail=1; }

for first in 0 3 7 13 16 19 23 27 30 33 36 39 42; do
  for state in 0 1 2; do check $((first + state)) "BMP I[0-9]{2}_[A-Z]+_[NDS] 52x50 depth=8 "; done
done
for state in 0 1 2; do check $((10 + state)) "BMP I1[0-2]_[A-Z]+_[NDS] 52x100 depth=8 "; done
check 6 "BMP I06_[A-Z]+ 199x114 depth=8 "
check 22 "PAL I22_"
check 47 "[A-Z]+ I47_"
# Mouse pointers: Allegro sprites of 16 to 32 pixels whose colour 0 shows what lies beneath.
for i in 26 46 48 49; do check $i "BMP I${i}_[A-Z_]+ (1[6-9]|2[0-9]|3[0-2])x(1[6-9]|2[0-9]|3[0-2]) depth=8 zeros=[1-9]"; done
# The GUI font covers printable ASCII at a size the 640 x 480 dialogs have room for.
check 45 "FONT I45_[A-Z]+ height=(8|9|1[0-4]) range=32-(12[6-9]|1[3-9][0-9]|2[0-5][0-9])"

# The normal, disabled and selected pictures of an icon are not the same picture.
for first in 0 3 7 10 13 16 19 23 27 30 33 36 39 42; do
  pictures="$(awk -v f="$first" '$1 >= f && $1 <= f + 2 { print $NF }' <<<"$dump" | sort -u | wc -l)"
  names="$(awk -v f="$first" '$1 >= f && $1 <= f + 2 { sub(/^I[0-9]+_/, "", $3); sub(/_[NDS]$/, "", $3); print $3 }' <<<"$dump" | sort -u | wc -l)"
  [ "$names" -eq 1 ] || { echo "icon at $first: its three pictures belong to different icons"; fail=1; }
  [ "$pictures" -eq 3 ] || { echo "icon at $first: two of its states share a picture"; fail=1; }
done

# Every name starts with its index, which is what keeps the order.
misnamed="$(awk '{ if (index($3, sprintf("I%02d_", $1)) != 1) print $1 }' <<<"$dump")"
[ -z "$misnamed" ] || { echo "objects whose name does not start with their index: $misnamed"; fail=1; }

# dat keeps objects sorted by name: the names must sort in index order, or a rebuild with
# another tool would move them.
if ! awk '{ print $3 }' <<<"$dump" | LC_ALL=C sort -c 2>/dev/null; then
  echo "object names do not sort in index order"
  fail=1
fi

# The backgrounds the main window stacks on each other must differ, and text colour 255
# must be light on the dark dialog background 0.
pal="$(awk '$1 == 22' <<<"$dump")"
for a in 13 133 212; do
  for b in 13 133 212; do
    if [ $a -lt $b ] && [ "$(grep -o "rgb$a=[0-9,]*" <<<"$pal" | cut -d= -f2)" = \
                          "$(grep -o "rgb$b=[0-9,]*" <<<"$pal" | cut -d= -f2)" ]; then
      echo "palette colours $a and $b are the same"
      fail=1
    fi
  done
done
light() { grep -o "rgb$1=[0-9,]*" <<<"$pal" | cut -d= -f2 | awk -F, '{ print $1 + $2 + $3 }'; }
[ "$(light 255)" -gt $(( $(light 0) + 120 )) ] || { echo "colour 255 is not lighter than 0"; fail=1; }

if [ $fail -ne 0 ]; then
  echo "$dump"
  exit 1
fi
echo "quarv.dat: $count objects in order"
