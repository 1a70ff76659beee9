#!/usr/bin/env bash
# Quarv in the browser: installs what is missing (Debian packages, and the npm packages
# pinned in web/package-lock.json), builds the page into build-web/ and serves it on
# http://127.0.0.1:8080/ (another port with --port N). --build-only only builds.
set -euo pipefail
cd "$(dirname "$0")/.."

port=8080
serve=1
while [ $# -gt 0 ]; do
  case "$1" in
    --port) port=${2:?--port takes a number}; shift 2 ;;
    --port=*) port=${1#--port=}; shift ;;
    --build-only) serve=0; shift ;;
    -h|--help) echo "usage: bash scripts/web.sh [--build-only] [--port N]"; exit 0 ;;
    *) echo "web.sh: unknown option '$1'" >&2; exit 2 ;;
  esac
done

packages=(emscripten cmake make timgm6mb-soundfont)
command -v node >/dev/null || packages+=(nodejs)
command -v npm >/dev/null || packages+=(npm)
bash scripts/deps.sh "${packages[@]}"

# The npm packages exactly as the lock file has them, again whenever it changes.
if [ ! -f web/node_modules/.package-lock.json ] ||
   [ web/package-lock.json -nt web/node_modules/.package-lock.json ]; then
  (cd web && npm ci --no-audit --no-fund)
fi

# Debian's emcc finds its JavaScript modules (acorn) among Debian's node modules.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
jobs=$(nproc)
[ "$jobs" -gt 4 ] && jobs=4
emcmake cmake -S web -B build-web >/dev/null
cmake --build build-web -j "$jobs"

# The site: the page, the module, the synthesizer, the SoundFont and the examples.
site=build-web/site
rm -rf "$site"
mkdir -p "$site/vendor" "$site/examples"
cp web/index.html web/style.css web/app.js web/midi_notes.js web/share.js web/wav.js \
   web/worker.js web/call_run.js "$site/"
cp build-web/quarv.js build-web/quarv.wasm "$site/"
# The synthesizer's library in one minified module; its audio worklet as it ships.
web/node_modules/.bin/esbuild web/synth.js --bundle --minify --format=esm --log-level=warning \
  --outfile="$site/vendor/synth.js"
cp web/node_modules/spessasynth_lib/dist/spessasynth_processor.min.js "$site/vendor/"
cp /usr/share/sounds/sf2/TimGM6mb.sf2 "$site/vendor/TimGM6mb.sf2"
cp examples/* "$site/examples/"
(cd examples && ls) | node -e '
  const names = require("fs").readFileSync(0, "utf8").split("\n").filter(Boolean);
  process.stdout.write(JSON.stringify(names) + "\n");' > "$site/examples/index.json"
echo "Built the page into $site"

[ "$serve" -eq 1 ] || exit 0
exec node web/serve.mjs "$site" "$port"
