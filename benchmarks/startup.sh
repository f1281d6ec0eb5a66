#!/usr/bin/env bash
# Time from launching the editor to its main window being mapped, against a bare Qt program that
# shows a plain QMainWindow, under one Xvfb; and the editor's start with an icon family of six
# sizes (16, 24, 32, 48, 64, 256) on its command line, which is read before the window first
# shows, timed to the family's name in the title. The three
# are run in turn, each run with fresh XDG folders; prints every run, each one's median and
# spread, and the ratio of the medians.
# Usage: benchmarks/startup.sh [RUNS]   (RUNS of each, default 15, after one unmeasured warm-up)
# STARTUP_EDITOR=path/to/vrem times another build of the editor (with its own data folder);
# STARTUP_BEFORE=path/to/vrem also times that build, fresh and with the family, in the same turns,
# for a before-and-after from one run.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-15}
if [ -z "${STARTUP_INNER:-}" ]; then
  ./scripts/deps.sh
  [ -f build/CMakeCache.txt ] || cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build build -j2 --target vrem vrem-cli vrem_data vrem_bare_window vrem_startup_watch >/dev/null
  STARTUP_INNER=1 exec xvfb-run -a -s "-screen 0 1280x800x24" "$0" "$runs"
fi
unset QT_QPA_PLATFORM

watch=./build/bin/vrem_startup_watch
editor_exe=${STARTUP_EDITOR:-./build/bin/vrem}
family_dir=$(mktemp -d -p /tmp); trap 'rm -rf "$family_dir"' EXIT
family=$family_dir/family.ico
./build/bin/vrem-cli convert data/icons/vrem-256.png -o "$family" -s 16 -s 24 -s 32 -s 48 -s 64 -s 256 >/dev/null
# One run: fresh settings, cache and runtime folders; adds the milliseconds to the mapped window
# to the named list. The watcher itself waits for the X server to answer before it starts the program.
measure() { # LIST TITLE PROGRAM [ARGUMENT...]
  local -n list=$1
  local tmp ms
  tmp=$(mktemp -d -p /tmp)
  mkdir -p "$tmp/run"; chmod 700 "$tmp/run"
  if ! ms=$(XDG_CONFIG_HOME=$tmp/config XDG_CACHE_HOME=$tmp/cache XDG_RUNTIME_DIR=$tmp/run TMPDIR=$tmp \
            "$watch" "$2" -- "${@:3}"); then
    rm -rf "$tmp"; echo "startup.sh: the run of $3 failed" >&2; exit 1
  fi
  rm -rf "$tmp"
  list+=("$ms")
}

before_exe=${STARTUP_BEFORE:-}
editor=(); bare=(); family_runs=(); before=(); before_family=(); warm=()
editor_run() { measure editor 'Orv Vellumarine' "$editor_exe"; }
bare_run() { measure bare vrem_bare_window ./build/bin/vrem_bare_window; }
family_run() { measure family_runs 'family.ico' "$editor_exe" "$family"; }
before_run() {
  [ -z "$before_exe" ] && return
  measure before 'Orv Vellumarine' "$before_exe"
  measure before_family 'family.ico' "$before_exe" "$family"
}
# Unmeasured warm-up: the first start of each reads its libraries from disk.
measure warm 'Orv Vellumarine' "$editor_exe"
measure warm vrem_bare_window ./build/bin/vrem_bare_window
measure warm 'family.ico' "$editor_exe" "$family"
before_run; before=(); before_family=()
for i in $(seq 1 "$runs"); do
  # Take turns at going first, so a slow moment of the machine hits all alike.
  case $(( i % 3 )) in
    1) editor_run; bare_run; family_run; before_run ;;
    2) before_run; bare_run; family_run; editor_run ;;
    0) family_run; before_run; editor_run; bare_run ;;
  esac
done

echo "editor runs (ms): ${editor[*]}"
echo "bare runs (ms):   ${bare[*]}"
echo "family runs (ms): ${family_runs[*]}"
# Median, quartiles and extremes of one list of numbers.
stats() {
  printf '%s\n' "$@" | sort -g | awk '
    function q(p,  i, f) { i = 1 + (NR - 1) * p; f = int(i); return a[f] + (i - f) * (a[f + 1] - a[f]) }
    { a[NR] = $1 }
    END { printf "%.1f %.1f %.1f %.1f %.1f\n", q(0.5), q(0.25), q(0.75), a[1], a[NR] }'
}
read -r em eq1 eq3 emin emax < <(stats "${editor[@]}")
read -r bm bq1 bq3 bmin bmax < <(stats "${bare[@]}")
read -r fm fq1 fq3 fmin fmax < <(stats "${family_runs[@]}")
printf '%-8s %8s %18s %18s\n' "" "median" "quartiles" "min-max"
printf '%-8s %8s %18s %18s\n' editor "$em" "$eq1-$eq3" "$emin-$emax"
printf '%-8s %8s %18s %18s\n' bare "$bm" "$bq1-$bq3" "$bmin-$bmax"
printf '%-8s %8s %18s %18s\n' family "$fm" "$fq1-$fq3" "$fmin-$fmax"
awk -v e="$em" -v b="$bm" 'BEGIN { printf "ratio (editor / bare, medians): %.2f\n", e / b }'
awk -v f="$fm" -v b="$bm" 'BEGIN { printf "ratio (family / bare, medians): %.2f\n", f / b }'
awk -v f="$fm" -v e="$em" 'BEGIN { printf "with the six-image family: %+.1f ms against the fresh start (medians)\n", f - e }'
if [ -n "$before_exe" ]; then
  echo "before runs (ms): ${before[*]}"
  echo "before family runs (ms): ${before_family[*]}"
  read -r pm pq1 pq3 pmin pmax < <(stats "${before[@]}")
  read -r qm qq1 qq3 qmin qmax < <(stats "${before_family[@]}")
  printf '%-8s %8s %18s %18s
' before "$pm" "$pq1-$pq3" "$pmin-$pmax"
  printf '%-8s %8s %18s %18s
' b.family "$qm" "$qq1-$qq3" "$qmin-$qmax"
  awk -v e="$pm" -v f="$qm" -v b="$bm" 'BEGIN { printf "before: ratios %.2f (fresh) and %.2f (family) to bare\n", e / b, f / b }'
fi
