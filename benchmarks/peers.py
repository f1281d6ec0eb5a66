"""vrem-cli against the tools a user would pick instead, in one go on the same files.

Workloads: PNG pictures into single-image and multi-size icons, icons decoded to PNG, and the
icon groups of Windows libraries extracted. Each tool is run the way its users run it: icotool,
wrestool and ImageMagick's convert once per file in a shell loop, Pillow in one Python process,
vrem-cli once with every file. The times are whole-process wall-clock times.

Usage: peers.py --cli PATH [--work DIR] [--count N] [--libraries N] [--runs N]
"""

import argparse
import os
import random
import shutil
import subprocess
import sys
import time

from PIL import Image, ImageDraw

HERE = os.path.dirname(os.path.abspath(__file__))
PYTHON = sys.executable
CONVERT = "/usr/bin/convert" if os.path.exists("/usr/bin/convert") else "convert"

# Shell loops for the tools run once per file; $1 is the input folder, $2 the output folder.
# The file names are the benchmark's own; they are quoted all the same.
LOOPS = {
    "icotool-single": 'for f in "$1"/*.png; do b=${f##*/}; icotool -c -o "$2/${b%.png}.ico" "$f"; done',
    "convert-single": 'for f in "$1"/*.png; do b=${f##*/}; "$3" "$f" "$2/${b%.png}.ico"; done',
    "convert-multi": 'for f in "$1"/*.png; do b=${f##*/}; '
                     '"$3" "$f" -define icon:auto-resize=256,48,32,16 "$2/${b%.png}.ico"; done',
    "icotool-decode": 'for f in "$1"/*.ico; do icotool -x -o "$2" "$f"; done',
    "convert-decode": 'for f in "$1"/*.ico; do b=${f##*/}; "$3" "$f" "$2/${b%.ico}.png"; done',
    "wrestool-extract": 'for f in "$1"/*.dll; do wrestool -x -t 14 -o "$2" "$f"; done',
}


def picture(rng: random.Random, side: int) -> Image.Image:
    """A picture with gradients, shapes, hard and soft edges and clear parts."""
    image = Image.new("RGBA", (side, side), (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    base = [rng.randrange(256) for _ in range(3)]
    for y in range(side):
        shade = tuple(int(c * (0.4 + 0.6 * y / side)) for c in base)
        draw.line([(side // 8, y), (side - side // 8, y)], fill=shade + (255,))
    for _ in range(6):
        x0, y0 = rng.randrange(side), rng.randrange(side)
        x1, y1 = min(side - 1, x0 + rng.randrange(1, side)), min(side - 1, y0 + rng.randrange(1, side))
        colour = tuple(rng.randrange(256) for _ in range(3)) + (rng.choice([255, 255, 160, 60]),)
        (draw.ellipse if rng.random() < 0.5 else draw.rectangle)([x0, y0, x1, y1], fill=colour)
    return image


def shell_loop(name: str, source: str, target: str) -> list:
    return ["bash", "-c", LOOPS[name], "bench", source, target, CONVERT]


def make_inputs(work: str, count: int, libraries: int, cli: str) -> None:
    rng = random.Random(1234)
    pngs = os.path.join(work, "png")
    if not os.path.isdir(pngs) or len(os.listdir(pngs)) != count:
        print(f"making {count} PNG pictures of 16 to 256 pixels", flush=True)
        shutil.rmtree(pngs, ignore_errors=True)
        os.makedirs(pngs)
        for i in range(count):
            picture(rng, rng.randint(16, 256)).save(os.path.join(pngs, f"pic{i:05d}.png"))

    # Icons made by another program (icotool: 32-bit bitmaps), so decoding is not of our own files.
    icos = os.path.join(work, "ico")
    if not os.path.isdir(icos) or len(os.listdir(icos)) != count:
        print(f"making {count} icons with icotool", flush=True)
        shutil.rmtree(icos, ignore_errors=True)
        os.makedirs(icos)
        subprocess.run(shell_loop("icotool-single", pngs, icos), check=True)

    # Libraries built with the mingw-w64 resource compiler and linker: ten groups each, of 16,
    # 32, 48 and 256 (PNG) images.
    dlls = os.path.join(work, "dll")
    if not os.path.isdir(dlls) or len(os.listdir(dlls)) != libraries:
        print(f"making {libraries} libraries with x86_64-w64-mingw32-windres", flush=True)
        shutil.rmtree(dlls, ignore_errors=True)
        os.makedirs(dlls)
        build = os.path.join(work, "dll-build")
        shutil.rmtree(build, ignore_errors=True)
        os.makedirs(build)
        groups = []
        for g in range(40):
            base = picture(rng, 256)
            files = []
            for side in (16, 32, 48, 256):
                path = os.path.join(build, f"g{g}_{side}.png")
                base.resize((side, side), Image.LANCZOS).save(path)
                files.append(path)
            ico = os.path.join(build, f"g{g}.ico")
            subprocess.run(["icotool", "-c", "-o", ico] + files[:3] + ["-r", files[3]], check=True)
            groups.append(ico)
        for d in range(libraries):
            rc = os.path.join(build, f"lib{d}.rc")
            with open(rc, "w") as out:
                for k in range(10):
                    name = f"{k + 1}" if k % 3 else f"GROUP{k}"
                    out.write(f'{name} ICON "{groups[(d * 7 + k) % len(groups)]}"\n')
            obj = os.path.join(build, f"lib{d}.o")
            subprocess.run(["x86_64-w64-mingw32-windres", "--preprocessor=cpp", rc, "-O", "coff", "-o", obj],
                           check=True)
            subprocess.run(["x86_64-w64-mingw32-ld", "--dll", "-e", "0", "-o",
                            os.path.join(dlls, f"lib{d:04d}.dll"), obj], check=True)


def timed(command: list, target: str, runs: int) -> tuple:
    """The best wall-clock time of `runs` runs into an emptied folder, and the files written."""
    best = None
    for _ in range(runs):
        shutil.rmtree(target, ignore_errors=True)
        os.makedirs(target)
        # The previous tool's files are written out first, so no tool pays for another's.
        os.sync()
        start = time.perf_counter()
        result = subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        elapsed = time.perf_counter() - start
        if result.returncode != 0:
            sys.stderr.write(f"warning: {' '.join(command[:3])}... exited {result.returncode}: "
                             f"{result.stderr.decode(errors='replace')[:300]}\n")
        best = elapsed if best is None else min(best, elapsed)
    return best, len(os.listdir(target))


def main() -> None:
    parser = argparse.ArgumentParser()
    parser.add_argument("--cli", required=True)
    parser.add_argument("--work", default=os.path.join(os.environ.get("TMPDIR", "/tmp"), "vrem-bench"))
    parser.add_argument("--count", type=int, default=2000)
    parser.add_argument("--libraries", type=int, default=200)
    parser.add_argument("--runs", type=int, default=1)
    args = parser.parse_args()

    work = args.work
    os.makedirs(work, exist_ok=True)
    make_inputs(work, args.count, args.libraries, args.cli)
    png, ico, dll, out = (os.path.join(work, d) for d in ("png", "ico", "dll", "out"))
    pngs = sorted(os.path.join(png, f) for f in os.listdir(png))
    icos = sorted(os.path.join(ico, f) for f in os.listdir(ico))
    dlls = sorted(os.path.join(dll, f) for f in os.listdir(dll))
    pillow = [PYTHON, os.path.join(HERE, "pillow_worker.py")]
    sizes = ["-s", "16", "-s", "32", "-s", "48", "-s", "256"]

    workloads = [
        (f"{len(pngs)} PNG -> single-image .ico", {
            "vrem-cli": [args.cli, "convert"] + pngs + ["-o", out + "/"],
            "icotool": shell_loop("icotool-single", png, out),
            "convert": shell_loop("convert-single", png, out),
            "Pillow": pillow + ["single", png, out],
        }),
        (f"{len(pngs)} PNG -> .ico of 16, 32, 48, 256", {
            "vrem-cli": [args.cli, "convert"] + pngs + ["-o", out + "/"] + sizes,
            "convert": shell_loop("convert-multi", png, out),
            "Pillow": pillow + ["multi", png, out],
        }),
        (f"{len(icos)} .ico -> PNG", {
            "vrem-cli": [args.cli, "convert"] + icos + ["-o", out + "/", "--format", "png"],
            "icotool": shell_loop("icotool-decode", ico, out),
            "convert": shell_loop("convert-decode", ico, out),
            "Pillow": pillow + ["decode", ico, out],
        }),
        (f"icon groups of {len(dlls)} libraries -> .ico", {
            "vrem-cli": [args.cli, "extract"] + dlls + ["-o", out],
            "wrestool": shell_loop("wrestool-extract", dll, out),
        }),
    ]
    tools = ["vrem-cli", "icotool", "wrestool", "convert", "Pillow"]
    rows = []
    for title, commands in workloads:
        times = {}
        for tool, command in commands.items():
            print(f"{title}: {tool}", flush=True)
            seconds, written = timed(command, out, args.runs)
            times[tool] = seconds
            print(f"  {seconds:.2f} s, {written} files", flush=True)
        peers = {t: s for t, s in times.items() if t != "vrem-cli"}
        fastest = min(peers, key=peers.get)
        rows.append((title, times, fastest, peers[fastest] / times["vrem-cli"]))
    shutil.rmtree(out, ignore_errors=True)

    lines = ["| workload | " + " | ".join(tools) + " | vrem-cli vs fastest peer |",
             "|---|" + "---:|" * len(tools) + "---|"]
    for title, times, fastest, ratio in rows:
        cells = [f"{times[t]:.2f} s" if t in times else "n/a" for t in tools]
        lines.append(f"| {title} | " + " | ".join(cells) + f" | {ratio:.1f}x faster than {fastest} |")
    table = "\n".join(lines)
    print("\nWhole-process wall-clock times, best of %d run(s), %d cores:\n" % (args.runs, os.cpu_count()))
    print(table)
    with open(os.path.join(work, "results.md"), "w") as f:
        f.write(table + "\n")


if __name__ == "__main__":
    main()
