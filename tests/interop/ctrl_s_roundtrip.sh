#!/usr/bin/env bash
# What a user does, in the real window under Xvfb: open an icon or cursor, pick a colour from
# the canvas, press Ctrl+S. The saved file must hold the same pictures as the original
# (compare_icons.py, Pillow's decoder). Also: a file handed to the running editor, then Ctrl+Z
# and Ctrl+S, stays as it was; one pencil click changes exactly one pixel.
# Usage: tests/interop/ctrl_s_roundtrip.sh [CORPUS_DIR]   (default ../shared/corpus)
# ROUNDTRIP_KEEP=1 keeps the work folder (copies, a screenshot of each run, logs).
# ROUNDTRIP_ONLY=PATTERN runs only the corpus files whose name matches the glob pattern.
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
here=$root/tests/interop

if [ -z "${ROUNDTRIP_INNER:-}" ]; then
  corpus=$(realpath -m "${1:-$root/../shared/corpus}")
  [ -d "$corpus/ico" ] || { echo "no corpus at $corpus (give its folder as the argument)"; exit 2; }
  "$root/scripts/deps.sh" || exit 2
  if [ ! -x "$root/build/bin/vrem" ] || [ ! -x "$root/build/bin/vrem-cli" ]; then
    cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null &&
      cmake --build "$root/build" -j2 --target vrem vrem-cli || exit 2
  fi
  ROUNDTRIP_INNER=1 exec xvfb-run -a -s "-screen 0 1280x800x24" "$0" "$corpus"
fi

corpus=$1
vrem=$root/build/bin/vrem
cli=$root/build/bin/vrem-cli
py=/usr/bin/python3 # Debian's, which has Pillow
unset QT_QPA_PLATFORM
work=$(mktemp -d /tmp/vrem-roundtrip.XXXXXX)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill -9 "$p" 2>/dev/null; done
  if [ -n "${ROUNDTRIP_KEEP:-}" ]; then echo "kept $work"; else rm -rf "$work"; fi
}
trap cleanup EXIT

rows=()    # one line of the table per run
details=() # what compare_icons.py or the run said, for failing runs
failed=0

# Fresh settings and a socket folder of its own: each editor starts as on a new machine, and a
# run's editor never takes another run's file.
editor_env() {
  local d=$1
  mkdir -p "$d/config" "$d/cache" "$d/run"
  chmod 700 "$d/run"
  env_args=(XDG_CONFIG_HOME="$d/config" XDG_CACHE_HOME="$d/cache" XDG_RUNTIME_DIR="$d/run" TMPDIR="$d/run")
}

# The editor's main window: its visible window whose title ends in " - Orv Vellumarine" and, when
# $2 is given, holds that text. Looked up anew each time: the first window to show is not always
# the one that stays.
main_window() {
  local pid=$1 want=${2:-} w n
  for w in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null); do
    n=$(xdotool getwindowname "$w" 2>/dev/null) || continue
    [[ $n == *" - Orv Vellumarine" && $n == *"$want"* ]] && { echo "$w"; return 0; }
  done
  return 1
}

# Waits up to $2 s for the main window of PID $1 to show $3 in its title.
wait_title() {
  local pid=$1 end=$((SECONDS + $2)) want=$3
  while [ $SECONDS -le $end ]; do
    main_window "$pid" "$want" >/dev/null && return 0
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}

visible_windows() { xdotool search --onlyvisible --pid "$1" 2>/dev/null | wc -l; }
window_names() {
  local w
  for w in $(xdotool search --onlyvisible --pid "$1" 2>/dev/null); do
    printf '"%s" ' "$(xdotool getwindowname "$w" 2>/dev/null)"
  done
}

stamp() { stat -c '%i %Y.%y %s' "$1" 2>/dev/null || echo gone; }

# Waits up to 3 s for the file's inode, time or size to change (the editor renames a new file over it).
wait_saved() {
  local f=$1 before=$2 i
  for i in $(seq 1 30); do
    [ "$(stamp "$f")" != "$before" ] && { sleep 0.3; return 0; }
    sleep 0.1
  done
  return 1
}

# Gives the main window of PID $1 the keyboard (there is no window manager) and types keys.
keys() {
  local pid=$1 w; shift
  w=$(main_window "$pid") && timeout 3 xdotool windowfocus --sync "$w" >/dev/null 2>&1
  xdotool key --clearmodifiers --delay 150 "$@"
  sleep 0.3
}

# The main window's top left corner on the screen.
window_origin() {
  local X Y WIDTH HEIGHT WINDOW SCREEN w
  w=$(main_window "$1") || return 1
  eval "$(xdotool getwindowgeometry --shell "$w" 2>/dev/null)"
  echo "${X:-0} ${Y:-0}"
}

# Near the middle of the canvas, in screen pixels, for the window of 1200 x 752 this screen gives.
# The canvas is a square between the tool panel and the colours; a family of several images
# shows its list beside the canvas, which moves the square left. 5 pixels past the middle keeps
# the click off a grid line at the usual pitches.
canvas_point() {
  local ox oy
  read -r ox oy < <(window_origin "$1")
  if [ "$2" -gt 1 ]; then echo "$((ox + 414)) $((oy + 422))"; else echo "$((ox + 510)) $((oy + 423))"; fi
}
image_count() { od -An -tu2 -j4 -N2 "$1" | tr -d ' '; }

# The first colour's swatch as the screen shows it (#RRGGBB): tells that the picker picked.
swatch_colour() {
  local ox oy
  read -r ox oy < <(window_origin "$1")
  import -window root -crop "1x1+$((ox + 930))+$((oy + 186))" -depth 8 txt:- 2>/dev/null | tail -n 1 | grep -o '#[0-9A-F]\{6\}'
}

shot() { [ -n "${ROUNDTRIP_KEEP:-}" ] && import -window root "$1" 2>/dev/null; true; }

# Ends the editor: Ctrl+Q, and a kill when it asks or hangs. Prints what showed when it asked.
close_editor() {
  local pid=$1 i
  keys "$pid" ctrl+q
  for i in $(seq 1 50); do
    kill -0 "$pid" 2>/dev/null || return 0
    sleep 0.1
  done
  [ "$(visible_windows "$pid")" -gt 0 ] && echo "asked on quit: $(window_names "$pid")"
  kill -9 "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
}

# Starts the editor on $2 with the settings of folder $1 and waits for its title to show $3; sets
# pid. Now and then Qt cannot connect to the fresh Xvfb (the editor ends at once): up to 3 tries.
start_editor() {
  local d=$1 file=$2 want=$3 try
  for try in 1 2 3; do
    env "${env_args[@]}" "$vrem" "$file" >"$d/editor.log" 2>&1 & pid=$!
    pids+=("$pid")
    wait_title "$pid" 15 "$want" && return 0
    kill -9 "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    grep -q "could not connect to display" "$d/editor.log" || return 1
    sleep 1
  done
  return 1
}

row() { rows+=("$(printf '%-40s %-7s %-7s %-5s %-5s %s' "$@")"); }

# One file: open, choose the tool ($4: shift+p picker, p pencil), click the canvas, Ctrl+S,
# compare. $3: extra compare flags.
roundtrip() {
  local orig=$1 label=$2 flags=$3 tool=$4
  local d=$work/run$((${#rows[@]} + 1)) name copy pid before saved="no" asked="" quit verdict out
  local swatch="-" cx cy
  name=$(basename "$orig")
  mkdir -p "$d/file"
  copy=$d/file/$name
  cp "$orig" "$copy" && chmod 644 "$copy"
  editor_env "$d/env"
  if ! start_editor "$d" "$copy" "${name%.*}"; then
    row "$label" "$tool" "-" "-" "-" "FAIL: no main window with the file"
    details+=("$label: $(window_names "$pid") $(tail -n 3 "$d/editor.log" | tr '\n' ' ')")
    failed=1; kill -9 "$pid" 2>/dev/null; return
  fi
  sleep 0.8 # the window lays itself out once shown
  keys "$pid" "$tool"
  read -r cx cy < <(canvas_point "$pid" "$(image_count "$copy")")
  xdotool mousemove --sync "$cx" "$cy" click 1
  sleep 0.4
  [ "$tool" = shift+p ] && swatch=$(swatch_colour "$pid")
  before=$(stamp "$copy")
  keys "$pid" ctrl+s
  wait_saved "$copy" "$before" && saved="yes"
  sleep 0.4
  shot "$d/after-save.png"
  [ "$(visible_windows "$pid")" -gt 1 ] && asked="question asked: $(window_names "$pid")"
  quit=$(close_editor "$pid")

  out=$("$py" "$here/compare_icons.py" "$orig" "$copy" --alone $flags 2>&1)
  verdict=$(tail -n 1 <<<"$out")
  local ok=1
  [ "$saved" = yes ] || { ok=0; verdict="not saved; $verdict"; }
  [ -n "$asked" ] && { ok=0; verdict="$asked; $verdict"; }
  [ -n "$quit" ] && { ok=0; verdict="$quit; $verdict"; }
  grep -q '^  ' <<<"$out" && details+=("$label:"$'\n'"$(grep '^  ' <<<"$out")")
  case $verdict in byte-identical|"same pictures"|"one pixel changed") ;; *) ok=0 ;; esac
  # Still the first colour: the pixel may be red, or the picker key or the click went astray
  # and a pencil dot is what differs (the comparison above tells).
  [ "$swatch" = "#FF0000" ] && verdict="picked the start colour red, see the screenshot; $verdict"
  local result=PASS
  [ $ok = 1 ] || { result=FAIL; failed=1; }
  row "$label" "$tool" "$swatch" "$saved" "$([ -n "$asked" ] && echo yes || echo no)" "$result: $verdict"
}

# A file handed to the running editor (a second start), then Ctrl+Z and Ctrl+S: B must stay
# byte for byte what it was, and A untouched.
handoff() {
  local a=$1 b=$2 d=$work/handoff pid rc before saved=no asked="" notes=() ok=1
  mkdir -p "$d/file"
  local na=A-$(basename "$a") nb=B-$(basename "$b")
  local ca=$d/file/$na cb=$d/file/$nb
  cp "$a" "$ca" && cp "$b" "$cb" && chmod 644 "$ca" "$cb"
  editor_env "$d/env"
  local label="hand-off $(basename "$a") -> $(basename "$b")"
  if ! start_editor "$d" "$ca" "${na%.*}"; then
    row "$label" "ctrl+z" "-" "-" "-" "FAIL: no main window with A"
    failed=1; kill -9 "$pid" 2>/dev/null; return
  fi
  sleep 0.8
  env "${env_args[@]}" timeout 10 "$vrem" "$cb" >"$d/second.log" 2>&1; rc=$?
  [ $rc = 0 ] || { notes+=("second start exit $rc"); ok=0; }
  if wait_title "$pid" 5 "${nb%.*}"; then
    notes+=("B shown")
  else
    notes+=("title stayed $(window_names "$pid")"); ok=0
  fi
  sleep 0.5
  [ "$(visible_windows "$pid")" -gt 1 ] && { asked="on hand-off: $(window_names "$pid")"; ok=0; }
  keys "$pid" ctrl+z
  sleep 0.3
  shot "$d/after-undo.png"
  [ -z "$asked" ] && [ "$(visible_windows "$pid")" -gt 1 ] && { asked="after Ctrl+Z: $(window_names "$pid")"; ok=0; }
  before=$(stamp "$cb")
  keys "$pid" ctrl+s
  wait_saved "$cb" "$before" && saved=yes
  sleep 0.4
  shot "$d/after-save.png"
  [ -z "$asked" ] && [ "$(visible_windows "$pid")" -gt 1 ] && { asked="after Ctrl+S: $(window_names "$pid")"; ok=0; }
  local quit; quit=$(close_editor "$pid")
  [ -n "$quit" ] && { notes+=("$quit"); ok=0; }
  [ "$saved" = yes ] || { notes+=("B not saved"); ok=0; }
  if cmp -s "$b" "$cb"; then
    notes+=("B byte-identical")
  else
    ok=0
    local out; out=$("$py" "$here/compare_icons.py" "$b" "$cb")
    if cmp -s "$a" "$cb"; then notes+=("B now holds A's bytes"); else notes+=("B CHANGED: $(tail -n 1 <<<"$out")"); fi
    details+=("$label, B after Ctrl+Z, Ctrl+S:"$'\n'"$(grep '^  ' <<<"$out")")
  fi
  cmp -s "$a" "$ca" || { ok=0; notes+=("A CHANGED"); }
  [ -n "$asked" ] && notes=("question asked $asked" "${notes[@]}")
  local result=PASS; [ $ok = 1 ] || { result=FAIL; failed=1; }
  local IFS=';'
  row "$label" "ctrl+z" "-" "$saved" "$([ -n "$asked" ] && echo yes || echo no)" "$result: ${notes[*]}"
}

# The corpus files vrem-cli check finds no errors in for a favicon: it exits 0 then (warnings
# and notes are printed but do not change the status), 1 on errors or an unreadable file.
clean_for_favicon() { "$cli" check --profile favicon "$1" >/dev/null 2>&1; }


echo "corpus: $corpus"
"$py" "$here/compare_icons.py" --make-fixtures "$work/fixtures" || exit 2
files=()
skipped=0
for f in "$corpus"/ico/* "$corpus"/cur/*; do
  [ -f "$f" ] || continue
  if [ -n "${ROUNDTRIP_ONLY:-}" ]; then
    # shellcheck disable=SC2053
    [[ $(basename "$f") == $ROUNDTRIP_ONLY ]] || continue
  fi
  if clean_for_favicon "$f"; then files+=("$f"); else skipped=$((skipped + 1)); fi
done
echo "${#files[@]} corpus files without errors, $skipped left out; 4 hand-made files"

for f in "${files[@]}"; do
  roundtrip "$f" "$(basename "$(dirname "$f")")/$(basename "$f")" "" shift+p
done
for f in "$work"/fixtures/*; do
  roundtrip "$f" "made/$(basename "$f")" "" shift+p
done

# Hand-off: two different icons of the corpus (the first two clean ones whose bytes differ).
ha="" hb=""
for f in "${files[@]}"; do
  [[ $f == */ico/* ]] || continue
  if [ -z "$ha" ]; then ha=$f; elif ! cmp -s "$ha" "$f"; then hb=$f; break; fi
done
if [ -n "$hb" ]; then handoff "$ha" "$hb"; else row "hand-off" "-" "-" "-" "-" "SKIPPED: fewer than two icons"; fi

# One pencil click on a corpus icon of several sizes: one pixel of one image changes.
pencil_file=$("$py" "$here/compare_icons.py" --pencil-target "${files[@]}")
if [ -n "$pencil_file" ]; then
  roundtrip "$pencil_file" "pencil $(basename "$pencil_file")" --one-pixel p
else
  row "pencil" "-" "-" "-" "-" "SKIPPED: no icon of several sizes"
fi

echo
printf '%-40s %-7s %-7s %-5s %-5s %s\n' "file" "tool" "picked" "saved" "asked" "result"
printf '%s\n' "${rows[@]}"
if [ ${#details[@]} -gt 0 ]; then
  echo
  echo "details:"
  printf '%s\n' "${details[@]}"
fi
echo
passed=$(printf '%s\n' "${rows[@]}" | grep -c ' PASS: ')
total=${#rows[@]}
echo "$passed of $total passed"
exit $failed
