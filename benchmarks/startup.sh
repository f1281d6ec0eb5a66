#!/usr/bin/env bash
# Time from launching the editor to its main window being mapped, under Xvfb; prints each run
# and the median in milliseconds. Usage: benchmarks/startup.sh [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-9}
[ -n "${STARTUP_INNER:-}" ] || STARTUP_INNER=1 exec xvfb-run -a -s "-screen 0 1280x800x24" "$0" "$runs"
unset QT_QPA_PLATFORM
times=()
for _ in $(seq 1 "$runs"); do
  tmp=$(mktemp -d -p /tmp)
  export XDG_CONFIG_HOME=$tmp/config XDG_CACHE_HOME=$tmp/cache XDG_RUNTIME_DIR=$tmp/run TMPDIR=$tmp
  mkdir -p "$XDG_RUNTIME_DIR"; chmod 700 "$XDG_RUNTIME_DIR"
  start=$(date +%s%N)
  ./build/bin/vrem & pid=$!
  until xwininfo -root -tree 2>/dev/null | grep -q 'Orv Vellumarine"'; do sleep 0.005; done
  end=$(date +%s%N)
  kill "$pid"; wait "$pid" 2>/dev/null || true
  rm -rf "$tmp"
  times+=($(( (end - start) / 1000000 )))
done
echo "runs (ms): ${times[*]}"
printf '%s\n' "${times[@]}" | sort -n | awk '{a[NR]=$1} END {print "median (ms): " a[int((NR+1)/2)]}'
