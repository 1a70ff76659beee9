#!/usr/bin/env bash
# cpack -G DEB makes a package that declares what it needs (the linked libraries, those
# opened at run time and a General MIDI SoundFont), holds the programs, the data files,
# the examples, the manual pages, the completions and a copyright file, passes lintian,
# resolves against Debian's archive, and runs where it is unpacked: quarv-render reads
# standard input and writes standard output there.
set -euo pipefail
build=${QUARV_BUILD_DIR:?}
for tool in cpack dpkg-deb dpkg-shlibdeps; do
  if ! command -v "$tool" >/dev/null; then
    echo "skipped: $tool is missing"
    exit 77
  fi
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cpack -G DEB -B "$work/out" --config "$build/CPackConfig.cmake" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; exit 1; }
deb=$(ls "$work"/out/quarv_*.deb)
fail=0
depends=$(dpkg-deb -f "$deb" Depends)
for wanted in libfluidsynth3 libasound2 liballegro4.4 'libc6 (' 'timgm6mb-soundfont | fluid-soundfont-gm'; do
  case "$depends" in
    *"$wanted"*) ;;
    *) echo "FAIL: Depends lacks $wanted: $depends"; fail=1 ;;
  esac
done
contents=$(dpkg-deb -c "$deb" | awk '{print $6}')
files=(./usr/bin/quarv-render ./usr/share/man/man1/quarv-render.1.gz
       ./usr/share/bash-completion/completions/quarv-render
       ./usr/share/zsh/vendor-completions/_quarv-render ./usr/share/quarv/examples/plant.ls
       ./usr/share/doc/quarv/copyright)
if [ -x "$build/quarv" ]; then
  files+=(./usr/bin/quarv ./usr/share/quarv/quarv.dat ./usr/share/quarv/help.dat
          ./usr/share/man/man1/quarv.1.gz ./usr/share/applications/quarv.desktop
          ./usr/share/icons/hicolor/scalable/apps/quarv.svg)
fi
for f in "${files[@]}"; do
  grep -qxF "$f" <<<"$contents" || { echo "FAIL: the package lacks $f"; fail=1; }
done
if grep -q '^\./usr/local\|/build' <<<"$contents"; then
  echo "FAIL: paths outside /usr: $(grep '/usr/local\|/build' <<<"$contents")"
  fail=1
fi

# Every dependency is a package of the archive this machine knows (apt's simulation
# installs nothing).
if command -v apt-get >/dev/null && ls /var/lib/apt/lists/*_Packages >/dev/null 2>&1; then
  if ! apt-get -s install "$deb" >"$work/apt.log" 2>&1 || ! grep -q '^Inst quarv ' "$work/apt.log"; then
    echo "FAIL: apt cannot install the package:"; tail -n 20 "$work/apt.log"; fail=1
  fi
else
  echo "skipped: apt's check (no package lists)"
fi

# Debian's own checks of a package: the copyright file's format, the description's layout,
# the files' places and modes. Two errors are let through: the contact address is the
# placeholder the project has, and it has no release history to write a changelog from.
if command -v lintian >/dev/null; then
  if ! lintian --no-cfg --fail-on error,warning --suppress-tags bogus-mail-host,no-changelog \
      "$deb" >"$work/lintian.log" 2>&1; then
    echo "FAIL: lintian:"; grep -v '^running with root' "$work/lintian.log"; fail=1
  fi
else
  echo "skipped: lintian's check (no lintian)"
fi

dpkg-deb -x "$deb" "$work/root"
mkdir "$work/run"
if ! (cd "$work/run" && "$work/root/usr/bin/quarv-render" -q -s 1 - \
        <"${QUARV_SOURCE_DIR:?}/examples/plant.ls" >plant.mid); then
  echo "FAIL: the unpacked quarv-render failed"; fail=1
fi
[ "$(head -c 4 "$work/run/plant.mid")" = MThd ] || { echo "FAIL: no MIDI file on standard output"; fail=1; }
[ "$fail" -eq 0 ] && echo ok
exit "$fail"
