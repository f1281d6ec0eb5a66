#!/usr/bin/env bash
# Installs what tests/interop/ needs on Debian: Wine, to have Windows' own loader and GDI
# draw vrem's icons and cursors, the mingw cross compiler for the small program that asks
# them to, and KDE's image plugins (KImageFormats, Qt 5) with PyQt5 to read them through. Kept apart from deps.sh: these are heavy and only the interop checks use
# them. Safe to run again: it only calls apt-get when a package is missing.
set -euo pipefail

packages=(
  wine wine64 # the Windows loader and GDI
  wine32:i386 # the 32-bit test programs run under Wine's 32-bit part
  gcc-mingw-w64-x86-64 gcc-mingw-w64-i686 binutils-mingw-w64-x86-64 binutils-mingw-w64-i686 # draw_icon.exe and the test programs (windres)
  python3-pil # the test pictures and the expected blend
  xvfb xauth # only if Wine insists on a display
  kimageformat-plugins python3-pyqt5 # KImageFormats' ANI reader, through Qt 5
)

# Wine's 32-bit part comes from the i386 architecture.
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" dpkg --add-architecture i386
fi

INSTALL_RECOMMENDS=no exec "$(dirname "$0")/install_packages.sh" "${packages[@]}"
