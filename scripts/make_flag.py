#!/usr/bin/env python3
"""Writes a language's flag as a 24-bit 32 x 20 BMP. Usage: make_flag.py NAME OUT.bmp"""
import struct
import sys

W, H = 32, 20


def english(x, y):
    # A simplified Union Flag: blue field, white and red saltires, white and red cross.
    blue, white, red = (1, 33, 105), (255, 255, 255), (200, 16, 46)
    u, v = x / (W - 1), y / (H - 1)
    if abs(x - W / 2 + 0.5) <= 1.5 or abs(y - H / 2 + 0.5) <= 1.5:
        return red
    if abs(x - W / 2 + 0.5) <= 3 or abs(y - H / 2 + 0.5) <= 3:
        return white
    d1, d2 = abs(u - v), abs(u - (1 - v))
    if d1 < 0.045 or d2 < 0.045:
        return red
    if d1 < 0.11 or d2 < 0.11:
        return white
    return blue


FLAGS = {"English": english}


def write_bmp(path, pixel):
    row = (W * 3 + 3) & ~3
    data = bytearray()
    for y in range(H - 1, -1, -1):
        line = bytearray()
        for x in range(W):
            r, g, b = pixel(x, y)
            line += bytes((b, g, r))
        line += b"\0" * (row - len(line))
        data += line
    header = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, W, H, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(header + info + data)


if __name__ == "__main__":
    write_bmp(sys.argv[2], FLAGS[sys.argv[1]])
