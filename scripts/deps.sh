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
  libspng-dev # the fast path of vrem-cli reads PNG without Qt
  libxcursor-dev # the X cursor reader and writer
  libgif-dev # the GIF writer of animated cursors
  libfontconfig-dev # the editor loads the font configuration on a second core while it starts
  x11-apps # tests: xcursorgen makes X cursors to read back
  xdotool imagemagick # tests/interop/ctrl_s_roundtrip.sh and scripts/screenshot.sh drive and shoot the real window
  xclip # tests/interop/clipboard_alpha.sh reads the clipboard as another program
  libgdk-pixbuf2.0-bin # tests: gdk-pixbuf-thumbnailer, GNOME's reader, draws the animated cursors written
  icnsutils # tests: icns2png and png2icns, an independent reader and writer of Apple icons
  libx11-dev # benchmarks/startup.sh: the watcher that sees the main window mapped
  qt6-translations-l10n
  clang libclang-rt-14-dev # scripts/fuzz.sh: libFuzzer and the sanitizer runtimes
)

exec "$(dirname "$0")/install_packages.sh" "${packages[@]}"
