#!/usr/bin/env bash
# Installs the build into a throw-away prefix (with a space in it) and checks what the desktop
# sees: a valid desktop entry naming the installed editor, its icon, and the data folder.
set -euo pipefail
build=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
prefix="$tmp/my prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null
entry="$prefix/share/applications/vrem.desktop"
desktop-file-validate "$entry"
grep -qxF "Exec=\"$prefix/bin/vrem\" /open %f" "$entry" || { echo "FAIL: Exec line"; cat "$entry"; exit 1; }
for s in 16 32 48 64 128 256; do
  [ -f "$prefix/share/icons/hicolor/${s}x${s}/apps/vrem.png" ] || { echo "FAIL: icon $s"; exit 1; }
done
[ -f "$prefix/share/vrem/Languages/English.ini" ] && [ -x "$prefix/bin/vrem" ] || { echo "FAIL: files"; exit 1; }
echo "1 passed, 0 failed"
