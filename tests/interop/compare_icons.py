#!/usr/bin/python3
"""Compares an icon or cursor with the copy an editor saved, as Pillow decodes them.

Usage: compare_icons.py ORIGINAL COPY [--alone] [--one-pixel]
       compare_icons.py --make-fixtures FOLDER
       compare_icons.py --pencil-target FILE...

Checks: the copy exists, is the same kind (icon or cursor), has the same sizes and the same
hotspots, and every image is pixel-identical with alpha (RGB only counts where alpha > 0).
--alone: the copy must be the only file in its folder (no NAME.ico beside a .cur, no leftovers).
--one-pixel: instead of identical pictures, exactly one pixel of exactly one image must differ.

--make-fixtures: writes the hand-made icons and cursor the round trip also checks.
--pencil-target: prints the first icon of several sizes whose every image is opaque and far from
  red around its middle, so a dot of the editor's first pencil colour (red) there changes a pixel
  whichever image is shown.

Prints detail lines, then one verdict line. Exit status: 0 pass, 1 fail.
"""
import io
import os
import struct
import sys

from PIL import Image, IcoImagePlugin  # noqa: F401  (registers the ICO decoder)

PNG_MAGIC = b"\x89PNG\r\n\x1a\n"


class Entry:
    def __init__(self, index, raw, data):
        (self.w, self.h, self.colours, _reserved, self.planes, self.bitcount,
         self.size, self.offset) = struct.unpack_from("<BBBBHHII", raw)
        self.index = index
        self.data = data
        self.png = data[:8] == PNG_MAGIC
        # The directory's one-byte width and height (0 for 256) name the size; past 256 and where
        # the directory says 0 but the image is smaller, the image's own header tells.
        self.dim = (self.w or 256, self.h or 256)
        own = None
        if self.png and len(data) >= 24:
            own = struct.unpack(">II", data[16:24])
            self.depth = "png"
        elif len(data) >= 16:
            bw, bh, _planes, bits = struct.unpack_from("<iiHH", data, 4)
            own = (bw, abs(bh) // 2)
            self.depth = bits
        else:
            self.depth = "?"
        if own and min(own) > 0 and (self.w, self.h) == (0, 0):
            self.dim = own

    def label(self):
        return f"{self.dim[0]}x{self.dim[1]}@{self.depth}"

    def picture(self):
        """The entry as Pillow decodes it, RGBA, wrapped as a one-image icon.

        Wrapping makes cursors decode like icons (Pillow's cursor reader reads one image only)
        and gives Pillow the real bit count: in a cursor's directory that field is a hotspot.
        """
        bits = 32 if self.png else self.depth
        head = struct.pack("<HHH", 0, 1, 1) + struct.pack(
            "<BBBBHHII", self.w, self.h, self.colours, 0, 1,
            bits if isinstance(bits, int) else 0, len(self.data), 22)
        im = Image.open(io.BytesIO(head + self.data))
        im.load()
        return im.convert("RGBA")


def read_icon(path):
    with open(path, "rb") as f:
        blob = f.read()
    if len(blob) < 6:
        raise ValueError("shorter than a header")
    reserved, kind, count = struct.unpack_from("<HHH", blob)
    if reserved != 0 or kind not in (1, 2):
        raise ValueError(f"not an icon or cursor header (reserved {reserved}, type {kind})")
    entries = []
    for i in range(count):
        raw = blob[6 + 16 * i: 22 + 16 * i]
        if len(raw) < 16:
            raise ValueError(f"directory cut short at entry {i}")
        size, offset = struct.unpack_from("<II", raw, 8)
        entries.append(Entry(i, raw, blob[offset: offset + size]))
    return blob, kind, entries


def pair_entries(orig, copy):
    """Pairs each original image with the copy's image of the same size (and depth, if one has it).

    Returns (pairs, unmatched originals, unmatched copies). Order in the file does not matter.
    """
    left = list(copy)
    pairs, lost = [], []
    for want_depth in (True, False):
        rest = []
        for e in orig:
            match = next((c for c in left if c.dim == e.dim
                          and (not want_depth or c.depth == e.depth)), None)
            if match is None:
                rest.append(e)
            else:
                left.remove(match)
                pairs.append((e, match))
        orig = rest
    lost = orig
    pairs.sort(key=lambda p: p[0].index)
    return pairs, lost, left


def differing_pixels(a, b):
    """Pixels that differ: alpha anywhere, RGB only where alpha > 0. None if the sizes differ."""
    if a.size != b.size:
        return None
    n = 0
    for pa, pb in zip(a.getdata(), b.getdata()):
        if pa[3] != pb[3] or (pa[3] > 0 and pa[:3] != pb[:3]):
            n += 1
    return n


def first_difference(a, b):
    w = a.size[0]
    for i, (pa, pb) in enumerate(zip(a.getdata(), b.getdata())):
        if pa[3] != pb[3] or (pa[3] > 0 and pa[:3] != pb[:3]):
            return f"({i % w},{i // w}) {pa} -> {pb}"
    return ""


def compare(orig_path, copy_path, alone, one_pixel):
    """Returns (ok, verdict, details)."""
    details, problems = [], []
    if not os.path.isfile(copy_path):
        return False, "copy missing", details
    if alone:
        folder = os.path.dirname(os.path.abspath(copy_path))
        others = sorted(set(os.listdir(folder)) - {os.path.basename(copy_path)})
        if others:
            problems.append("extra files")
            details.append("files beside the copy: " + ", ".join(others))

    o_blob, o_kind, o_entries = read_icon(orig_path)
    try:
        c_blob, c_kind, c_entries = read_icon(copy_path)
    except ValueError as e:
        return False, f"copy unreadable: {e}", details
    if o_blob == c_blob and not problems:
        if one_pixel:
            return False, "byte-identical: no pixel changed", details
        return True, "byte-identical", details

    kinds = {1: "icon", 2: "cursor"}
    if o_kind != c_kind:
        problems.append("kind")
        details.append(f"kind: {kinds[o_kind]} -> {kinds[c_kind]}")

    o_sizes = sorted(e.dim for e in o_entries)
    c_sizes = sorted(e.dim for e in c_entries)
    if o_sizes != c_sizes:
        problems.append("sizes")
        details.append(f"sizes: {fmt_sizes(o_sizes)} -> {fmt_sizes(c_sizes)}")

    pairs, lost, added = pair_entries(o_entries, c_entries)
    for e in lost:
        details.append(f"image {e.label()} (entry {e.index}) has no match in the copy")
    for c in added:
        details.append(f"image {c.label()} (entry {c.index}) of the copy is new")

    changed_images = []
    total_pixels = 0
    for e, c in pairs:
        if e.depth != c.depth:
            details.append(f"note: {e.label()} saved at depth {c.depth}")
        if o_kind == 2 and c_kind == 2 and (e.planes, e.bitcount) != (c.planes, c.bitcount):
            if "hotspots" not in problems:
                problems.append("hotspots")
            details.append(f"hotspot of {e.label()}: ({e.planes},{e.bitcount}) -> "
                           f"({c.planes},{c.bitcount})")
        try:
            a = e.picture()
        except Exception as ex:  # the original itself: nothing to hold the copy to
            details.append(f"image {e.label()}: Pillow cannot decode the original ({ex}); skipped")
            continue
        try:
            b = c.picture()
        except Exception as ex:
            problems.append("pixels")
            details.append(f"image {c.label()}: Pillow cannot decode the copy ({ex})")
            continue
        n = differing_pixels(a, b)
        if n is None:
            problems.append("pixels")
            details.append(f"image {e.label()}: decoded size {a.size} -> {b.size}")
        elif n:
            changed_images.append((e, n))
            total_pixels += n
            details.append(f"image {e.label()}: {n} of {a.size[0] * a.size[1]} pixels differ, "
                           f"first {first_difference(a, b)}")

    if one_pixel:
        if len(changed_images) != 1 or total_pixels != 1:
            problems.append("not one pixel")
            details.append(f"expected 1 changed pixel in 1 image, found {total_pixels} "
                           f"in {len(changed_images)}")
    elif changed_images:
        problems.append("pixels")

    seen = []
    problems = [p for p in problems if not (p in seen or seen.append(p))]
    if problems:
        return False, "DIFF: " + ", ".join(problems), details
    if one_pixel:
        return True, "one pixel changed", details
    return True, "same pictures", details


def fmt_sizes(sizes):
    return " ".join(f"{w}x{h}" for w, h in sizes) or "(none)"


def bmp_entry(pixels, w, h, bpp, palette=None):
    """A BMP-in-icon image: header with doubled height, palette, bottom-up XOR rows, AND mask.

    pixels: rows of palette indices (bpp <= 8) or of (r, g, b, a) (bpp 32). At 8 bits or fewer
    every pixel is opaque; at 32 the mask marks the pixels of alpha 0.
    """
    xor_stride = (w * bpp + 31) // 32 * 4
    and_stride = (w + 31) // 32 * 4
    xor, mask = bytearray(), bytearray()
    for y in reversed(range(h)):
        row, bits = bytearray(xor_stride), bytearray(and_stride)
        for x in range(w):
            p = pixels[y][x]
            if bpp == 32:
                r, g, b, a = p
                row[4 * x: 4 * x + 4] = bytes((b, g, r, a))
                if a == 0:
                    bits[x // 8] |= 0x80 >> (x % 8)
            else:
                per_byte = 8 // bpp
                shift = (per_byte - 1 - x % per_byte) * bpp
                row[x // per_byte] |= p << shift
        xor += row
        mask += bits
    colours = palette or []
    header = struct.pack("<IiiHHIIiiII", 40, w, 2 * h, 1, bpp, 0, len(xor) + len(mask),
                         0, 0, len(colours), 0)
    table = b"".join(bytes((b, g, r, 0)) for r, g, b in colours)
    return header + table + bytes(xor) + bytes(mask)


def icon_file(kind, images):
    """images: (w, h, bpp, palette size, data, hotspot or None)."""
    out = struct.pack("<HHH", 0, kind, len(images))
    offset = 6 + 16 * len(images)
    blobs = b""
    for w, h, bpp, ncol, data, hotspot in images:
        planes, bits = hotspot if hotspot else (1, bpp)
        out += struct.pack("<BBBBHHII", w % 256, h % 256, ncol % 256, 0, planes, bits,
                           len(data), offset)
        offset += len(data)
        blobs += data
    return out + blobs


def soft_disc(w, h, colour):
    """A disc whose edge fades over two pixels, with a band of opaque RGB(197, 197, 197)."""
    cx, cy, radius = (w - 1) / 2, (h - 1) / 2, w / 2 - 3
    rows = []
    for y in range(h):
        row = []
        for x in range(w):
            d = ((x - cx) ** 2 + (y - cy) ** 2) ** 0.5
            a = max(0, min(255, round((radius - d) / 2 * 255)))
            if a == 255 and abs(y - cy) < 2:
                row.append((197, 197, 197, 255))
            else:
                r, g, b = colour
                row.append(((r + 7 * x) % 256, (g + 5 * y) % 256, b, a) if a else (0, 0, 0, 0))
        rows.append(row)
    return rows


def make_fixtures(folder):
    os.makedirs(folder, exist_ok=True)

    def write(name, blob):
        with open(os.path.join(folder, name), "wb") as f:
            f.write(blob)

    write("soft-alpha-48.ico", icon_file(1, [
        (48, 48, 32, 0, bmp_entry(soft_disc(48, 48, (30, 120, 220)), 48, 48, 32), None)]))

    yellow_blue = [(255, 255, 0), (0, 0, 128)]
    checks = [[(x // 4 + y // 4) % 2 for x in range(32)] for y in range(32)]
    write("palette-1bit-32.ico", icon_file(1, [
        (32, 32, 1, 2, bmp_entry(checks, 32, 32, 1, yellow_blue), None)]))

    # Palettes that are not the standard ones: a writer that swaps in its own shows.
    pal16 = [(17 * i, 255 - 13 * i, (97 * i) % 256) for i in range(16)]
    px16 = [[(x + 2 * y) % 16 for x in range(16)] for y in range(16)]
    pal256 = [((i * 37) % 256, (i * 91) % 256, (255 - i) % 256) for i in range(256)]
    px256 = [[(x * 8 + y) % 256 for x in range(32)] for y in range(32)]
    write("family-4-8-32bit.ico", icon_file(1, [
        (16, 16, 4, 16, bmp_entry(px16, 16, 16, 4, pal16), None),
        (32, 32, 8, 0, bmp_entry(px256, 32, 32, 8, pal256), None),
        (48, 48, 32, 0, bmp_entry(soft_disc(48, 48, (200, 40, 60)), 48, 48, 32), None)]))

    write("two-size-hotspots.cur", icon_file(2, [
        (32, 32, 32, 0, bmp_entry(soft_disc(32, 32, (10, 180, 90)), 32, 32, 32), (3, 5)),
        (48, 48, 32, 0, bmp_entry(soft_disc(48, 48, (10, 180, 90)), 48, 48, 32), (20, 30))]))


def pencil_target(paths):
    for path in paths:
        try:
            _blob, kind, entries = read_icon(path)
            if kind != 1 or len({e.dim for e in entries}) < 2:
                continue
            pictures = [e.picture() for e in entries]
        except Exception:
            continue
        if all(far_from_red_middle(im) for im in pictures):
            return path
    return None


def far_from_red_middle(im):
    w, h = im.size
    for y in range(h // 2 - 2, h // 2 + 3):
        for x in range(w // 2 - 2, w // 2 + 3):
            r, g, b, a = im.getpixel((x, y))
            if a != 255 or (255 - r) + g + b < 150:
                return False
    return True


def main(argv):
    if len(argv) == 2 and argv[0] == "--make-fixtures":
        make_fixtures(argv[1])
        return 0
    if argv and argv[0] == "--pencil-target":
        target = pencil_target(argv[1:])
        if target:
            print(target)
        return 0
    args = [a for a in argv if not a.startswith("--")]
    flags = {a for a in argv if a.startswith("--")}
    if len(args) != 2 or flags - {"--alone", "--one-pixel"}:
        print(__doc__, file=sys.stderr)
        return 2
    try:
        ok, verdict, details = compare(args[0], args[1], "--alone" in flags, "--one-pixel" in flags)
    except ValueError as e:
        ok, verdict, details = False, f"original unreadable: {e}", []
    for line in details:
        print("  " + line)
    print(verdict)
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
