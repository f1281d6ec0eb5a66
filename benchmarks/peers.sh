#!/usr/bin/env bash
# Benchmarks vrem-cli against icoutils, ImageMagick, Pillow and gdk-pixbuf's thumbnailer on the
# same files (see peers.py).
# Installs the peers it needs, builds vrem-cli, the PNG floor (png_floor.cpp) and the launcher
# that measures each run (measure.cpp) optimised into build-bench/, then runs. Extra arguments go to peers.py: --count N --libraries N --runs N
# --work DIR --seed N. The table is printed and written to WORK/results.md.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

"$root/scripts/deps.sh"
# What the benchmark needs besides the build: the peers, eatmydata (vrem-cli's runs without
# fsync), the resource compiler and linker (with the host's C preprocessor) that make its Windows
# libraries, and the icon themes its pictures start from.
packages=(icoutils imagemagick python3-pil libgdk-pixbuf2.0-bin eatmydata binutils-mingw-w64-x86-64 cpp
          adwaita-icon-theme hicolor-icon-theme)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq "${missing[@]}"
fi

cmake -S "$root" -B "$root/build-bench" -DCMAKE_BUILD_TYPE=Release -DVREM_BUILD_TESTS=OFF >/dev/null
cmake --build "$root/build-bench" --target vrem-cli vrem_png_floor vrem_measure -j"$(nproc)"
# Debian's Python has Pillow from python3-pil, whatever python3 comes first on PATH.
exec /usr/bin/python3 "$root/benchmarks/peers.py" --cli "$root/build-bench/bin/vrem-cli" \
  --floor "$root/build-bench/bin/vrem_png_floor" --measure "$root/build-bench/bin/vrem_measure" "$@"
