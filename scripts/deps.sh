#!/usr/bin/env bash
# Installs what building, running and testing vrem need on Debian. Safe to run again:
# it only calls apt-get when a package is missing.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev libqt6svg6 libgl-dev
  googletest libgtest-dev libbenchmark-dev
  xvfb xauth x11-utils fonts-dejavu-core appstream groff-base
  qt6-image-formats-plugins libwmf-bin adwaita-icon-theme hicolor-icon-theme
  python3-pil icoutils desktop-file-utils
  libdeflate-dev # the PNG writer
  libx11-dev # benchmarks/startup.sh: the watcher that sees the main window mapped
  qt6-translations-l10n
  clang libclang-rt-14-dev # scripts/fuzz.sh: libFuzzer and the sanitizer runtimes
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
"${sudo_cmd[@]}" apt-get install -y -qq "${missing[@]}"
