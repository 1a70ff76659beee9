#!/usr/bin/env bash
# Installs what is missing, builds the quarv program (and nothing else: no tests, no
# benchmarks) into build/ and starts it in the examples folder.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
jobs=$(nproc)
[ "$jobs" -gt 4 ] && jobs=4
cmake -S . -B build >/dev/null
cmake --build build -j "$jobs" --target quarv
cd examples
exec ../build/quarv "$@"
