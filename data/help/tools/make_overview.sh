#!/usr/bin/env bash
# Rebuilds the help file's overview picture, data/help/src/h12_overview.pcx; with a file
# named, also writes an enlarged PNG of it there to look at.
# Needs g++, liballegro4-dev and, for the preview, ImageMagick.
# Usage: data/help/tools/make_overview.sh [PREVIEW.png]
set -euo pipefail
tools="$(cd "$(dirname "$0")" && pwd)"
art="$tools/../../tools"
src="$tools/../src"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

g++ -std=c++17 -Wall -Wextra -Werror -O1 -I"$art" -o "$work/make_overview" \
  "$tools/make_overview.cpp" "$art/art_palette.cpp" "$art/art_draw.cpp" \
  $(pkg-config --cflags --libs allegro)
"$work/make_overview" "$src/h04_font.bmp" "$src/h12_overview.pcx"
if [ $# -ge 1 ]; then
  convert "$src/h12_overview.pcx" -scale 200% "$1"
  echo "wrote the preview $1"
fi
