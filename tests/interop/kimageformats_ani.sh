#!/usr/bin/env bash
# Has KDE's image plugins (KImageFormats, the Qt 5 plugin Dolphin and Gwenview use) read
# the animated cursors vrem-cli writes, frame by frame. Outside the main tests: it needs
# kimageformat-plugins and PyQt5 (scripts/interop-deps.sh installs them).
#
#   tests/interop/kimageformats_ani.sh         builds vrem-cli in build/ when needed
#   VREM_CLI=/path/to/vrem-cli tests/interop/kimageformats_ani.sh
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
bash "$root/scripts/interop-deps.sh"

if [ -z "${VREM_CLI:-}" ]; then
  VREM_CLI="$root/build/bin/vrem-cli"
  if [ ! -x "$VREM_CLI" ]; then
    echo "== building vrem-cli in build/"
    cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    cmake --build "$root/build" -j2 --target vrem-cli >/dev/null
  fi
fi
[ -x "$VREM_CLI" ] || { echo "no vrem-cli at $VREM_CLI" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/vrem-kimageformats.XXXXXX")
trap 'rm -rf "$work"' EXIT
QT_QPA_PLATFORM=offscreen /usr/bin/python3 "$root/tests/interop/kimageformats_ani.py" "$VREM_CLI" "$work"
