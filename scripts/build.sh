#!/usr/bin/env bash
# Builds Quarv into build/ (or the folder given as $1, with further CMake options after it).
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build}
shift || true
jobs=$(nproc)
[ "$jobs" -gt 4 ] && jobs=4
cmake -S . -B "$dir" "$@" >/dev/null
cmake --build "$dir" -j "$jobs"
