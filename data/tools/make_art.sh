#!/usr/bin/env bash
# Rebuilds the pictures of quarv.dat in data/src/; with a folder named, also writes two
# previews there: sheet.png (every picture enlarged) and window.png (the main window).
# Needs ImageMagick, DejaVu Sans (fonts-dejavu-core), python3, cmake, g++, liballegro4-dev.
# Usage: data/tools/make_art.sh [PREVIEW_DIR]
set -euo pipefail
tools="$(cd "$(dirname "$0")" && pwd)"
src="$tools/../src"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

python3 "$tools/make_font.py" "$src/i45_font.bmp"
python3 "$tools/make_font.py" "$work/label_font.bmp" DejaVu-Sans-Condensed 10
# The start-up picture has room for a larger text than the dialogs' font.
python3 "$tools/make_font.py" "$work/startup_font.bmp" DejaVu-Sans 11
convert -background black -fill white -font DejaVu-Sans-Bold -pointsize 31 label:Quarv \
  -trim +repage -colorspace Gray -depth 8 "pgm:$work/title.pgm"
g++ -std=c++17 -Wall -Wextra -Werror -O1 -o "$work/make_art" "$tools"/make_art.cpp \
  "$tools"/art_palette.cpp "$tools"/art_draw.cpp "$tools"/art_icons.cpp \
  "$tools"/art_pictures.cpp $(pkg-config --cflags --libs allegro)
"$work/make_art" "$src" "$work/startup_font.bmp" "$work/label_font.bmp" "$work/title.pgm"

[ $# -ge 1 ] || exit 0
out="$1"
mkdir -p "$out"
# The sheet shows every picture three times enlarged, the icons in their panel order.
icons=(07 10 13 03 30 33 23 19 16 39 42 00 36 27)
tiles=()
for i in "${icons[@]}"; do
  for s in 0 1 2; do tiles+=("$(ls "$src"/i$(printf %02d $((10#$i + s)))_*.pcx)"); done
done
montage "${tiles[@]}" -background '#202020' -geometry +3+3 -tile 9x "$work/icons.png"
montage "$src"/i06_*.pcx "$src"/i22_*.pcx "$src"/i26_*.pcx "$src"/i46_*.pcx "$src"/i48_*.pcx \
  "$src"/i49_*.pcx "$src/i45_font.bmp" -background '#808080' -geometry +3+3 -tile 4x "$work/rest.png"
convert "$work/icons.png" "$work/rest.png" -background '#202020' -gravity center -append \
  -scale 300% "$out/sheet.png"

cmake -DDAT="$(command -v dat)" -DMANIFEST="$tools/../objects.txt" -DSOURCES="$src" \
  -DOUTPUT="$work/quarv.dat" -P "$tools/../pack_datafile.cmake"
g++ -std=c++17 -Wall -Wextra -Werror -O1 -o "$work/preview" "$tools/preview.cpp" \
  $(pkg-config --cflags --libs allegro)
"$work/preview" "$work/quarv.dat" "$work/window.pcx"
convert "$work/window.pcx" -scale 200% "$out/window.png"
echo "wrote the previews to $out"
