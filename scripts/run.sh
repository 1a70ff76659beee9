#!/usr/bin/env bash
# Installs what is missing, builds Quarv and starts it in the examples folder.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
bash scripts/build.sh build
cd examples
exec ../build/quarv "$@"
