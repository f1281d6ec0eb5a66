#!/usr/bin/python3
"""Has Wine's loader and GDI draw vrem's 32-bit icons and cursors, and checks every pixel.

Called by tests/interop/wine_alpha.sh, which builds vrem-cli and draw_icon.exe and sets up
the Wine prefix. Makes soft-edged pictures with Pillow, has `vrem-cli convert` turn them
into icons and cursors, has draw_icon.exe draw each image on white and on black, and
compares each pixel with the straight-alpha blend of the source picture: src*a + bg*(1-a),
within 2 per channel. Cursors must also report the hotspot given to convert.

    alpha_check.py VREM_CLI DRAW_ICON_EXE WORK_DIR
Exit 0 only when every drawing and hotspot matches.
"""

import math
import os
import subprocess
import sys

from PIL import Image

TOLERANCE = 2
BACKGROUNDS = [("light", (0xFF, 0xFF, 0xFF)), ("dark", (0x00, 0x00, 0x00))]


def soft_disc(side):
    """A disc, solid in its middle and fading to nothing at its rim, over every alpha value;
    the colour runs red across and green down so that a swapped or lost channel shows."""
    img = Image.new("RGBA", (side, side))
    c = (side - 1) / 2
    solid, rim = side * 0.18, side * 0.48
    px = img.load()
    for y in range(side):
        for x in range(side):
            d = math.hypot(x - c, y - c)
            if d <= solid:
                a = 255
            elif d >= rim:
                a = 0
            else:
                a = round(255 * (rim - d) / (rim - solid))
            r = round(255 * x / (side - 1))
            g = round(255 * y / (side - 1))
            b = 0x60 + (x * 7 + y * 3) % 0x40
            # Fully transparent pixels keep a colour too: a loader that ignores alpha shows it.
            px[x, y] = (r, g, b, a)
    return img


def run(cmd):
    """Runs cmd with its output in files, not pipes: Wine's services that the first program
    starts inherit its handles and would hold a pipe open long after the program is done."""
    with open("run.out", "w+") as out, open("run.err", "w+") as err:
        code = subprocess.run(cmd, stdin=subprocess.DEVNULL, stdout=out, stderr=err).returncode
        out.seek(0)
        err.seek(0)
        return subprocess.CompletedProcess(cmd, code, out.read(), err.read())


def read_drawing(path, side):
    rows = open(path).read().split("\n")
    rows = [r for r in rows if r.strip()]
    if len(rows) != side:
        raise ValueError(f"{len(rows)} rows, expected {side}")
    pixels = []
    for r in rows:
        cells = r.split()
        if len(cells) != side:
            raise ValueError(f"a row of {len(cells)} pixels, expected {side}")
        pixels.append([(int(v[0:2], 16), int(v[2:4], 16), int(v[4:6], 16)) for v in cells])
    return pixels


def compare(source, drawn, bg):
    """The largest channel error and where it is."""
    worst, where = 0, None
    px = source.load()
    for y, row in enumerate(drawn):
        for x, got in enumerate(row):
            r, g, b, a = px[x, y]
            f = a / 255
            want = (r * f + bg[0] * (1 - f), g * f + bg[1] * (1 - f), b * f + bg[2] * (1 - f))
            err = max(abs(gc - wc) for gc, wc in zip(got, want))
            if err > worst:
                worst, where = err, (x, y, (r, g, b, a), got, tuple(round(v) for v in want))
    return worst, where


def main():
    vrem_cli, draw_exe, work = sys.argv[1:4]
    os.chdir(work)

    sources = {}
    for side in (16, 32, 48, 64, 256):
        sources[side] = soft_disc(side)
        sources[side].save(f"disc{side}.png")

    # What to make, and which of its images to draw:
    # (file, convert arguments, depth, [(side, hotspot)], whether the blend must match).
    jobs = [
        ("single48.ico", ["disc48.png", "--size", "48"], 32, [(48, None)], True),
        ("multi.ico",
         ["disc16.png", "disc32.png", "disc48.png", "disc256.png",
          "--size", "16", "--size", "32", "--size", "48", "--size", "256"],
         32, [(16, None), (32, None), (48, None), (256, None)], True),
        # The hotspot is given in pixels of the largest image and scaled for the others.
        ("pointer.cur", ["disc32.png", "disc64.png", "--size", "32", "--size", "64", "--hotspot", "6,8"],
         32, [(32, (3, 4)), (64, (6, 8))], True),
        # The control: a 24-bit icon keeps only a 1-bit mask, so its soft edge cannot match;
        # were it to pass, the comparison would be proving nothing.
        ("control24.ico", ["disc48.png", "--size", "48"], 24, [(48, None)], False),
    ]

    failures = []
    unmade = 0  # images of files that convert could not make: they are not in the table
    table = []
    for name, args, depth, images, must_match in jobs:
        made = run([vrem_cli, "convert", *args, "--depth", str(depth), "-o", name])
        if made.returncode != 0:
            failures.append(f"vrem-cli convert {name}: {made.stderr.strip()}")
            unmade += len(images) * len(BACKGROUNDS)
            continue
        print(run([vrem_cli, "info", name]).stdout.rstrip())
        for side, hotspot in images:
            for bg_name, bg in BACKGROUNDS:
                out = f"{name}-{side}-{bg_name}.txt"
                bg_hex = "%02X%02X%02X" % bg
                drawn = run(["wine", draw_exe, name, str(side), str(side), bg_hex, out])
                row = [name, f"{side}x{side}", bg_name]
                if drawn.returncode != 0:
                    failures.append(f"draw_icon {name} {side} {bg_name}: exit {drawn.returncode}: "
                                    f"{drawn.stderr.strip() or drawn.stdout.strip()}")
                    table.append(row + ["-", "-", "FAIL"])
                    continue
                try:
                    worst, where = compare(sources[side], read_drawing(out, side), bg)
                except ValueError as e:
                    failures.append(f"{out}: {e}")
                    table.append(row + ["-", "-", "FAIL"])
                    continue
                ok = True
                if must_match and worst > TOLERANCE:
                    ok = False
                    x, y, src, got, want = where
                    failures.append(f"{name} {side} on {bg_name}: pixel {x},{y} source RGBA {src} "
                                    f"drawn {got}, expected {want} (error {worst:.1f})")
                if not must_match and worst <= TOLERANCE:
                    ok = False
                    failures.append(f"{name} {side} on {bg_name}: the 1-bit-mask control matched the "
                                    f"alpha blend, so the comparison cannot tell lost alpha")
                shown_hotspot = "-"
                if hotspot is not None:
                    words = drawn.stdout.split()
                    got_hot = (int(words[1]), int(words[2])) if len(words) == 3 and words[0] == "hotspot" else None
                    shown_hotspot = f"{got_hot[0]},{got_hot[1]}" if got_hot else "?"
                    if got_hot != hotspot:
                        ok = False
                        failures.append(f"{name} {side}: hotspot {got_hot}, expected {hotspot}")
                verdict = ("ok" if ok else "FAIL") if must_match else ("ok (differs)" if ok else "FAIL")
                table.append(row + [f"{worst:.1f}", shown_hotspot, verdict])

    head = ["file", "size", "background", "max error", "hotspot", "result"]
    widths = [max(len(str(r[i])) for r in table + [head]) for i in range(len(head))]
    print()
    for r in [head] + table:
        print("  ".join(str(v).ljust(w) for v, w in zip(r, widths)).rstrip())
    print()
    for f in failures:
        print("FAULT:", f)
    passed = sum(1 for r in table if r[-1].startswith("ok"))
    print(f"{passed} passed, {len(table) - passed + unmade} failed")
    return 0 if not failures else 1


if __name__ == "__main__":
    sys.exit(main())
