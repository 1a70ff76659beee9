#!/usr/bin/env bash
# Installs what is missing, builds Quarv twice (plain with gcc, and with clang,
# AddressSanitizer and UndefinedBehaviorSanitizer), both with warnings as errors, runs
# every test of both builds, and runs the fuzz targets briefly. Each build has a folder
# of its own (build-test/, build-asan/, build-fuzz/), so that neither this script nor
# scripts/run.sh (build/) rebuilds the other's.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
jobs=$(nproc)
[ "$jobs" -gt 4 ] && jobs=4

bash scripts/build.sh build-test -DQUARV_WERROR=ON
# The page's WebAssembly build, which the web tests check against the native one.
bash scripts/web.sh --build-only
(cd build-test && ctest --output-on-failure -j "$jobs")

# The fuzz targets (clang, sanitizers): the kept corpus and every reproducer replayed,
# then each target fuzzed for 10 s; a crash fails the run.
bash scripts/fuzz.sh all 10

# The sanitizer build leaves out the GUI: Allegro's X11 driver is not ours to check. It
# is the clang build, so that the whole tree, tests included, builds with both compilers.
bash scripts/build.sh build-asan -DQUARV_SANITIZE=ON -DQUARV_BUILD_GUI=OFF -DQUARV_WERROR=ON \
  -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
(cd build-asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
   ctest --output-on-failure -j "$jobs")
