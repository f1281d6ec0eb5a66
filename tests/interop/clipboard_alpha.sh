#!/usr/bin/env bash
# Another program reads what Copy puts on the clipboard: in the real window under Xvfb the
# editor opens a soft-edged 32-bit icon, selects all (Ctrl+A) and copies (Ctrl+C); xclip then
# asks the clipboard for "image/png" and Pillow compares its alpha with the icon's.
# Usage: tests/interop/clipboard_alpha.sh
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
if [ -z "${CLIPBOARD_INNER:-}" ]; then
  "$root/scripts/deps.sh" || exit 2
  [ -x "$root/build/bin/vrem" ] || cmake --build "$root/build" -j2 --target vrem || exit 2
  CLIPBOARD_INNER=1 exec xvfb-run -a -s "-screen 0 1280x800x24" "$0"
fi

py=/usr/bin/python3 # Debian's, which has Pillow
unset QT_QPA_PLATFORM
work=$(mktemp -d /tmp/vrem-clipboard.XXXXXX)
pid=
trap '[ -n "$pid" ] && { kill -9 "$pid"; wait "$pid"; } 2>/dev/null; rm -rf "$work"' EXIT
mkdir -p "$work/config" "$work/cache" "$work/run" && chmod 700 "$work/run"
"$py" "$root/tests/interop/compare_icons.py" --make-fixtures "$work" >/dev/null || exit 2

XDG_CONFIG_HOME=$work/config XDG_CACHE_HOME=$work/cache XDG_RUNTIME_DIR=$work/run \
  "$root/build/bin/vrem" "$work/soft-alpha-48.ico" >"$work/editor.log" 2>&1 &
pid=$!
window=$(timeout 20 xdotool search --sync --onlyvisible --name "soft-alpha-48.ico" | head -n 1)
[ -n "$window" ] || { echo "FAIL: the editor did not show its window"; exit 1; }
sleep 1
timeout 3 xdotool windowfocus --sync "$window" >/dev/null 2>&1
xdotool key --clearmodifiers --delay 200 ctrl+a ctrl+c
sleep 1

targets=$(timeout 5 xclip -selection clipboard -t TARGETS -o 2>/dev/null)
grep -qx 'image/png' <<<"$targets" || { echo "FAIL: no image/png on the clipboard; it offers: $targets"; exit 1; }
timeout 5 xclip -selection clipboard -t image/png -o >"$work/clip.png" 2>/dev/null

"$py" - "$work/soft-alpha-48.ico" "$work/clip.png" <<'PY'
import sys
from PIL import Image
icon = Image.open(sys.argv[1]).convert("RGBA")
clip = Image.open(sys.argv[2]).convert("RGBA")
if clip.size != icon.size:
    sys.exit(f"FAIL: the clipboard's picture is {clip.size}, the icon {icon.size}")
soft = differing = 0
for a, b in zip(icon.getdata(), clip.getdata()):
    soft += 0 < a[3] < 255
    if a[3] != b[3] or (a[3] and a[:3] != b[:3]):
        differing += 1
if soft == 0:
    sys.exit("FAIL: the fixture has no soft pixels")
if differing:
    sys.exit(f"FAIL: {differing} pixels differ from the icon's ({soft} soft ones in it)")
print(f"PASS: another program reads the copy with its alpha ({soft} soft pixels)")
PY
