#!/usr/bin/env bash
# The npm package ani-cursor (the animated-cursor reader of the web) reads an animated cursor
# vrem-cli made from a GIF: its frames, sequence and rates. Needs node, npm and the npm
# registry; outside the main tests.
#   tests/interop/ani_cursor.sh        VREM_CLI: the vrem-cli to use (default build/bin/vrem-cli)
set -euo pipefail
cd "$(dirname "$0")/../.."
cli=${VREM_CLI:-build/bin/vrem-cli}
[ -x "$cli" ] || ./scripts/build.sh
if ! command -v npm >/dev/null; then
  ./scripts/install_packages.sh nodejs npm
fi
work=$(mktemp -d); trap 'rm -rf "$work"' EXIT
(cd "$work" && npm install --silent --no-audit --no-fund ani-cursor@0.0.5 >/dev/null)

# Four 32 x 32 frames, 2 and 4 equal, shown 100, 200, 100 and 200 ms.
/usr/bin/python3 - "$work/spin.gif" <<'PY'
import sys
from PIL import Image
pal = [0,0,0, 255,0,0, 0,255,0, 0,0,255] + [0] * (252 * 3)
frames = []
for c in [1, 2, 3, 2]:
    im = Image.new('P', (32, 32), 0); im.putpalette(pal)
    for y in range(4, 28):
        for x in range(4, 4 + 6 * c): im.putpixel((x, y), c)
    frames.append(im)
frames[0].save(sys.argv[1], save_all=True, append_images=frames[1:], duration=[100, 200, 100, 200],
               loop=0, disposal=2, transparency=0, optimize=False)
PY
"$cli" convert "$work/spin.gif" -o "$work/spin.ani" --hotspot 3,3

NODE_PATH="$work/node_modules" node - "$work/spin.ani" <<'JS'
const { parseAni } = require('ani-cursor/dist/parser');
const fs = require('fs');
const ani = parseAni(new Uint8Array(fs.readFileSync(process.argv[2])));
const got = { frames: ani.images.length, steps: ani.metadata.nSteps, seq: ani.seq, rate: ani.rate };
const want = { frames: 3, steps: 4, seq: [0, 1, 2, 1], rate: [6, 12, 6, 12] };
console.log('ani-cursor read: ' + JSON.stringify(got));
if (JSON.stringify(got) !== JSON.stringify(want)) {
  console.error('expected ' + JSON.stringify(want));
  process.exit(1);
}
JS
echo "ani-cursor: ok"
