#!/usr/bin/env bash
# Installs what tests/interop/ needs on Debian: Wine, to have Windows' own loader and GDI
# draw vrem's icons and cursors, and the mingw cross compiler for the small program that
# asks them to. Kept apart from deps.sh: these are heavy and only the interop checks use
# them. Safe to run again: it only calls apt-get when a package is missing.
set -euo pipefail

packages=(
  wine wine64 # the Windows loader and GDI
  gcc-mingw-w64-x86-64 # builds draw_icon.exe
  python3-pil # the test pictures and the expected blend
  xvfb xauth # only if Wine insists on a display
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
