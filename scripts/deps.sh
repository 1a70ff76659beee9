#!/usr/bin/env bash
# Installs the Debian packages Quarv needs to build, run and test, when any is missing;
# with package names as arguments, those only (the other scripts' smaller sets).
set -euo pipefail

packages=("$@")
[ $# -gt 0 ] || packages=(
  build-essential cmake pkg-config clang-format
  liballegro4-dev libloadpng4-dev allegro4-doc
  libfluidsynth-dev fluidsynth timgm6mb-soundfont libasound2-dev
  googletest libgtest-dev libbenchmark-dev
  xvfb xdotool x11-apps imagemagick fonts-dejavu-core midicsv sox python3
  musescore3
  clang libclang-rt-dev lld
  bash-completion zsh man-db dpkg-dev fakeroot file timidity parallel
  emscripten chromium lintian
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  echo "Installing: ${missing[*]}"
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y "${missing[@]}"
fi
