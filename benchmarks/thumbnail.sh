#!/usr/bin/env bash
# Time per thumbnail as a file manager makes it: the thumbnailer entry's command with a file://
# URI, a fresh process each time. For an .ico, a .cur, two .ani files of the corpus and a broken
# file; prints each one's median and fastest run in milliseconds, and `vrem-cli --version` as the
# floor of starting the process at all.
# Usage: benchmarks/thumbnail.sh [RUNS] [SIZE]     (default 40 runs at 128)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-40}
size=${2:-128}
[ -x build/bin/vrem-cli ] || ./scripts/build.sh
cli=$(realpath build/bin/vrem-cli)
corpus=$(realpath -m "${VREM_CORPUS_DIR:-../shared/corpus}")
tmp=$(mktemp -d); trap 'rm -rf "$tmp"' EXIT
head -c 3000 /dev/urandom > "$tmp/broken.ico"
printf '\0\0\1\0\1\0' | cat - "$tmp/broken.ico" > "$tmp/broken2.ico"

time_runs() { # NAME COMMAND...
  local name=$1; shift
  local all=()
  for _ in $(seq "$runs"); do
    local start end
    start=$(date +%s%N)
    "$@" >/dev/null 2>&1 || true
    end=$(date +%s%N)
    all+=($(( (end - start) / 1000 )))
  done
  printf '%s\n' "${all[@]}" | sort -n | awk -v name="$name" '
    { v[NR] = $1 } END { printf "%-52s median %6.1f ms   fastest %6.1f ms\n", name, v[int((NR + 1) / 2)] / 1000, v[1] / 1000 }'
}

time_runs "vrem-cli --version (process floor)" "$cli" --version
for file in "$corpus/ico/AD.ico" "$corpus/cur/cursor.cur" "$corpus/ani/wait.ani" \
            "$corpus/ani/bibata-20191201_left_ptr_watch.ani" "$tmp/broken2.ico"; do
  [ -f "$file" ] || { echo "thumbnail.sh: missing $file" >&2; continue; }
  uri="file://$(python3 -c 'import sys, urllib.parse; print(urllib.parse.quote(sys.argv[1]))' "$file")"
  time_runs "$(basename "$file") ($(stat -c %s "$file") bytes)" "$cli" thumbnail -s "$size" "$uri" "$tmp/out.png"
done
