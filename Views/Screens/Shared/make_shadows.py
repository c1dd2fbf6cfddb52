#!/usr/bin/env python3
"""Draws the soft shadows of the floating capsules and panels as pictures.

Each picture is the shape's shadow blurred once, with room around it for the
blur and the drop: a Gaussian blur of deviation 4.5 over 29 taps, dropped
6 px, black at the shape's fill opacity times 0.3 (slightly more, as the
blur's own rounding gave on screen). A BorderImage stretches its middle,
which is even, so any size of the shape uses the same picture and no shader
is made at run time. Python's standard library only; run it again after a
change and commit the pictures:

    python3 Views/Screens/Shared/make_shadows.py
"""

import math
import os
import struct
import zlib

MARGIN = 22  # the blur's reach (14) and the drop (6), with two to spare
DROP = 6
DEVIATION = 15 / 3.3333
TAPS = 14  # either side


def coverage(x, y, w, h, r):
    """How much of the pixel at (x, y) the rounded rectangle covers, 4x4 samples."""
    inside = 0
    for sy in range(4):
        for sx in range(4):
            px = x + (sx + 0.5) / 4
            py = y + (sy + 0.5) / 4
            cx = min(max(px, r), w - r)
            cy = min(max(py, r), h - r)
            if 0 <= px <= w and 0 <= py <= h and (px - cx) ** 2 + (py - cy) ** 2 <= r * r:
                inside += 1
    return inside / 16


def shadow(w, h, r, opacity):
    size_w, size_h = w + 2 * MARGIN, h + 2 * MARGIN
    alpha = [[coverage(x - MARGIN, y - MARGIN - DROP, w, h, r) for x in range(size_w)] for y in range(size_h)]
    kernel = [math.exp(-i * i / (2 * DEVIATION * DEVIATION)) for i in range(-TAPS, TAPS + 1)]
    total = sum(kernel)
    kernel = [k / total for k in kernel]

    def blur_rows(rows):
        out = []
        for row in rows:
            n = len(row)
            out.append([sum(kernel[i + TAPS] * row[x + i] for i in range(-TAPS, TAPS + 1) if 0 <= x + i < n)
                        for x in range(n)])
        return out

    def transpose(rows):
        return [list(col) for col in zip(*rows)]

    blurred = transpose(blur_rows(transpose(blur_rows(alpha))))
    return [[round(255 * opacity * a) for a in row] for row in blurred]


def write_png(path, rows):
    height, width = len(rows), len(rows[0])
    raw = b"".join(b"\x00" + bytes(v for a in row for v in (0, 0, 0, a)) for row in rows)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        f.write(chunk(b"IEND", b""))


if __name__ == "__main__":
    here = os.path.dirname(os.path.abspath(__file__))
    # The capsules (the steps' dock, the team's dock): 48 high, round ends, fill 0.92.
    write_png(os.path.join(here, "CapsuleShadow.png"), shadow(120, 48, 24, 0.3 * 0.92 * 1.05))
    # The expanded panels (the steps' track): corners of 22, fill 0.94.
    write_png(os.path.join(here, "PanelShadow.png"), shadow(110, 110, 22, 0.3 * 0.94 * 1.05))
