#!/usr/bin/env bash
# What forcing a batch's outputs to disk costs: vrem-cli converting PNG pictures into a folder
# of icons, as it is (every file durable), with the syncs turned off (eatmydata), and beside
# another program's 400 MB of unsaved writes, which a batch must not wait for.
#   benchmarks/durable_writes.sh [PICTURES] [RUNS]       needs a built build/bin/vrem-cli
set -euo pipefail
cd "$(dirname "$0")/.."
count=${1:-500}
runs=${2:-7}
cli=$PWD/build/bin/vrem-cli
[ -x "$cli" ] || ./scripts/build.sh
if ! command -v hyperfine >/dev/null || ! command -v eatmydata >/dev/null; then
  sudo_cmd=(); [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq hyperfine eatmydata python3-pil >/dev/null
fi
work=${VREM_BENCH_WORK:-/tmp/vrem-durable}
mkdir -p "$work/src"
if [ "$(find "$work/src" -name '*.png' | wc -l)" -ne "$count" ]; then
  rm -f "$work"/src/*.png
  /usr/bin/python3 - "$work/src" "$count" <<'PY'
import random, sys
from PIL import Image
random.seed(1)
for i in range(int(sys.argv[2])):
    side = random.choice([16, 24, 32, 48, 64, 128, 256])
    Image.effect_noise((side, side), 64).convert('RGBA').save(f'{sys.argv[1]}/p{i:05d}.png')
PY
fi
cd "$work"
[ -f other-program ] || head -c 400M /dev/urandom > other-program
inputs=(src/*.png)
hyperfine -N -w 1 -r "$runs" --prepare 'sh -c "rm -rf out; sync"' \
  -n durable "$cli convert ${inputs[*]} -o out/" \
  -n fsync-off "eatmydata $cli convert ${inputs[*]} -o out/"
hyperfine -N -w 1 -r "$runs" --prepare 'sh -c "rm -rf out pending; sync; cp other-program pending"' \
  -n "durable, 400 MB of another program pending" "$cli convert ${inputs[*]} -o out/"
rm -f pending
