#!/usr/bin/env bash
# The page in headless chromium (web/tests/browser_test.mjs): drawing, status line,
# saved MIDI file, sound, errors, limits, share links and variations against
# quarv-render. Skipped without chromium, node, the built page or its npm packages
# (scripts/web.sh --build-only makes the last two; scripts/test.sh runs it).
set -euo pipefail
source_dir=${QUARV_SOURCE_DIR:?}
site=${QUARV_WEB_BUILD:-$source_dir/build-web}/site
chromium=$(command -v chromium || command -v chromium-browser || true)
for need in "$chromium" "$(command -v node || true)" "$site/index.html" \
            "$source_dir/web/node_modules/puppeteer-core"; do
  if [ -z "$need" ] || [ ! -e "$need" ]; then
    echo "skipped: missing ${need:-chromium or node}"
    exit 77
  fi
done
cd "$source_dir/web"
CHROMIUM=$chromium QUARV_SITE=$site QUARV_RENDER=${QUARV_BUILD_DIR:?}/quarv-render \
  node --test --test-concurrency=1 tests/browser_test.mjs
