#!/usr/bin/env bash
# Every C++ source of the project is laid out by the project's .clang-format: a file
# that is not fails the suite with the lines clang-format would change.
set -euo pipefail
cd "${QUARV_SOURCE_DIR:?}"
if ! command -v clang-format >/dev/null; then
  echo "skipped: clang-format is missing"
  exit 77
fi
if [ -d .git ] && command -v git >/dev/null; then
  mapfile -t files < <(git ls-files '*.cpp' '*.h')
else
  mapfile -t files < <(find src tests bench fuzz -name '*.cpp' -o -name '*.h')
fi
clang-format --dry-run --Werror "${files[@]}"
echo "${#files[@]} files formatted"
