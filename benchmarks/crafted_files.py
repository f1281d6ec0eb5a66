"""What small hostile files cost vrem-cli: wall time and peak memory (GNU time's maximum
resident set) of each command on each crafted file.

The files: an .ico of 1,000 entries pointing at one PNG of 1024 x 1024; an .ani of 1,000 such
frames; an .ico of 80 different PNGs of 1024 x 1024; a program whose icon group lists one
1024 x 1024 image 65,535 times; an icon whose PNG holds a text chunk claiming 1.2 GB.

Usage: crafted_files.py --cli PATH [--work DIR]
"""

import argparse
import io
import os
import re
import struct
import subprocess
import sys
import tempfile

from PIL import Image


def png(side, variant=0):
    image = Image.new("RGBA", (side, side), (40, 90, 200, 255))
    if variant:
        image.putpixel((variant % side, (variant // side) % side), (variant & 0xFF, 0, 0, 255))
    out = io.BytesIO()
    image.save(out, "PNG", optimize=True)
    return out.getvalue()


def bitmap32(side):
    mask_row = (side + 31) // 32 * 4
    header = struct.pack("<IiiHHIIiiII", 40, side, 2 * side, 1, 32, 0, 0, 0, 0, 0, 0)
    return header + b"\xc8\x00\x00\xff" * (side * side) + b"\x00" * (mask_row * side)


def icon_of(images, entries, cursor=False):
    head = struct.pack("<HHH", 0, 2 if cursor else 1, len(entries))
    offset = 6 + 16 * len(entries)
    offsets = []
    for image in images:
        offsets.append(offset)
        offset += len(image)
    table = b"".join(struct.pack("<BBBBHHII", 0, 0, 0, 0, 0 if cursor else 1, 0 if cursor else 32,
                                 len(images[i]), offsets[i]) for i in entries)
    return head + table + b"".join(images)


def ani_of(frames):
    body = b"fram"
    for f in frames:
        body += b"icon" + struct.pack("<I", len(f)) + f + (b"\x00" if len(f) % 2 else b"")
    anih = struct.pack("<9I", 36, len(frames), len(frames), 0, 0, 0, 0, 10, 1)
    riff = b"ACON" + b"anih" + struct.pack("<I", 36) + anih + b"LIST" + struct.pack("<I", len(body)) + body
    return b"RIFF" + struct.pack("<I", len(riff)) + riff


def pe_with_group(image, count):
    """A 32-bit PE with one section of resources: RT_ICON 1 and RT_GROUP_ICON 1 listing it `count` times."""
    group = struct.pack("<HHH", 0, 1, count) + struct.pack("<BBBBHHIH", 0, 0, 0, 0, 1, 32, len(image), 1) * count
    # Directories: root (2 types), two name directories, two language directories, two data entries.
    root, types_end = 0, 16 + 8 * 2
    name_dirs = [types_end, types_end + 24]
    lang_dirs = [types_end + 48, types_end + 72]
    entries = [types_end + 96, types_end + 112]
    data_start = types_end + 128
    datas = [data_start, data_start + len(image) + (len(image) % 4 and 4 - len(image) % 4)]
    rva, raw = 0x1000, 0x200
    rsrc = bytearray(datas[1] + len(group))
    struct.pack_into("<HH", rsrc, 12, 0, 2)
    for i, (type_id, payload) in enumerate(((3, image), (14, group))):
        struct.pack_into("<II", rsrc, 16 + 8 * i, type_id, 0x80000000 | name_dirs[i])
        struct.pack_into("<HH", rsrc, name_dirs[i] + 12, 0, 1)
        struct.pack_into("<II", rsrc, name_dirs[i] + 16, 1, 0x80000000 | lang_dirs[i])
        struct.pack_into("<HH", rsrc, lang_dirs[i] + 12, 0, 1)
        struct.pack_into("<II", rsrc, lang_dirs[i] + 16, 1033, entries[i])
        struct.pack_into("<II", rsrc, entries[i], rva + datas[i], len(payload))
        rsrc[datas[i]:datas[i] + len(payload)] = payload
    size = len(rsrc)
    pe = bytearray(raw)
    pe[0:2] = b"MZ"
    struct.pack_into("<I", pe, 0x3C, 0x40)
    pe[0x40:0x44] = b"PE\0\0"
    struct.pack_into("<HHIIIHH", pe, 0x44, 0x14C, 1, 0, 0, 0, 224, 0x2102)
    opt = 0x58
    struct.pack_into("<H", pe, opt, 0x10B)
    struct.pack_into("<I", pe, opt + 92, 16)
    struct.pack_into("<II", pe, opt + 96 + 8 * 2, rva, size)
    section = opt + 224
    pe[section:section + 8] = b".rsrc\0\0\0"
    struct.pack_into("<IIII", pe, section + 8, size, rva, size, raw)
    return bytes(pe) + bytes(rsrc)


def claiming_png_icon():
    image = png(16)
    chunk = struct.pack(">I", 1200 * 1024 * 1024) + b"tEXt" + b"Comment\x00"
    return icon_of([image[:33] + chunk + image[33:]], [0])


def run(cli, args, work):
    result = subprocess.run(["/usr/bin/time", "-v", cli] + args, cwd=work, capture_output=True, text=True)
    wall = re.search(r"Elapsed \(wall clock\) time.*: (\S+)", result.stderr).group(1)
    peak = int(re.search(r"Maximum resident set size \(kbytes\): (\d+)", result.stderr).group(1))
    message = [l for l in result.stderr.splitlines() if l.startswith("vrem-cli:")]
    return result.returncode, wall, peak // 1024, message[0] if message else ""


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cli", required=True)
    parser.add_argument("--work")
    args = parser.parse_args()
    args.cli = os.path.abspath(args.cli)
    work = args.work or tempfile.mkdtemp(prefix="vrem-crafted-")
    os.makedirs(work, exist_ok=True)
    large = png(1024)
    files = {
        "repeated.ico": icon_of([large], [0] * 1000),
        "frames.ani": ani_of([icon_of([large], [0], cursor=True)] * 1000),
        "distinct.ico": icon_of([png(1024, i + 1) for i in range(80)], list(range(80))),
        "repeated.exe": pe_with_group(bitmap32(1024), 65535),
        "claiming.ico": claiming_png_icon(),
    }
    for name, data in files.items():
        with open(os.path.join(work, name), "wb") as f:
            f.write(data)
    commands = [
        ["info", "repeated.ico"], ["convert", "repeated.ico", "-o", "out.ico"],
        ["render", "repeated.ico", "-o", "out.png"],
        ["info", "frames.ani"], ["render", "frames.ani", "-i", "1000", "-o", "frame.png"],
        ["convert", "distinct.ico", "-o", "distinct.png"],
        ["extract", "repeated.exe", "-o", "groups"], ["info", "repeated.exe"],
        ["convert", "claiming.ico", "-o", "claiming.png"],
    ]
    print(f"{'command':48} {'size':>9} {'exit':>4} {'wall':>8} {'peak MiB':>8}  message")
    for c in commands:
        code, wall, peak, message = run(args.cli, c, work)
        size = os.path.getsize(os.path.join(work, c[1]))
        print(f"{' '.join(c):48} {size:>9} {code:>4} {wall:>8} {peak:>8}  {message[:70]}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
