#!/usr/bin/python3
"""Has KDE's image plugins (KImageFormats' ANI reader, through Qt 5) read vrem's animated
cursors: every frame of every step, in its colour, odd-length frames included.

Called by tests/interop/kimageformats_ani.sh with the path of vrem-cli and a work folder.
Makes 32 x 32 cursors of one colour (red, green, blue) with `vrem-cli convert`, one of them
lengthened to an odd number of bytes (icon readers ignore bytes after the images), and has
vrem-cli write animated cursors of them in each of its ways: the builder's layout, with
titles, with a time per step, from a GIF and from an X cursor. Qt 5's QImageReader must read
three images from each, red, green and blue in turn, with no error.

    kimageformats_ani.py VREM_CLI WORK_DIR
Exit 0 only when every file reads as made.
"""

import os
import subprocess
import sys

from PIL import Image

COLOURS = [(255, 0, 0), (0, 255, 0), (0, 0, 255)]


def run(args):
    return subprocess.run(args, capture_output=True, text=True)


def read_with_kimageformats(name):
    """The colour at the middle of each image Qt 5 reads, or an error text."""
    from PyQt5.QtGui import QImageReader
    reader = QImageReader(name)
    if reader.format().data().decode() != "ani":
        return f"read as {reader.format().data().decode() or 'nothing'}, not ani"
    seen = []
    for _ in range(min(reader.imageCount(), 10)):
        if not reader.canRead():
            break
        image = reader.read()  # each read moves on to the next image
        if image.isNull():
            return seen + [f"image {len(seen) + 1}: {reader.errorString()}"]
        c = image.pixelColor(image.width() // 2, image.height() // 2)
        seen.append((c.red(), c.green(), c.blue()))
    return seen


def main():
    vrem_cli, work = sys.argv[1:3]
    os.chdir(work)
    from PyQt5.QtCore import QCoreApplication
    app = QCoreApplication([])  # noqa: F841 (plugins load through an application)

    frames = []
    for i, colour in enumerate(COLOURS):
        Image.new("RGBA", (32, 32), colour + (255,)).save(f"frame{i}.png")
        name = f"frame{i}.cur"
        made = run([vrem_cli, "convert", f"frame{i}.png", "-o", name])
        if made.returncode != 0:
            print(f"FAULT: vrem-cli convert {name}: {made.stderr.strip()}")
            return 1
        if i == 0:
            data = open(name, "rb").read()
            open(name, "wb").write(data + (b"\0" if len(data) % 2 == 0 else b""))
        frames.append(name)

    jobs = [
        ("builder.ani", [["ani", "-o", "builder.ani", *frames]]),
        ("titled.ani", [["ani", "--title", "Busy", "--author", "Ann", "-o", "titled.ani", *frames]]),
        ("timed.ani", [["ani", "--durations", "100,200,300", "-o", "timed.ani", *frames]]),
        ("gif.ani", [["convert", "timed.ani", "-o", "steps.gif"], ["convert", "steps.gif", "-o", "gif.ani"]]),
        ("xcursor.ani", [["convert", "timed.ani", "-o", "left_ptr"], ["convert", "left_ptr", "-o", "xcursor.ani"]]),
    ]
    failures, table = [], []
    for name, commands in jobs:
        made = True
        for args in commands:
            r = run([vrem_cli, *args])
            if r.returncode != 0:
                failures.append(f"vrem-cli {' '.join(args)}: {r.stderr.strip()}")
                made = False
                break
        if not made:
            table.append((name, "-", "FAIL"))
            continue
        got = read_with_kimageformats(name)
        ok = got == COLOURS
        if not ok:
            failures.append(f"{name}: {got}, expected {COLOURS}")
        shown = got if isinstance(got, str) else " ".join(
            "%02X%02X%02X" % c if isinstance(c, tuple) else c for c in got)
        table.append((name, shown, "ok" if ok else "FAIL"))

    head = ("file", "colour of each image", "result")
    widths = [max(len(r[i]) for r in table + [head]) for i in range(len(head))]
    print()
    for r in [head] + table:
        print("  ".join(v.ljust(w) for v, w in zip(r, widths)).rstrip())
    print()
    for f in failures:
        print("FAULT:", f)
    passed = sum(1 for r in table if r[-1] == "ok")
    print(f"{passed} passed, {len(table) - passed} failed")
    return 0 if not failures else 1


if __name__ == "__main__":
    sys.exit(main())
