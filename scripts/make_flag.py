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


def deutsch(x, y):
    # Black, red and gold horizontal bands (7, 6 and 7 rows).
    if y < 7:
        return (0, 0, 0)
    if y < H - 7:
        return (221, 0, 0)
    return (255, 206, 0)


def francais(x, y):
    # Blue, white and red vertical bands (11, 10 and 11 columns).
    if x < 11:
        return (0, 35, 149)
    if x < W - 11:
        return (255, 255, 255)
    return (237, 41, 57)


def espanol(x, y):
    # Red, yellow and red bands, the yellow one twice as tall, with a tiny shield towards the hoist.
    red, yellow = (170, 21, 27), (241, 191, 0)
    if y < H // 4 or y >= H - H // 4:
        return red
    if 8 <= x <= 11 and 7 <= y <= 12:
        if y == 12 and x in (8, 11):
            return yellow  # rounded foot of the shield
        return red if (x < 10) == (y < 10) else (235, 230, 220)
    if x in (7, 12) and 8 <= y <= 12:
        return (150, 150, 150)  # the two pillars
    return yellow


def portugues(x, y):
    # Green and red split at two fifths, with a yellow ring and a small shield on the boundary.
    green, red, yellow, white = (0, 102, 0), (255, 0, 0), (255, 221, 0), (255, 255, 255)
    bx = W * 2 / 5
    dx, dy = x + 0.5 - bx, y + 0.5 - H / 2
    if abs(dx) <= 2 and -2.5 <= dy <= 2.5:
        return white if abs(dx) <= 1 and -1.5 <= dy <= 1.5 else red
    if 3.0 <= (dx * dx + dy * dy) ** 0.5 <= 4.6:
        return yellow
    return green if x + 0.5 < bx else red


FLAGS = {"English": english, "Deutsch": deutsch, "Français": francais, "Español": espanol,
         "Português": portugues}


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
