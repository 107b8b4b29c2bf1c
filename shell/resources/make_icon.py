#!/usr/bin/env python3
"""Draws the program's icon ICON1: one 32 x 32 image in the 16 standard colours.

A clipboard with a sheet of text on it and an arrow across the sheet: text
going in and coming out changed. Run it to rewrite icon1.ico beside it:
    python3 shell/resources/make_icon.py
"""
import os
import struct

# The 16 standard colours, as (red, green, blue), by palette index.
PALETTE = [
    (0x00, 0x00, 0x00), (0x80, 0x00, 0x00), (0x00, 0x80, 0x00), (0x80, 0x80, 0x00),
    (0x00, 0x00, 0x80), (0x80, 0x00, 0x80), (0x00, 0x80, 0x80), (0xC0, 0xC0, 0xC0),
    (0x80, 0x80, 0x80), (0xFF, 0x00, 0x00), (0x00, 0xFF, 0x00), (0xFF, 0xFF, 0x00),
    (0x00, 0x00, 0xFF), (0xFF, 0x00, 0xFF), (0x00, 0xFF, 0xFF), (0xFF, 0xFF, 0xFF),
]
BLACK, OLIVE, GREY, SILVER, RED, BLUE, WHITE = 0, 3, 8, 7, 9, 12, 15
SIZE = 32
CLEAR = None  # transparent: the mask shows the screen through


def draw():
    grid = [[CLEAR] * SIZE for _ in range(SIZE)]

    def box(left, top, right, bottom, colour):
        for y in range(top, bottom + 1):
            for x in range(left, right + 1):
                grid[y][x] = colour

    def frame(left, top, right, bottom, fill, edge=BLACK):
        box(left, top, right, bottom, edge)
        box(left + 1, top + 1, right - 1, bottom - 1, fill)

    frame(4, 3, 27, 30, OLIVE)       # the board
    frame(8, 6, 23, 28, WHITE)       # the sheet
    frame(11, 1, 20, 5, SILVER)      # the clip
    box(14, 2, 17, 2, GREY)
    for y in (9, 11, 13, 22, 24, 26):  # lines of text
        box(10, y, 21 if y % 4 == 1 else 18, y, BLUE)
    # The arrow, pointing right across the middle of the sheet.
    box(9, 17, 18, 18, RED)
    for step in range(4):
        box(19 + step, 14 + step, 19 + step, 21 - step, RED)
    return grid


def ico(grid):
    # Colour bits, 4 per pixel, rows from the bottom up; then the mask, one bit
    # per pixel (1 is transparent), each row padded to 4 bytes.
    pixels = bytearray()
    mask = bytearray()
    for row in reversed(grid):
        for x in range(0, SIZE, 2):
            a, b = (c or 0 for c in row[x:x + 2])
            pixels.append(a << 4 | b)
        bits = 0
        for c in row:
            bits = bits << 1 | (c is CLEAR)
        mask += struct.pack(">I", bits)
    palette = b"".join(struct.pack("BBBB", b, g, r, 0) for r, g, b in PALETTE)
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE * 2, 1, 4, 0, len(pixels) + len(mask), 0, 0, 16, 0)
    image = header + palette + bytes(pixels) + bytes(mask)
    directory = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", SIZE, SIZE, 16, 0, 1, 4, len(image), 6 + 16)
    return directory + entry + image


def main():
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "icon1.ico")
    with open(out, "wb") as f:
        f.write(ico(draw()))


main()
