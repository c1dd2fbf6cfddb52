#!/usr/bin/env python3
"""Draws the app's own mascot pictures: the default one per agent kind and
the gallery. Each is a soft jelly body on a transparent square with two dark
bead eyes (which the eye finder then lids). Run from this folder:

    python3 make_avatars.py

Plain Python (zlib only), so it runs anywhere the sources are.
"""

import math
import os
import struct
import zlib

SIDE = 256

# name: (shape, colour)
PICTURES = {
    "claude": ("blob", (0xD9, 0x77, 0x57)),
    "codex": ("squircle", (0xE4, 0xEC, 0xF6)),
    "gemini": ("pear", (0x6C, 0x8B, 0xFF)),
    "opencode": ("squircle", (0x4F, 0xD1, 0xB5)),
    "custom": ("blob", (0xF5, 0xB5, 0x44)),
    "maestro": ("pear", (0xE8, 0x64, 0x7A)),
    "galeria/nota": ("blob", (0x9B, 0x7B, 0xFF)),
    "galeria/metronomo": ("pear", (0xF0, 0x8A, 0x4B)),
    "galeria/mascara": ("squircle", (0x5C, 0xC8, 0xF0)),
    "galeria/holofote": ("blob", (0xF2, 0xD1, 0x4B)),
    "galeria/claquete": ("squircle", (0x8F, 0xD1, 0x6A)),
    "galeria/batuta": ("pear", (0xF0, 0x7B, 0xB8)),
}


def body_distance(shape, x, y):
    """Signed distance in pixels to the body's outline (negative inside)."""
    cx, cy = 128.0, 136.0
    if shape == "blob":
        rx, ry = 96.0, 86.0
        k = math.hypot((x - cx) / rx, (y - cy) / ry)
        return (k - 1.0) * min(rx, ry)
    if shape == "squircle":
        rx, ry = 92.0, 84.0
        k = (abs((x - cx) / rx) ** 4 + abs((y - cy) / ry) ** 4) ** 0.25
        return (k - 1.0) * min(rx, ry)
    # pear: a smooth union of a wide bottom and a smaller top
    a = math.hypot(x - cx, (y - (cy + 18)) / 0.86) - 88.0
    b = math.hypot(x - cx, y - (cy - 40)) - 62.0
    k = 24.0
    h = max(k - abs(a - b), 0.0) / k
    return min(a, b) - h * h * k * 0.25


def clamp(v, lo=0.0, hi=1.0):
    return lo if v < lo else hi if v > hi else v


def draw(shape, colour):
    rows = []
    eyes = [(98.0, 122.0), (158.0, 122.0)]
    eye_r = 11.0
    for j in range(SIDE):
        row = bytearray([0])
        for i in range(SIDE):
            x, y = i + 0.5, j + 0.5
            d = body_distance(shape, x, y)
            alpha = clamp(0.5 - d)
            if alpha <= 0:
                row += b"\0\0\0\0"
                continue
            # Lit from the top left, a little darker at the rim.
            light = 1.10 - 0.28 * (y / SIDE) - 0.08 * (x / SIDE)
            rim = 0.82 + 0.18 * clamp(-d / 18.0)
            r, g, b = (clamp(c / 255.0 * light * rim) for c in colour)
            # A soft glossy highlight.
            hx, hy = (x - 84.0) / 34.0, (y - 78.0) / 18.0
            gloss = clamp(1.0 - math.hypot(hx, hy)) * 0.45
            r, g, b = (c + (1.0 - c) * gloss for c in (r, g, b))
            # The eyes: dark beads with a small white gleam.
            for ex, ey in eyes:
                e = clamp(eye_r + 0.5 - math.hypot(x - ex, y - ey))
                if e > 0:
                    r, g, b = (c * (1 - e) + 0.07 * e for c in (r, g, b))
                    s = clamp(3.0 + 0.5 - math.hypot(x - (ex - 4), y - (ey - 4)))
                    r, g, b = (c * (1 - s) + s for c in (r, g, b))
            row += bytes(int(round(c * 255)) for c in (r, g, b)) + bytes([int(round(alpha * 255))])
        rows.append(bytes(row))
    return b"".join(rows)


def png(pixels):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", SIDE, SIDE, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(pixels, 9))
            + chunk(b"IEND", b""))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    for name, (shape, colour) in PICTURES.items():
        path = os.path.join(here, name + ".png")
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(png(draw(shape, colour)))
        print(path)


if __name__ == "__main__":
    main()
