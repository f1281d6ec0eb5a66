#!/usr/bin/env bash
# vrem-cli appicon from one SVG against the same icon set made the way a user scripts it today:
# each size drawn by rsvg-convert (ImageMagick's own SVG reader when rsvg-convert cannot be had),
# the .ico files put together by ImageMagick, the .icns by png2icns (icnsutils), the hicolor
# folders and the web page's PNG icons copied into place. The commands take turns: each round
# runs every one under hyperfine, pinned to two CPUs, and the table sums up all rounds.
# Usage: benchmarks/appicon.sh [ROUNDS] [RUNS]      (default 5 rounds of 10 runs each)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
rounds=${1:-5}
runs=${2:-10}

"$root/scripts/deps.sh"
packages=(imagemagick icnsutils librsvg2-bin hyperfine eatmydata icoutils)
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
  # rsvg-convert is the better peer, but the set can be made without it.
  "${sudo_cmd[@]}" apt-get install -y -qq "${missing[@]}" ||
    "${sudo_cmd[@]}" apt-get install -y -qq "${missing[@]/librsvg2-bin/}"
fi

cmake -S "$root" -B "$root/build-bench" -DCMAKE_BUILD_TYPE=Release -DVREM_BUILD_TESTS=OFF >/dev/null
cmake --build "$root/build-bench" --target vrem-cli -j2 > "$root/build-bench/appicon-build.log" 2>&1 ||
  { tail -20 "$root/build-bench/appicon-build.log"; exit 1; }
cli="$root/build-bench/bin/vrem-cli"

# ImageMagick itself, not a wrapper that may stand in front of it on PATH.
magick=$(command -v magick || true)
[ -n "$magick" ] || magick=$( [ -e /usr/bin/convert ] && readlink -f /usr/bin/convert || command -v convert)
rsvg=$(command -v rsvg-convert || true)

work=${APPICON_BENCH_DIR:-/tmp/vrem-appicon-bench}
rm -rf "$work"
mkdir -p "$work"
cd "$work"

# An application icon as designers draw one: gradients, a clip, strokes of several widths,
# small detail that only drawing at each size keeps sharp.
cat > app.svg <<'EOF'
<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 256 256">
  <defs>
    <linearGradient id="page" x1="0" y1="0" x2="0" y2="1">
      <stop offset="0" stop-color="#fdfdfd"/><stop offset="1" stop-color="#d8dde6"/>
    </linearGradient>
    <radialGradient id="badge" cx="0.35" cy="0.3" r="0.8">
      <stop offset="0" stop-color="#7fc4ff"/><stop offset="1" stop-color="#1b5fb8"/>
    </radialGradient>
    <clipPath id="inside"><rect x="40" y="20" width="160" height="210" rx="10"/></clipPath>
    <filter id="soft"><feGaussianBlur stdDeviation="3"/></filter>
  </defs>
  <rect x="46" y="28" width="160" height="210" rx="10" fill="#000" opacity="0.25" filter="url(#soft)"/>
  <rect x="40" y="20" width="160" height="210" rx="10" fill="url(#page)" stroke="#6b7280" stroke-width="3"/>
  <g clip-path="url(#inside)" stroke="#9aa4b2" stroke-width="4" stroke-linecap="round">
    <line x1="62" y1="60" x2="178" y2="60"/><line x1="62" y1="84" x2="160" y2="84"/>
    <line x1="62" y1="108" x2="172" y2="108"/><line x1="62" y1="132" x2="120" y2="132"/>
    <path d="M150 20 h50 v50 z" fill="#c7ced9" stroke="#6b7280" stroke-width="2"/>
  </g>
  <circle cx="172" cy="184" r="58" fill="url(#badge)" stroke="#0f3d7a" stroke-width="4"/>
  <path d="M146 186 l18 18 l36 -40" fill="none" stroke="#fff" stroke-width="14" stroke-linecap="round"
        stroke-linejoin="round"/>
  <circle cx="150" cy="160" r="6" fill="#fff" opacity="0.6"/>
</svg>
EOF

# The pipeline as a user writes it: every size drawn once, then put together and copied.
cat > peer.sh <<EOF
#!/usr/bin/env bash
set -euo pipefail
icns=\${1:-yes}
out=peer-out; t=peer-tmp
rm -rf "\$out" "\$t"; mkdir -p "\$out" "\$t"
# Without the .icns, its 1024 is not drawn either.
sizes="16 20 22 24 32 40 48 64 128 180 192 256 512"
[ "\$icns" = no ] || sizes="\$sizes 1024"
for n in \$sizes; do
  if [ -n "$rsvg" ]; then "$rsvg" -w \$n -h \$n app.svg -o "\$t/\$n.png"
  else "$magick" -background none -density \$((72 * n / 256)) app.svg -resize \${n}x\${n} "\$t/\$n.png"; fi
done
"$magick" "\$t"/{16,20,24,32,40,48,64,256}.png "\$out/app.ico"
# png2icns takes 16, 32, 48, 128, 256, 512 and 1024 (no 64).
[ "\$icns" = no ] || png2icns "\$out/app.icns" "\$t"/{16,32,48,128,256,512,1024}.png >/dev/null
for n in 16 22 24 32 48 64 128 256 512; do
  mkdir -p "\$out/hicolor/\${n}x\${n}/apps"; cp "\$t/\$n.png" "\$out/hicolor/\${n}x\${n}/apps/app.png"
done
mkdir -p "\$out/hicolor/scalable/apps"; cp app.svg "\$out/hicolor/scalable/apps/app.svg"
"$magick" "\$t"/{16,32,48}.png "\$out/favicon.ico"
cp "\$t/180.png" "\$out/apple-touch-icon.png"; cp "\$t/192.png" "\$out/favicon-192.png"
cp "\$t/512.png" "\$out/favicon-512.png"
EOF
chmod +x peer.sh

# Each made once and looked at, so the table compares sets that are whole.
./peer.sh
QT_QPA_PLATFORM=offscreen "$cli" appicon app.svg -o vrem-out -q
for f in app.ico favicon.ico; do
  echo "$f: vrem-cli $(icotool -l "vrem-out/$f" | wc -l) images, peer $(icotool -l "peer-out/$f" | wc -l) images"
done
echo "app.icns: vrem-cli $("$cli" info vrem-out/app.icns | wc -l) images (32, 256 and 512 also as @2x)," \
     "peer $("$cli" info peer-out/app.icns | wc -l) images (png2icns writes no @2x kinds)"
echo "files: vrem-cli $(find vrem-out -type f | wc -l), peer $(find peer-out -type f | wc -l)"
echo "SVG drawn by: ${rsvg:-ImageMagick} for the peer, Qt SVG for vrem-cli; ImageMagick: $magick"

commands=(
  -n "vrem-cli appicon" "$cli appicon app.svg -o vrem-out -q"
  -n "peer: rsvg-convert + ImageMagick + png2icns" "./peer.sh yes"
  -n "peer without the .icns" "./peer.sh no"
)
if command -v eatmydata >/dev/null; then
  commands+=(-n "vrem-cli appicon, no fsync (eatmydata)"
             "eatmydata $cli appicon app.svg -o vrem-out -q")
fi
for r in $(seq "$rounds"); do
  taskset -c 0,1 hyperfine -N --style none --warmup 2 --runs "$runs" --export-json "round-$r.json" \
    "${commands[@]}" >/dev/null
done

python3 - "$rounds" <<'EOF'
import json, statistics, sys
rounds = int(sys.argv[1])
times = {}
for r in range(1, rounds + 1):
    for result in json.load(open(f"round-{r}.json"))["results"]:
        times.setdefault(result["command"], []).extend(result["times"])
base = statistics.median(times["vrem-cli appicon"])
print(f"\n{rounds} rounds taking turns, {len(times['vrem-cli appicon'])} runs each, on CPUs 0 and 1\n")
print("| command | median | quartiles | fastest–slowest | vs vrem-cli |")
print("|---|---|---|---|---|")
for name, t in times.items():
    q = statistics.quantiles(t, n=4)
    ms = lambda s: f"{s * 1000:.0f} ms"
    print(f"| {name} | {ms(statistics.median(t))} | {ms(q[0])}–{ms(q[2])} | {ms(min(t))}–{ms(max(t))} "
          f"| {statistics.median(t) / base:.2f}× |")
EOF
