#!/usr/bin/python3
"""Has Wine's loader play vrem's animated cursors whose frames are of odd length, step by step.

Called by tests/interop/wine_ani.sh, which builds vrem-cli and ani_steps.exe and sets up the
Wine prefix. Makes three 256 x 256 cursors of one colour each with `vrem-cli convert` (stored
as PNG), lengthens each to an odd number of bytes (icon readers ignore bytes after the
images), and has `vrem-cli ani` make an animated cursor of them twice: with a time per step
(100, 200 and 300 ms) and in the builder's layout (one rate). ani_steps.exe loads each with
LoadImageW and draws every step with DrawIconEx; each must load within the time limit, have
three steps, show red, green and blue in turn and report the rates written.

A control with the old layout (a RIFF pad byte after each odd frame, outside its chunk) is
played too and its outcome printed; it does not count.

    ani_check.py VREM_CLI ANI_STEPS_EXE WORK_DIR
Exit 0 only when every file plays as made.
"""

import os
import struct
import subprocess
import sys

from PIL import Image

TIMEOUT = 180  # a first start of Wine on a busy machine takes a while
COLOURS = ["FF0000", "00FF00", "0000FF"]


def run(args, timeout=None):
    return subprocess.run(args, capture_output=True, text=True, timeout=timeout)


def padded_layout(ani):
    """The same file with each odd frame's own zero byte moved out of its chunk: a RIFF pad."""
    out = bytearray(ani[:12])
    pos = 12
    while pos + 8 <= len(ani):
        cid, size = ani[pos:pos + 4], struct.unpack("<I", ani[pos + 4:pos + 8])[0]
        if cid == b"LIST" and ani[pos + 8:pos + 12] == b"fram":
            body = bytearray(b"fram")
            p, end = pos + 12, pos + 8 + size
            while p + 8 <= end:
                fsize = struct.unpack("<I", ani[p + 4:p + 8])[0]
                data = ani[p + 8:p + 8 + fsize]
                if fsize % 2 == 0 and data and data[-1] == 0:
                    data = data[:-1]
                body += b"icon" + struct.pack("<I", len(data)) + data + (b"\0" if len(data) % 2 else b"")
                p += 8 + fsize + (fsize & 1)
            out += b"LIST" + struct.pack("<I", len(body)) + body
        else:
            out += ani[pos:pos + 8 + size + (size & 1)]
        pos += 8 + size + (size & 1)
    out[4:8] = struct.pack("<I", len(out) - 8)
    return bytes(out)


def written_rates(ani):
    """The rate of each step as the file stores it: its "rate" chunk, else the header's."""
    pos, display, rates = 12, None, None
    while pos + 8 <= len(ani):
        cid, size = ani[pos:pos + 4], struct.unpack("<I", ani[pos + 4:pos + 8])[0]
        if cid == b"anih":
            display = struct.unpack("<I", ani[pos + 8 + 28:pos + 8 + 32])[0]
        elif cid == b"rate":
            rates = list(struct.unpack(f"<{size // 4}I", ani[pos + 8:pos + 8 + size // 4 * 4]))
        pos += 8 + size + (size & 1)
    return rates if rates is not None else [display] * len(COLOURS)


def play(exe, name):
    """(steps, [(rate, colour)]) as Wine saw them, or an error text."""
    try:
        r = run(["wine", exe, name, "32"], timeout=TIMEOUT)
    except subprocess.TimeoutExpired:
        return f"no answer within {TIMEOUT} s"
    if r.returncode != 0:
        first = ((r.stderr or r.stdout).strip().split("\n") or [""])[0]
        return f"exit {r.returncode}: {first[:90]}"
    steps, seen = None, []
    for line in r.stdout.split("\n"):
        words = line.split()
        if len(words) == 2 and words[0] == "steps":
            steps = int(words[1])
        elif len(words) == 6 and words[0] == "step":
            seen.append((int(words[3]), words[5]))
    return steps, seen


def main():
    vrem_cli, exe, work = sys.argv[1:4]
    os.chdir(work)
    frames = []
    for i, colour in enumerate(COLOURS):
        Image.new("RGBA", (256, 256), "#" + colour).save(f"frame{i}.png")
        name = f"frame{i}.cur"
        made = run([vrem_cli, "convert", f"frame{i}.png", "-o", name])
        if made.returncode != 0:
            print(f"FAULT: vrem-cli convert {name}: {made.stderr.strip()}")
            return 1
        data = open(name, "rb").read()
        if len(data) % 2 == 0:
            data += b"\0"
        open(name, "wb").write(data)
        frames.append(name)
        print(f"{name}: {len(data)} bytes")

    jobs = [
        ("timed.ani", ["ani", "--durations", "100,200,300", "-o", "timed.ani", *frames]),
        ("builder.ani", ["ani", "-i", "100", "-o", "builder.ani", *frames]),
    ]
    # Wine's services start with the first program and live on: started here with no pipes of
    # ours, so that no later answer waits for them to close.
    subprocess.run(["wine", exe], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=TIMEOUT)
    failures, table = [], []
    for name, args in jobs:
        made = run([vrem_cli, *args])
        if made.returncode != 0:
            failures.append(f"vrem-cli {' '.join(args)}: {made.stderr.strip()}")
            continue
        rates = written_rates(open(name, "rb").read())
        got = play(exe, name)
        want = list(zip(rates, COLOURS))
        if isinstance(got, str):
            failures.append(f"{name}: {got}")
            table.append((name, "-", "-", "FAIL"))
            continue
        steps, seen = got
        ok = steps == 3 and seen == want
        if not ok:
            failures.append(f"{name}: {steps} steps, saw {seen}, expected {want}")
        table.append((name, str(steps), " ".join(f"{c}/{r}" for r, c in seen), "ok" if ok else "FAIL"))

    # The control: the old layout, pad bytes outside the frames' chunks.
    if os.path.exists("timed.ani"):
        open("padded.ani", "wb").write(padded_layout(open("timed.ani", "rb").read()))
        got = play(exe, "padded.ani")
        if isinstance(got, str):
            table.append(("padded.ani (control)", "-", got, "-"))
        else:
            table.append(("padded.ani (control)", str(got[0]), " ".join(f"{c}/{r}" for r, c in got[1]), "-"))

    head = ("file", "steps", "colour/rate of each step", "result")
    widths = [max(len(r[i]) for r in table + [head]) for i in range(len(head))]
    print()
    for r in [head] + table:
        print("  ".join(v.ljust(w) for v, w in zip(r, widths)).rstrip())
    print()
    for f in failures:
        print("FAULT:", f)
    passed = sum(1 for r in table if r[-1] == "ok")
    print(f"{passed} passed, {len(jobs) - passed} failed")
    return 0 if not failures and passed == len(jobs) else 1


if __name__ == "__main__":
    sys.exit(main())
