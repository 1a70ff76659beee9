#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang (AddressSanitizer and
# UndefinedBehaviorSanitizer) into build-fuzz/, replays the kept corpus and every
# reproducer of each target, then fuzzes each target for SECONDS (default 60; 0 only
# replays). New inputs go to build-fuzz/findings/TARGET, crashes to build-fuzz/crashes/.
#   scripts/fuzz.sh [TARGET|all] [SECONDS]
#   scripts/fuzz.sh --merge TARGET   writes build-fuzz/merged/TARGET, the smallest set of the
#                                    inputs of fuzz/corpus/TARGET and build-fuzz/findings/TARGET
#                                    that covers as much, and says how to keep it
# Extra libFuzzer options can be given in FUZZ_OPTIONS (e.g. "-jobs=4 -workers=4").
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh

merge=""
if [ "${1:-}" = "--merge" ]; then
  merge=${2:?--merge needs a target}
  set -- "$merge" 0
fi
wanted=${1:-all}
seconds=${2:-60}

jobs=$(nproc)
[ "$jobs" -gt 4 ] && jobs=4
cmake -S . -B build-fuzz -DQUARV_FUZZ=ON -DQUARV_BUILD_GUI=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build build-fuzz -j "$jobs" --target fuzz_targets

targets=$(sed -n '/^set(QUARV_FUZZ_TARGETS$/,/)/p' fuzz/CMakeLists.txt | tr -d '()' |
          sed 's/set//; s/QUARV_FUZZ_TARGETS//' | tr -s ' \n' ' ')
if [ "$wanted" != all ]; then
  case " $targets " in
    *" $wanted "*) targets=$wanted ;;
    *) echo "fuzz.sh: no target $wanted (targets:$targets)" >&2; exit 2 ;;
  esac
fi

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
common=(-dict="$PWD/fuzz/quarv.dict" -timeout=20 -rss_limit_mb=2048 -print_final_stats=1)

# The longest input worth trying: the readers are line-oriented, so a few kilobytes
# reach every state; the interpreter and the chain get room for longer productions.
max_len() {
  case $1 in
    interpreter) echo 16384 ;;
    render_chain | rule_file | map_file | get_production) echo 8192 ;;
    *) echo 2048 ;;
  esac
}

for t in $targets; do
  # Absolute paths: a target may change its folder (the configuration is written there).
  binary=$PWD/build-fuzz/fuzz/fuzz_$t
  corpus=$PWD/fuzz/corpus/$t
  findings=$PWD/build-fuzz/findings/$t
  crashes=$PWD/build-fuzz/crashes/$t
  log=$PWD/build-fuzz/$t.log
  options=("${common[@]}" -max_len="$(max_len "$t")")
  mkdir -p "$corpus" "$findings" "$crashes"
  if [ -n "$merge" ]; then
    # The tracked corpus stays as it is: the merged set goes into the build folder, and
    # keeping it is a step of its own that git shows.
    merged=$PWD/build-fuzz/merged/$t
    echo "== $t: merging $corpus and $findings into $merged"
    rm -rf "$merged"
    mkdir -p "$merged"
    "$binary" "${options[@]}" -merge=1 "$merged" "$corpus" "$findings" >"$log" 2>&1 ||
      { tail -n 20 "$log"; exit 1; }
    echo "$(ls "$merged" | wc -l) inputs, $(cat "$merged"/* | wc -c) bytes" \
         "(fuzz/corpus/$t: $(ls "$corpus" | wc -l) inputs)"
    echo "To keep it: rm -r fuzz/corpus/$t && cp -r build-fuzz/merged/$t fuzz/corpus/$t" \
         "&& git add -A fuzz/corpus/$t"
    continue
  fi
  # The kept inputs and every reproducer must pass as they are.
  replay=("$corpus")
  [ -d "fuzz/reproducers/$t" ] && replay+=("$PWD/fuzz/reproducers/$t")
  echo "== $t: replaying ${replay[*]}"
  if ! "$binary" "${options[@]}" -runs=0 "${replay[@]}" >"$log" 2>&1; then
    tail -n 40 "$log"
    echo "fuzz.sh: $t failed on a kept input" >&2
    exit 1
  fi
  if [ "$seconds" -gt 0 ]; then
    echo "== $t: fuzzing for $seconds s"
    # shellcheck disable=SC2086
    if ! "$binary" "${options[@]}" -max_total_time="$seconds" -artifact_prefix="$crashes/" \
         ${FUZZ_OPTIONS:-} "$findings" "$corpus" >"$log" 2>&1; then
      tail -n 60 "$log"
      echo "fuzz.sh: $t found a crash, kept in $crashes" >&2
      exit 1
    fi
    grep -E '^stat::number_of_executed_units|^Done' "$log" || true
  fi
done
echo "fuzz.sh: all targets clean"
