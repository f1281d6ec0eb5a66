#!/usr/bin/env bash
# Starts the editor under Xvfb with a throw-away settings folder, waits for its main window and
# writes a PNG of the screen. Usage: scripts/screenshot.sh OUT.png [WIDTHxHEIGHT] [-- editor args]
# SHOT_LANG=Deutsch starts it in that language; SHOT_KEYS="shift+r" types those keys first;
# SHOT_XDOTOOL="mousemove 200 110 mousedown 1 mousemove 300 200 mouseup 1" then runs xdotool with
# those commands (drags on the canvas); several runs are separated by ";".
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(realpath -m "${1:-screenshot.png}")
[ $# -gt 0 ] && shift
size=1280x800
if [ $# -gt 0 ] && [ "$1" != "--" ]; then size=$1; shift; fi
[ "${1:-}" = "--" ] && shift
./scripts/deps.sh
if ! { import -version && command -v xdotool; } >/dev/null 2>&1; then
  sudo_cmd=(); [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq imagemagick xdotool >/dev/null
fi
[ -x build/bin/vrem ] || ./scripts/build.sh

export SHOT_OUT=$out SHOT_SIZE=$size
exec xvfb-run -a -s "-screen 0 ${size}x24" bash -c '
  set -euo pipefail
  unset QT_QPA_PLATFORM
  tmp=$(mktemp -d); trap "kill \$pid 2>/dev/null || true; rm -rf \$tmp" EXIT
  export XDG_CONFIG_HOME=$tmp/config XDG_CACHE_HOME=$tmp/cache XDG_RUNTIME_DIR=$tmp/run TMPDIR=$tmp
  mkdir -p "$XDG_RUNTIME_DIR"; chmod 700 "$XDG_RUNTIME_DIR"
  if [ -n "${SHOT_LANG:-}" ]; then
    mkdir -p "$XDG_CONFIG_HOME/Vellumarine"
    printf "[ComDiaSettings]\nLang=%s\n" "$SHOT_LANG" > "$XDG_CONFIG_HOME/Vellumarine/Vellumarine.ini"
  fi
  ./build/bin/vrem "$@" & pid=$!
  for _ in $(seq 1 100); do
    xwininfo -root -tree | grep -q "Vellumarine\"" && break
    sleep 0.1
  done
  sleep 1.0
  if [ -n "${SHOT_KEYS:-}" ]; then
    # Without a window manager nothing gives the editor the focus: its shortcuts need it.
    xdotool search --onlyvisible --name "Vellumarine" windowfocus --sync >/dev/null 2>&1 || true
    xdotool key --delay 150 $SHOT_KEYS
    sleep 0.5
  fi
  if [ -n "${SHOT_XDOTOOL:-}" ]; then
    # Several xdotool runs separated by ";" (its "type" takes the rest of its line).
    IFS=";" read -ra runs <<<"$SHOT_XDOTOOL"
    for run in "${runs[@]}"; do
      xdotool $run
      sleep 0.5
    done
  fi
  import -window root "$SHOT_OUT"
  echo "wrote $SHOT_OUT"
' bash "$@"
