#!/usr/bin/env bash
# Instructions per drawn segment of the whole chain (production, limits pass, note pass,
# MIDI file), counted by callgrind: the figure of machines whose processes cannot count
# their own instructions. The plant X=F+[[X]-X]-F[-FX]+X, F=FF, angle 25, at depths 8, 9
# and 10; every F of the production is one drawn segment.
#     bench/scripts/chain_instructions.sh [QUARV-RENDER]
set -euo pipefail
render=${1:-build/quarv-render}
command -v valgrind >/dev/null || { echo "valgrind is not installed"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
previous=0
printf '%-6s %12s %16s %14s %8s\n' depth segments instructions "per segment" growth
for depth in 8 9 10; do
    printf '%d\n25\n10\nX\nX=F+[[X]-X]-F[-FX]+X\nF=FF\n@\n' "$depth" > "$work/plant.ls"
    "$render" -S 65536 -s 1 --make-only --production "$work/plant.txt" "$work/plant.ls" >/dev/null 2>&1
    segments=$(tr -cd F < "$work/plant.txt" | wc -c)
    valgrind --tool=callgrind --callgrind-out-file="$work/cg.out" \
        "$render" -S 65536 -s 1 -o "$work/plant.mid" "$work/plant.ls" > /dev/null 2> "$work/cg.log"
    total=$(sed -n 's/.*Collected : \([0-9]*\).*/\1/p' "$work/cg.log")
    growth=-
    [ "$previous" -gt 0 ] && growth=$(awk -v a="$total" -v b="$previous" 'BEGIN { printf "%.2fx", a / b }')
    printf '%-6d %12d %16d %14.0f %8s\n' "$depth" "$segments" "$total" \
        "$(awk -v a="$total" -v b="$segments" 'BEGIN { print a / b }')" "$growth"
    previous=$total
done
