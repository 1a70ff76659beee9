#!/usr/bin/env bash
# Time per drawn segment of the whole chain, WebAssembly (the page's module, in node)
# against native quarv-render, on the plant X=F+[[X]-X]-F[-FX]+X, F=FF, angle 25 and
# on examples/plant.ls, both at depth 8: the MIDI file alone, and with the SVG picture
# (the page's render, which also keeps every drawn line). Best of 5 runs; the module's
# first run, which grows its memory, is shown apart.
#     bench/scripts/web_chain_speed.sh [QUARV-RENDER] [BUILD-WEB]
set -euo pipefail
render=$(realpath "${1:-build/quarv-render}")
module=$(realpath "${2:-build-web}")/quarv.js
runner=$(realpath "$(dirname "$0")/../../web/tests/wasm_render.mjs")
[ -x "$render" ] && [ -f "$module" ] || { echo "build both first (scripts/web.sh --build-only)"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf '8\n25\n10\nX\nX=F+[[X]-X]-F[-FX]+X\nF=FF\n@\n' > "$work/bush.ls"
sed 's/^4 /8 /' "$(dirname "$0")/../../examples/plant.ls" > "$work/plant.ls"
printf '%-9s %-6s %9s %10s %9s %11s %12s %10s %6s\n' piece output segments "native ms" \
    "wasm ms" "wasm 1st ms" "native us/s" "wasm us/s" ratio
for piece in bush plant; do
    for output in svg midi; do
        args=(-q -s 1 -S 65536 -o "$piece.mid")
        [ "$output" = svg ] && args+=(--picture "$piece.svg")
        args+=("$piece.ls")
        best=""
        for _ in 1 2 3 4 5; do
            start=$(date +%s%N)
            (cd "$work" && "$render" "${args[@]}")
            ms=$(( ($(date +%s%N) - start) / 1000 ))
            [ -z "$best" ] || [ "$ms" -lt "$best" ] && best=$ms
        done
        node -e 'const a = JSON.parse(process.argv[1]);
          console.log(JSON.stringify(Array.from({ length: 6 }, () => ({ dir: process.argv[2], args: a }))));' \
          "$(printf '%s\n' "${args[@]}" | node -e 'console.log(JSON.stringify(require("fs").readFileSync(0, "utf8").trim().split("\n")))')" \
          "$work" > "$work/jobs.json"
        node "$runner" "$module" "$work/jobs.json" > "$work/runs.txt"
        # The MIDI-only runs draw nothing: they take the segments of the picture's runs.
        node -e '
          const runs = require("fs").readFileSync(process.argv[1], "utf8").trim().split("\n").map(JSON.parse);
          const [piece, output, native] = process.argv.slice(2);
          const best = Math.min(...runs.slice(1).map((r) => r.ms));
          const fs = require("fs");
          const file = process.argv[1] + "." + piece;
          if (runs[0].segments) fs.writeFileSync(file, String(runs[0].segments));
          const segments = Number(fs.readFileSync(file, "utf8"));
          const n = Number(native) / 1000;
          const per = (ms) => (1000 * ms / segments).toFixed(3);
          console.log(`${piece.padEnd(9)} ${output.padEnd(6)} ${String(segments).padStart(9)} ` +
            `${n.toFixed(1).padStart(10)} ${best.toFixed(1).padStart(9)} ${runs[0].ms.toFixed(1).padStart(11)} ` +
            `${per(n).padStart(12)} ${per(best).padStart(10)} ${(best / n).toFixed(2).padStart(6)}`);' "$work/runs.txt" "$piece" "$output" "$best"
    done
done
