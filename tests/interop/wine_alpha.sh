#!/usr/bin/env bash
# Has Windows' own icon loader and GDI (Wine's) draw vrem's 32-bit icons and cursors, and
# checks that every pixel is the alpha blend of the source picture on white and on black,
# and that cursors keep their hotspots. Outside the main tests: it needs Wine and mingw
# (scripts/interop-deps.sh installs them).
#
#   tests/interop/wine_alpha.sh            builds vrem-cli in build-wine/ when needed
#   VREM_CLI=/path/to/vrem-cli tests/interop/wine_alpha.sh
#   VREM_WINE_KEEP=1 ...                    keeps the work folder, with the drawings
#
# Each run makes a fresh Wine prefix, which alone takes half a minute or so.
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
here="$root/tests/interop"

bash "$root/scripts/interop-deps.sh"

# Wine draws into memory DCs without a display; should it ever insist on one, Xvfb.
if [ "${VREM_WINE_XVFB:-0}" = 1 ] && [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a "$0" "$@"
fi

if [ -z "${VREM_CLI:-}" ]; then
  echo "== building vrem-cli in build-wine/"
  cmake -S "$root" -B "$root/build-wine" -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$root/build-wine" -j2 --target vrem-cli >/dev/null
  VREM_CLI="$root/build-wine/bin/vrem-cli"
fi
[ -x "$VREM_CLI" ] || { echo "no vrem-cli at $VREM_CLI" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/vrem-wine.XXXXXX")
export WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEARCH=win64
# No Mono or Gecko: the drawing needs neither, and their installers would ask.
export WINEDLLOVERRIDES="mscoree=d;mshtml=d"
cleanup() {
  wineserver -k >/dev/null 2>&1 || true
  if [ "${VREM_WINE_KEEP:-0}" = 1 ]; then
    echo "kept the pictures, icons and drawings in $work"
  else
    rm -rf "$work"
  fi
}
trap cleanup EXIT

echo "== building draw_icon.exe"
x86_64-w64-mingw32-gcc -O2 -Wall -Wextra -Werror -std=c11 -o "$work/draw_icon.exe" \
  "$here/wine/draw_icon.c" -lgdi32 -luser32

echo "== making a fresh Wine prefix (this takes a while)"
start=$(date +%s)
wineboot -i >/dev/null 2>&1 || { echo "wineboot failed" >&2; exit 1; }
wineserver -w # wineboot is done once its server has gone
wineserver -p 60 # one server for all the drawings, gone a minute after the last
echo "   ready in $(( $(date +%s) - start )) s"

echo "== drawing"
/usr/bin/python3 "$here/wine/alpha_check.py" "$VREM_CLI" "$work/draw_icon.exe" "$work"
