#!/usr/bin/env bash
# Has Windows' own loader (Wine's) play vrem's animated cursors whose frames are PNG cursors of
# odd length, step by step: each must load, show its frames in turn and keep its rates.
# Outside the main tests: it needs Wine and mingw (scripts/interop-deps.sh installs them).
#
#   tests/interop/wine_ani.sh            builds vrem-cli in build-wine/ when needed
#   VREM_CLI=/path/to/vrem-cli tests/interop/wine_ani.sh
#   VREM_WINE_KEEP=1 ...                  keeps the work folder, with the files
#
# Each run makes a fresh Wine prefix, which alone takes half a minute or so.
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
here="$root/tests/interop"

bash "$root/scripts/interop-deps.sh"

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

work=$(mktemp -d "${TMPDIR:-/tmp}/vrem-wine-ani.XXXXXX")
export WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEARCH=win64
export WINEDLLOVERRIDES="mscoree=d;mshtml=d"
cleanup() {
  wineserver -k >/dev/null 2>&1 || true
  if [ "${VREM_WINE_KEEP:-0}" = 1 ]; then
    echo "kept the files in $work"
  else
    rm -rf "$work"
  fi
}
trap cleanup EXIT

echo "== building ani_steps.exe"
x86_64-w64-mingw32-gcc -O2 -Wall -Wextra -Werror -std=c11 -o "$work/ani_steps.exe" \
  "$here/wine/ani_steps.c" -lgdi32 -luser32

echo "== making a fresh Wine prefix (this takes a while)"
start=$(date +%s)
wineboot -i >/dev/null 2>&1 || { echo "wineboot failed" >&2; exit 1; }
wineserver -w
wineserver -p 60
echo "   ready in $(( $(date +%s) - start )) s"

echo "== playing"
/usr/bin/python3 "$here/wine/ani_check.py" "$VREM_CLI" "$work/ani_steps.exe" "$work"
