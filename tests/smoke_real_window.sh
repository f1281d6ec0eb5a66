#!/usr/bin/env bash
# Starts the real editor under Xvfb: its main window must appear with the editor's icon, its
# splash must close, and a second start must hand its file to the first one and end by itself.
set -euo pipefail
exe=$1
if [ -z "${SMOKE_INNER:-}" ]; then
  command -v xvfb-run >/dev/null || { echo "xvfb-run missing"; exit 1; }
  SMOKE_INNER=1 exec xvfb-run -a -s "-screen 0 1280x800x24" "$0" "$exe"
fi
unset QT_QPA_PLATFORM
tmp=$(mktemp -d)
trap 'kill "$pid" 2>/dev/null || true; rm -rf "$tmp"' EXIT
# TMPDIR keeps the single-instance socket apart from an editor the user has open.
export XDG_CONFIG_HOME=$tmp/config XDG_CACHE_HOME=$tmp/cache XDG_RUNTIME_DIR=$tmp/run TMPDIR=$tmp
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

"$exe" & pid=$!
title=""
for _ in $(seq 1 100); do
  title=$(xwininfo -root -tree 2>/dev/null | grep -o '"[^"]*Orv Vellumarine"' || true)
  [ -n "$title" ] && break
  sleep 0.1
done
[ -n "$title" ] || { echo "FAIL: no main window"; exit 1; }
echo "main window: $title"

# The window manager shows the editor's icon, in every size the data folder has; it is set just
# after the window first shows. (X11 carries no desktop file name; the headless window tests
# check that one.)
if command -v xprop >/dev/null; then
  wid=$(xwininfo -root -tree | grep -m 1 -F "$title" | awk '{print $1}')
  for _ in $(seq 1 50); do
    icon=$(xprop -len 2000000 -id "$wid" _NET_WM_ICON) # -len: every size, xprop cuts long ones short
    grep -qF "Icon (256 x 256)" <<<"$icon" && break
    sleep 0.1
  done
  for s in 16 32 48 64 128 256; do
    grep -qF "Icon ($s x $s)" <<<"$icon" || { echo "FAIL: _NET_WM_ICON lacks $s x $s"; head -n 3 <<<"$icon"; exit 1; }
  done
fi

# The splash (the 480 x 280 picture of editor.spl) closes once the main window is drawn.
splash_shown() {
  local id
  for id in $(xwininfo -root -children | grep -E ' 480x280\+' | awk '{print $1}'); do
    xwininfo -id "$id" 2>/dev/null | grep -q IsViewable && return 0
  done
  return 1
}
for _ in $(seq 1 20); do splash_shown || break; sleep 0.1; done
! splash_shown || { echo "FAIL: the splash stays over the main window"; exit 1; }

printf 'x' > "$tmp/Second File.txt"
timeout 10 "$exe" "$tmp/Second File.txt"
for _ in $(seq 1 50); do
  xwininfo -root -tree 2>/dev/null | grep -q '"Second File.ico - Orv Vellumarine"' && break
  sleep 0.1
done
xwininfo -root -tree | grep -q '"Second File.ico - Orv Vellumarine"' || { echo "FAIL: second start not handed over"; exit 1; }
kill -0 "$pid" || { echo "FAIL: first editor ended"; exit 1; }
echo "1 passed, 0 failed"
