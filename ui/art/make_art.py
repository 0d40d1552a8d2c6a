#!/usr/bin/env python3
"""Draws the window's picture and the application icon.

Image1.bmp: 153 x 137, 24 bits per pixel, uncompressed: a hill of scattered
points seen from above at an angle, coloured by height.
quarnel.png: 32 x 32, 16-colour palette: a small point cloud on a grid.

Run from anywhere; writes next to this script. The output is deterministic.
"""
import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


def lcg(seed):
    state = seed
    while True:
        state = (state * 1103515245 + 12345) & 0x7FFFFFFF
        yield state / 0x7FFFFFFF


def height(x, y):
    return (math.exp(-((x - 0.35) ** 2 + (y - 0.4) ** 2) * 9) * 0.9
            + math.exp(-((x - 0.72) ** 2 + (y - 0.65) ** 2) * 14) * 0.6)


def ramp(t):
    """Blue through white to red, for t in [0, 1]."""
    cold, mid, hot = (59, 76, 192), (221, 221, 221), (180, 4, 38)
    a, b, u = (cold, mid, t * 2) if t < 0.5 else (mid, hot, t * 2 - 1)
    return tuple(round(p + (q - p) * u) for p, q in zip(a, b))


def picture(width=153, height_px=137):
    rows = [[(40 + y // 6, 44 + y // 5, 64 + y // 3) for _ in range(width)] for y in range(height_px)]
    rnd = lcg(20240611)
    points = []
    for _ in range(2600):
        x, y = next(rnd), next(rnd)
        points.append((x, y, height(x, y)))
    points.sort(key=lambda p: p[1])  # far rows first
    for x, y, z in points:
        sx = 12 + x * 110 + y * 22
        sy = 120 - y * 55 - z * 70
        px, py = int(sx), int(sy)
        if 0 <= px < width - 1 and 0 <= py < height_px - 1:
            c = ramp(min(z / 0.9, 1.0))
            rows[py][px] = c
            rows[py][px + 1] = c
    return rows


def write_bmp(path, rows):
    h, w = len(rows), len(rows[0])
    stride = (w * 3 + 3) & ~3
    pixels = bytearray()
    for row in reversed(rows):  # bottom-up
        line = bytearray()
        for r, g, b in row:
            line += bytes((b, g, r))
        pixels += line + bytes(stride - len(line))
    header = struct.pack('<2sIHHI', b'BM', 54 + len(pixels), 0, 0, 54)
    info = struct.pack('<IiiHHIIiiII', 40, w, h, 1, 24, 0, len(pixels), 3780, 3780, 0, 0)
    with open(path, 'wb') as f:
        f.write(header + info + pixels)


# The 16 colours of the classic VGA palette.
VGA = [(0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128), (0, 128, 128),
       (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0), (0, 0, 255),
       (255, 0, 255), (0, 255, 255), (255, 255, 255)]


def icon():
    px = [[15] * 32 for _ in range(32)]
    for i in range(32):  # frame
        px[0][i] = px[31][i] = px[i][0] = px[i][31] = 8
    for k in range(4, 29, 6):  # ground grid, light grey
        for i in range(3, 29):
            px[k][i] = px[i][k] = 7
    rnd = lcg(7)
    for _ in range(70):
        x, y = next(rnd), next(rnd)
        z = height(x, y)
        col = 12 if z < 0.15 else 10 if z < 0.35 else 11 if z < 0.55 else 9
        cx, cy = 3 + int(x * 25), 28 - int(y * 12 + z * 16)
        if 1 <= cx < 30 and 1 <= cy < 30:
            px[cy][cx] = col
            px[cy][cx + 1] = col
    return px


def write_png16(path, px):
    h, w = len(px), len(px[0])
    raw = bytearray()
    for row in px:
        raw.append(0)
        for i in range(0, w, 2):
            raw.append((row[i] << 4) | row[i + 1])

    def chunk(kind, data):
        return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data))

    png = b'\x89PNG\r\n\x1a\n'
    png += chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 4, 3, 0, 0, 0))
    png += chunk(b'PLTE', bytes(c for rgb in VGA for c in rgb))
    png += chunk(b'IDAT', zlib.compress(bytes(raw), 9))
    png += chunk(b'IEND', b'')
    with open(path, 'wb') as f:
        f.write(png)


if __name__ == '__main__':
    write_bmp(os.path.join(HERE, 'Image1.bmp'), picture())
    write_png16(os.path.join(HERE, 'quarnel.png'), icon())
