"""vrem-cli against the tools a user would pick instead, in one go on the same files.

Workloads: PNG pictures into single-image and multi-size icons, icons decoded to PNG, the icon
groups of Windows libraries extracted, one small picture made into an icon by one call, and
thumbnails made one process per file, as a file manager asks for them (against
gdk-pixbuf-thumbnailer). The one call and the thumbnails are also run with vrem-cli's fast path
turned off (VREM_CLI_NO_FAST_PATH=1), every run through its commands module. Every tool runs on the same two CPUs (this process pins itself to two
when the machine has more), each used as it is best used: icotool -x and wrestool take many
files a call, so each half of the files goes to one call (as many calls as the command line
needs), the two halves side by side; icotool -c makes one icon of all the pictures it is given,
so it and ImageMagick's convert run once per file in two shell loops side by side; Pillow hands
the files to two worker processes; vrem-cli is called once with every file and two threads. The
tools take turns: the first run of each, then the second of each, and so on. Times are
whole-process wall-clock times; peak memory is the largest resident set of any one process of a
run.

vrem-cli forces every output to disk; the peers leave theirs in the page cache. So each batch is
run both ways: vrem-cli as it is against each peer followed by one `sync` in the same timed
command, and vrem-cli under eatmydata (fsync and its kin made no-ops) against the peers as they
are.

The floor: the same pictures read, decoded by Qt and written as PNG by the least a PNG writer
can do (benchmarks/png_floor.cpp), and the bytes alone read and written.

Usage: peers.py --cli PATH --measure PATH [--floor PATH] [--work DIR] [--count N] [--libraries N]
                [--runs N] [--seed N]
"""

import argparse
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import urllib.parse

from PIL import Image

import peer_sources

HERE = os.path.dirname(os.path.abspath(__file__))
PYTHON = sys.executable
CONVERT = "/usr/bin/convert" if os.path.exists("/usr/bin/convert") else "convert"
FLOOR_FILTER = "up"
SMALL_RUNS = 15
SYNCED_SUFFIX = " + sync"
# vrem-cli with its fast path turned off: every run through the commands module, as before the
# front took the commonest runs itself.
COMMANDS = "vrem-cli, commands"
COMMANDS_ENV = {"VREM_CLI_NO_FAST_PATH": "1"}
FSYNC_OFF_SUFFIX = ", fsync off"

# The body run for each file $f (base name $b) of a shell loop; $out is the output folder.
BODIES = {
    "icotool-single": 'icotool -c -o "$out/${b%.png}.ico" "$f"',
    "convert-single": '"$convert" "$f" "$out/${b%.png}.ico"',
    "convert-multi": '"$convert" "$f" -define icon:auto-resize=256,48,32,16 "$out/${b%.png}.ico"',
    "convert-decode": '"$convert" "$f" "$out/${b%.ico}.png"',
}
# Two loops in the background, each over one list of files; a failed file fails the run but
# not the loop. $1 and $2 are the lists, $3 the output folder, $4 ImageMagick's convert.
TWO_LOOPS = """
out=$3 convert=$4
one() {{ f=$1 b=${{1##*/}}; {body}; }}
half() {{ rc=0; while IFS= read -r line; do one "$line" || rc=1; done < "$1"; return $rc; }}
half "$1" & first=$!
half "$2"; rc=$?
wait $first || rc=1
exit $rc
"""
# The tools that take many files a call: each list is handed to xargs, which makes as few
# calls as the command line allows; the two lists run side by side. Same arguments as above.
BATCHES = {
    "icotool-decode": 'icotool -x -o "$out"',
    "wrestool-extract": 'wrestool -x -t 14 -o "$out"',
}
TWO_BATCHES = """
out=$3
half() {{ xargs -r -d '\\n' -a "$1" {command}; }}
half "$1" & first=$!
half "$2"; rc=$?
wait $first || rc=1
exit $rc
"""
# A peer followed by one sync of everything, in the same timed command: durable against durable.
SYNC_AFTER = ["sh", "-c", '"$@"; rc=$?; sync; exit $rc', "sync-after"]
FSYNC_OFF = ["eatmydata"]
# Every tool runs on the same two CPUs, however many the machine has: the peers' halves and
# Pillow's pool are two, and vrem-cli is given as many threads.
CORES = 2
THUMBNAILS = 50
THUMBNAIL_SIZE = 128
# Two convert processes already fill the two cores; their own threads would only compete.
CONVERT_ENV = {"MAGICK_THREAD_LIMIT": "1"}


class Run:
    def __init__(self, seconds: float, cpu: float, peak_rss: int, files: int, size: int, code: int):
        self.seconds, self.cpu, self.peak_rss = seconds, cpu, peak_rss
        self.files, self.size, self.code = files, size, code


def folder_size(folder: str) -> tuple:
    files = size = 0
    for path, _, names in os.walk(folder):
        for name in names:
            files += 1
            size += os.path.getsize(os.path.join(path, name))
    return files, size


def run_once(measure: str, command: list, target: str, env: dict = None) -> Run:
    """One whole-process run into an emptied folder: wall time, CPU time, peak memory, output."""
    shutil.rmtree(target, ignore_errors=True)
    os.makedirs(target)
    # The previous tool's files are written out first, so no tool pays for another's.
    os.sync()
    with tempfile.TemporaryFile() as errors, tempfile.NamedTemporaryFile("r") as result:
        code = subprocess.run([measure, result.name] + command, stdout=subprocess.DEVNULL, stderr=errors,
                              env={**os.environ, **(env or {})}).returncode
        fields = result.read().split()
        if code != 0:
            errors.seek(0)
            sys.stderr.write(f"warning: {' '.join(command[:3])[:120]}... exited {code}: "
                             f"{errors.read(400).decode(errors='replace')}\n")
    if len(fields) != 5:
        sys.exit(f"{measure} did not measure {command[0]}")
    seconds, user, system, peak_kb = float(fields[0]), float(fields[1]), float(fields[2]), int(fields[3])
    files, size = folder_size(target)
    return Run(seconds, user + system, peak_kb * 1024, files, size, code)


def alternated(measure: str, commands: dict, target: str, runs: int) -> dict:
    """Runs each tool `runs` times, taking turns; the first tool of each round changes."""
    results = {tool: [] for tool in commands}
    tools = list(commands)
    for r in range(runs):
        order = tools[r % len(tools):] + tools[:r % len(tools)]
        for tool in order:
            command, env = commands[tool]
            results[tool].append(run_once(measure, command, target, env))
    return results


def write_lists(work: str, name: str, files: list) -> tuple:
    """The files in two lists for the two loops: every other file, so both get a like mix."""
    lists = []
    for half in (0, 1):
        path = os.path.join(work, "lists", f"{name}.{half}")
        with open(path, "w") as out:
            out.write("".join(f + "\n" for f in files[half::2]))
        lists.append(path)
    return tuple(lists)


def two_loops(body: str, lists: tuple, target: str) -> tuple:
    env = CONVERT_ENV if body.startswith("convert") else None
    return (["bash", "-c", TWO_LOOPS.format(body=BODIES[body]), "peers", *lists, target, CONVERT], env)


def two_batches(command: str, lists: tuple, target: str) -> tuple:
    return (["bash", "-c", TWO_BATCHES.format(command=BATCHES[command]), "peers", *lists, target], None)


def durable_and_not(commands: dict) -> dict:
    """Each tool both ways: vrem-cli as it is and with fsync off, each peer as it is and synced."""
    both = {}
    for tool, (command, env) in commands.items():
        both[tool] = (command, env)
        if tool.startswith("vrem-cli"):
            both[tool + FSYNC_OFF_SUFFIX] = (FSYNC_OFF + command, env)
        else:
            both[tool + SYNCED_SUFFIX] = (SYNC_AFTER + command, env)
    return both


def thumbnails(measure: str, cli: str, icos: list, out: str, runs: int) -> dict:
    """One fresh process per thumbnail, as a file manager runs its thumbnailers; each file in
    turn, the two tools alternating which goes first. One Run per file and pass."""
    picked = icos[::max(1, len(icos) // THUMBNAILS)][:THUMBNAILS]
    target = os.path.join(out, "thumbnail")
    png = os.path.join(target, "out.png")
    vrem = lambda uri: [cli, "thumbnail", "-s", str(THUMBNAIL_SIZE), uri, png]
    commands = {
        "vrem-cli": (vrem, None),
        COMMANDS: (vrem, COMMANDS_ENV),
        "gdk-pixbuf-thumbnailer": (lambda uri: ["gdk-pixbuf-thumbnailer", "-s", str(THUMBNAIL_SIZE), uri, png], None),
    }
    results = {tool: [] for tool in commands}
    tools = list(commands)
    for r in range(runs):
        for i, path in enumerate(picked):
            uri = "file://" + urllib.parse.quote(path)
            for tool in tools[(i + r) % len(tools):] + tools[:(i + r) % len(tools)]:
                command, env = commands[tool]
                results[tool].append(run_once(measure, command(uri), target, env))
    return {"files": len(picked), "runs": results}


# The thumbnailer's other kinds: one file each, many passes.
KIND_RUNS = 30


def other_kinds(cli: str, pngs: list, out: str) -> dict:
    """An animated cursor of 32 px pictures, an X cursor and an Apple icon of one picture of each
    of their sides, made by vrem-cli itself; {kind: path} of those it could make."""
    folder = os.path.join(out, "kinds")
    os.makedirs(folder, exist_ok=True)
    by_side = {}
    for path in pngs:
        by_side.setdefault(_side(path), []).append(path)
    one_of = lambda sides: [by_side[side][0] for side in sides if side in by_side]
    made = {
        "animated cursor": ([cli, "ani", "-o", os.path.join(folder, "frames.ani")] + by_side.get(32, pngs)[:8],
                            "frames.ani"),
        "X cursor": ([cli, "convert"] + one_of([24, 32, 48, 64]) + ["-o", os.path.join(folder, "left_ptr")],
                     "left_ptr"),
        "Apple icon": ([cli, "convert"] + one_of([16, 32, 48, 64, 128, 256]) + ["-o", os.path.join(folder, "app.icns")],
                       "app.icns"),
    }
    kinds = {}
    for kind, (command, name) in made.items():
        if subprocess.run(command, capture_output=True).returncode == 0:
            kinds[kind] = os.path.join(folder, name)
        else:
            print(f"warning: no {kind} to thumbnail", flush=True)
    return kinds


def cores() -> int:
    return len(os.sched_getaffinity(0))


def package_version(package: str) -> str:
    result = subprocess.run(["dpkg-query", "-W", "-f=${Version}", package], capture_output=True, text=True)
    return result.stdout.split(":")[-1].split("+")[0].split("-")[0] or "?"


def describe_tree() -> str:
    result = subprocess.run(["git", "-C", HERE, "describe", "--always", "--dirty"], capture_output=True, text=True)
    return result.stdout.strip() or "?"


def seconds_text(value: float) -> str:
    return f"{value * 1000:.0f} ms" if value < 1 else f"{value:.2f} s"


def bytes_text(value: int) -> str:
    return f"{value / 1e6:.1f} MB" if value >= 1e6 else f"{value / 1e3:.1f} kB"


def floor(floor_cli: str, source: str, target: str, runs: int) -> dict:
    result = subprocess.run([floor_cli, "--threads", str(cores()), "--runs", str(runs),
                             "--filter", FLOOR_FILTER, source, target],
                            capture_output=True, text=True, check=True)
    stages = {}
    for line in result.stdout.splitlines():
        name, *values = line.split()
        stages[name] = (float(values[0]), int(values[1])) if len(values) == 2 else int(values[0])
    return stages


def main() -> None:
    parser = argparse.ArgumentParser()
    parser.add_argument("--cli", required=True)
    parser.add_argument("--measure", required=True, help="the vrem_measure program")
    parser.add_argument("--floor", help="the vrem_png_floor program; without it, no floor")
    parser.add_argument("--work", default=os.path.join(os.environ.get("TMPDIR", "/tmp"), "vrem-bench"))
    parser.add_argument("--count", type=int, default=2000)
    parser.add_argument("--libraries", type=int, default=200)
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--seed", type=int, default=1234)
    args = parser.parse_args()

    cpus = sorted(os.sched_getaffinity(0))
    if len(cpus) > CORES:
        os.sched_setaffinity(0, cpus[:CORES])  # the tools started from here inherit it
    work = args.work
    os.makedirs(os.path.join(work, "lists"), exist_ok=True)
    peer_sources.make_inputs(work, args.count, args.libraries, args.seed)
    png, ico, dll, out = (os.path.join(work, d) for d in ("png", "ico", "dll", "out"))
    pngs = sorted(os.path.join(png, f) for f in os.listdir(png))
    icos = sorted(os.path.join(ico, f) for f in os.listdir(ico))
    dlls = sorted(os.path.join(dll, f) for f in os.listdir(dll))
    png_lists, ico_lists, dll_lists = (write_lists(work, n, f) for n, f in
                                       (("png", pngs), ("ico", icos), ("dll", dlls)))
    pillow = [PYTHON, os.path.join(HERE, "pillow_worker.py")]
    sizes = ["-s", "16", "-s", "32", "-s", "48", "-s", "256"]
    jobs = ["--jobs", str(cores())]

    workloads = [
        ("single", f"{len(pngs)} PNG -> single-image .ico", {
            "vrem-cli": ([args.cli, "convert"] + pngs + ["-o", out + "/"] + jobs, None),
            "icotool": two_loops("icotool-single", png_lists, out),
            "convert": two_loops("convert-single", png_lists, out),
            "Pillow": (pillow + ["single", png, out], None),
        }),
        ("multi", f"{len(pngs)} PNG -> .ico of 16, 32, 48, 256", {
            "vrem-cli": ([args.cli, "convert"] + pngs + ["-o", out + "/"] + sizes + jobs, None),
            "convert": two_loops("convert-multi", png_lists, out),
            "Pillow": (pillow + ["multi", png, out], None),
        }),
        ("decode", f"{len(icos)} .ico -> PNG", {
            "vrem-cli": ([args.cli, "convert"] + icos + ["-o", out + "/", "--format", "png"] + jobs, None),
            "icotool": two_batches("icotool-decode", ico_lists, out),
            "convert": two_loops("convert-decode", ico_lists, out),
            "Pillow": (pillow + ["decode", ico, out], None),
        }),
        ("extract", f"icon groups of {len(dlls)} libraries -> .ico", {
            "vrem-cli": ([args.cli, "extract"] + dlls + ["-o", out] + jobs, None),
            "wrestool": two_batches("wrestool-extract", dll_lists, out),
        }),
    ]
    # One call on one small file: the start-up of each tool is most of it.
    small = next((p for p in pngs if _side(p) == 32), pngs[0])
    small_out = os.path.join(out, "one.ico")
    workloads.append(("one", f"one {_side(small)} px PNG -> .ico, one call", {
        "vrem-cli": ([args.cli, "convert", small, "-o", small_out], None),
        COMMANDS: ([args.cli, "convert", small, "-o", small_out], COMMANDS_ENV),
        "icotool": (["icotool", "-c", "-o", small_out, small], None),
        "convert": ([CONVERT, small, small_out], None),
        "Pillow": (pillow + ["one", small, small_out], None),
    }))

    load_before = os.getloadavg()[0]
    if load_before > 1:
        print(f"warning: load average {load_before:.1f}: other work on the machine will slow every tool",
              flush=True)
    workloads = [(key, title, durable_and_not(commands)) for key, title, commands in workloads]
    results = {}
    for key, title, commands in workloads:
        runs = SMALL_RUNS if key == "one" else args.runs
        print(f"{title}: {', '.join(commands)}, {runs} runs each", flush=True)
        results[key] = alternated(args.measure, commands, out, runs)
        for tool, tool_runs in results[key].items():
            times = " ".join(f"{r.seconds:.3f}" for r in tool_runs)
            print(f"  {tool}: {times} s, {tool_runs[-1].files} files", flush=True)
    print(f"thumbnails of {min(THUMBNAILS, len(icos))} icons at {THUMBNAIL_SIZE} px, one process each, "
          f"{args.runs} passes", flush=True)
    thumbs = thumbnails(args.measure, args.cli, icos, out, args.runs)
    for tool, tool_runs in thumbs["runs"].items():
        print(f"  {tool}: median {statistics.median(r.seconds for r in tool_runs) * 1000:.1f} ms a file", flush=True)
    kind_thumbs = {}
    for kind, path in other_kinds(args.cli, pngs, out).items():
        print(f"thumbnails of one {kind} at {THUMBNAIL_SIZE} px, {KIND_RUNS} passes", flush=True)
        kind_thumbs[kind] = thumbnails(args.measure, args.cli, [path], out, KIND_RUNS)
    shutil.rmtree(out, ignore_errors=True)

    floors = {}
    if args.floor:
        for key, source in (("png", png), ("ico", ico)):
            print(f"floor of {source}", flush=True)
            floors[key] = floor(args.floor, source, out, args.runs)
        shutil.rmtree(out, ignore_errors=True)

    load = (load_before, os.getloadavg()[0])
    # Every run as measured, for a closer look than the tables give.
    with open(os.path.join(work, "runs.json"), "w") as f:
        json.dump({key: {tool: [vars(r) for r in runs] for tool, runs in tools.items()}
                   for key, tools in results.items()}
                  | {"thumbnails": {tool: [vars(r) for r in runs] for tool, runs in thumbs["runs"].items()}}
                  | {"kind thumbnails": {kind: {tool: [vars(r) for r in runs] for tool, runs in t["runs"].items()}
                                         for kind, t in kind_thumbs.items()}}
                  | {"floor": floors, "load": load}, f, indent=1)
    report = render(args, workloads, results, thumbs, floors, load, kind_thumbs)
    print("\n" + report)
    with open(os.path.join(work, "results.md"), "w") as f:
        f.write(report)


def _side(path: str) -> int:
    with Image.open(path) as image:
        return image.width if image.width == image.height else 0


def median_cell(runs: list) -> str:
    median = statistics.median(r.seconds for r in runs)
    low, high = min(r.seconds for r in runs), max(r.seconds for r in runs)
    return f"{seconds_text(median)} ({seconds_text(low)}–{seconds_text(high)})"


def times_table(workloads: list, results: dict, tools: list, column) -> list:
    """One row a workload; column(tool) names the variant of the tool that the table shows."""
    lines = [
        "| workload | " + " | ".join(tools) + " | vrem-cli against the fastest peer |",
        "|---|" + "---:|" * len(tools) + "---|",
    ]
    for key, title, _ in workloads:
        runs = results[key]
        shown = {tool: runs[column(tool)] for tool in tools if column(tool) in runs}
        medians = {t: statistics.median(r.seconds for r in shown[t]) for t in shown}
        cells = [median_cell(shown[tool]) if tool in shown else "n/a" for tool in tools]
        peers = {t: s for t, s in medians.items() if not t.startswith("vrem-cli")}
        fastest = min(peers, key=peers.get)
        ratio = peers[fastest] / medians["vrem-cli"]
        verdict = f"{ratio:.1f}x as fast as {fastest}" if ratio >= 1 else f"{1 / ratio:.1f}x slower than {fastest}"
        lines.append(f"| {title} | " + " | ".join(cells) + f" | {verdict} |")
    return lines


def thumbnail_row(first: str, tool: str, runs: list) -> str:
    seconds = sorted(r.seconds for r in runs)
    q1, _, q3 = statistics.quantiles(seconds, n=4) if len(seconds) > 1 else (seconds[0],) * 3
    failed = sum(1 for r in runs if r.code != 0 or r.files != 1)
    return (f"| {first}{tool} | {seconds_text(statistics.median(seconds))} | "
            f"{seconds_text(q1)}–{seconds_text(q3)} | {seconds_text(seconds[0])}–{seconds_text(seconds[-1])} | "
            f"{seconds_text(statistics.median(r.cpu for r in runs))} | "
            f"{bytes_text(max(r.peak_rss for r in runs))} | {failed} |")


def render(args, workloads: list, results: dict, thumbs: dict, floors: dict, load: tuple,
           kind_thumbs: dict = None) -> str:
    tools = ["vrem-cli", COMMANDS, "icotool", "wrestool", "convert", "Pillow"]
    lines = [
        f"{cores()} cores of {os.cpu_count()}; vrem-cli {describe_tree()}, icoutils {package_version('icoutils')}, "
        f"ImageMagick {package_version('imagemagick-6.q16')}, Pillow {package_version('python3-pil')}, "
        f"gdk-pixbuf {package_version('libgdk-pixbuf2.0-bin')}, eatmydata {package_version('eatmydata')}, "
        f"libdeflate {package_version('libdeflate0')}. Whole-process wall-clock time, median of "
        f"{args.runs} alternated runs (of {SMALL_RUNS} for the one call), fastest and slowest in "
        f"brackets; every peer on both cores, icotool -x and wrestool given many files a call. "
        f"Load average {load[0]:.1f} before, {load[1]:.1f} after.",
        "",
        "Durable: vrem-cli as it is (each output forced to disk), each peer followed by one `sync` "
        "in the same timed command:",
        "",
    ]
    lines += times_table(workloads, results, tools,
                         lambda tool: tool if tool.startswith("vrem-cli") else tool + SYNCED_SUFFIX)
    lines += [
        "",
        "Left in the page cache: vrem-cli under eatmydata (fsync, fdatasync and sync_file_range "
        "made no-ops), the peers as they are:",
        "",
    ]
    lines += times_table(workloads, results, tools,
                         lambda tool: tool + FSYNC_OFF_SUFFIX if tool.startswith("vrem-cli") else tool)

    lines += [
        "",
        "Output of the last run; CPU: median of the runs' user + system time, all their "
        "processes together; peak memory: the largest resident set of any one process of any run:",
        "",
        "| workload | tool | files | output | against convert | CPU | peak memory | failed runs |",
        "|---|---|---:|---:|---:|---:|---:|---:|",
    ]
    for key, title, _ in workloads:
        runs = results[key]
        reference = runs["convert"][-1].size if "convert" in runs else None
        for tool in runs:
            last = runs[tool][-1]
            against = f"{last.size / reference:.2f}" if reference else "n/a"
            cpu = statistics.median(r.cpu for r in runs[tool])
            failed = sum(1 for r in runs[tool] if r.code != 0)
            lines.append(f"| {title} | {tool} | {last.files} | {bytes_text(last.size)} | {against} | "
                         f"{seconds_text(cpu)} | {bytes_text(max(r.peak_rss for r in runs[tool]))} | {failed} |")

    lines += [
        "",
        f"Thumbnails: {thumbs['files']} of the icons at {THUMBNAIL_SIZE} px, a fresh process per file "
        f"with a file:// URI as a file manager runs it, the tools taking turns, {args.runs} passes; "
        f"'{COMMANDS}' is vrem-cli with VREM_CLI_NO_FAST_PATH=1, every run through its commands module. "
        "Time per file: median, quartiles, fastest and slowest; CPU: median per file:",
        "",
        "| thumbnailer | median | quartiles | fastest–slowest | CPU | peak memory | failed |",
        "|---|---:|---:|---:|---:|---:|---:|",
    ]
    for tool, runs in thumbs["runs"].items():
        lines.append(thumbnail_row("", tool, runs))
    if kind_thumbs:
        lines += [
            "",
            f"The thumbnailer's other kinds, one file each made by vrem-cli of the pictures (an animated "
            f"cursor of eight of 32 px, an X cursor of 24 to 64 px, an Apple icon of 16 to 256 px), "
            f"{KIND_RUNS} passes; gdk-pixbuf-thumbnailer fails on the kinds it has no loader for:",
            "",
            "| file: thumbnailer | median | quartiles | fastest–slowest | CPU | peak memory | failed |",
            "|---|---:|---:|---:|---:|---:|---:|",
        ]
        for kind, t in kind_thumbs.items():
            for tool, runs in t["runs"].items():
                lines.append(thumbnail_row(f"{kind}: ", tool, runs))

    if floors:
        medians = {key: statistics.median(r.seconds for r in results[key]["vrem-cli"])
                   for key in ("single", "decode")}
        off = {key: statistics.median(r.seconds for r in results[key]["vrem-cli" + FSYNC_OFF_SUFFIX])
               for key in ("single", "decode")}
        lines += [
            "",
            f"The floor, on {cores()} threads, median of {args.runs} runs: the sources read, "
            f"decoded by Qt to 8-bit RGBA, and written as PNG with libdeflate level 6 and the "
            f"'{FLOOR_FILTER}' filter on every row. Synced: the same PNG files written with an fsync "
            f"each. Pure I/O: the sources' bytes read and written again.",
            "",
            "| sources | read | decode | PNG encode | PNG write | floor (these four) | write, synced | "
            "pure I/O | PNG output | vrem-cli on them |",
            "|---|---:|---:|---:|---:|---:|---:|---:|---:|---|",
        ]
        for key, name, workload in (("png", "PNG", "single"), ("ico", ".ico", "decode")):
            stages = floors[key]
            total = sum(stages[s][0] for s in ("read", "decode", "encode", "write"))
            io = stages["read"][0] + stages["copy"][0]
            workload_title = next(title for k, title, _ in workloads if k == workload)
            lines.append(
                f"| {stages['files']} {name} ({bytes_text(stages['read'][1])}) | "
                f"{seconds_text(stages['read'][0])} | {seconds_text(stages['decode'][0])} | "
                f"{seconds_text(stages['encode'][0])} | {seconds_text(stages['write'][0])} | "
                f"{seconds_text(total)} | {seconds_text(stages['synced'][0])} | {seconds_text(io)} | "
                f"{bytes_text(stages['write'][1])} | {seconds_text(medians[workload])}, fsync off "
                f"{seconds_text(off[workload])} ({workload_title}) |")
    return "\n".join(lines) + "\n"


if __name__ == "__main__":
    main()
