#!/usr/bin/env bash
# Rebuilds the pictures of quarv.dat in data/src/ and a preview sheet of them.
# Needs ImageMagick, DejaVu Sans (fonts-dejavu-core), python3, g++ and liballegro4-dev.
# Usage: data/tools/make_art.sh [preview.png]
set -euo pipefail
tools="$(cd "$(dirname "$0")" && pwd)"
src="$tools/../src"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

python3 "$tools/make_font.py" "$src/i45_font.bmp"
python3 "$tools/make_font.py" "$work/label_font.bmp" DejaVu-Sans-Condensed 10
convert -background black -fill white -font DejaVu-Sans-Bold -pointsize 31 label:Quarv \
  -trim +repage -colorspace Gray -depth 8 "pgm:$work/title.pgm"
g++ -std=c++17 -Wall -Wextra -Werror -O1 -o "$work/make_art" "$tools"/make_art.cpp \
  "$tools"/art_palette.cpp "$tools"/art_draw.cpp "$tools"/art_icons.cpp \
  "$tools"/art_pictures.cpp $(pkg-config --cflags --libs allegro)
"$work/make_art" "$src" "$src/i45_font.bmp" "$work/label_font.bmp" "$work/title.pgm"

# The preview shows every picture four times enlarged, the icons in their panel order.
preview="${1:-$work/preview.png}"
icons=(07 10 13 03 30 33 23 19 16 39 42 00 36 27)
tiles=()
for i in "${icons[@]}"; do
  for s in 0 1 2; do tiles+=("$(ls "$src"/i$(printf %02d $((10#$i + s)))_*.pcx)"); done
done
montage "${tiles[@]}" -background '#202020' -geometry +3+3 -tile 9x "$work/icons.png"
montage "$src"/i06_*.pcx "$src"/i22_*.pcx "$src"/i26_*.pcx "$src"/i46_*.pcx "$src"/i48_*.pcx \
  "$src"/i49_*.pcx "$src/i45_font.bmp" -background '#808080' -geometry +3+3 -tile 4x "$work/rest.png"
convert "$work/icons.png" "$work/rest.png" -background '#202020' -gravity center -append \
  -scale 300% "$preview"
echo "wrote the pictures to $src and the preview to $preview"
