#!/usr/bin/env python3
"""Draws the desktop icon: a scalable quarnel.svg and PNGs of 16 to 256
pixels rendered from the same shapes (icons/NxN/quarnel.png), for the icon
theme; and the Windows program's icon, one 32 x 32 image in the 16 standard
colours (icons/quarnel.ico). A small point cloud over a ground grid on a rounded tile.

Plain Python, no graphics library: the shapes are few and simple enough to
rasterise here with 4 x 4 samples per pixel. Run from anywhere; writes next
to this script. The output is deterministic.
"""
import os
import struct
import zlib

from make_art import height, lcg, ramp

HERE = os.path.dirname(os.path.abspath(__file__))
SIZES = (16, 24, 32, 48, 64, 128, 256)
VIEW = 64  # the SVG's user units per side
SAMPLES = 4


def shapes():
    """('rrect', x, y, w, h, r, colour) / ('rect', ...) / ('circle', cx, cy, r, colour), back to front."""
    out = [('rrect', 2, 2, 60, 60, 9, (52, 68, 92)),
           ('rrect', 4, 4, 56, 56, 7.5, (236, 241, 246))]
    for k in range(4):  # ground grid in perspective: four rows, four columns
        y = 34 + k * 7
        out.append(('rect', 10 + k * 1.5, y - 0.6, 44 - k * 3, 1.2, (176, 190, 206)))
    for k in range(4):
        x0 = 11 + k * 14
        out.append(('rect', x0 - 0.6, 34, 1.2, 21, (176, 190, 206)))
    rnd = lcg(7)
    points = []
    for _ in range(34):
        x, y = next(rnd), next(rnd)
        points.append((x, y, height(x, y)))
    points.sort(key=lambda p: p[1], reverse=True)  # far rows first
    for x, y, z in points:
        cx, cy = 12 + x * 40, 52 - y * 16 - z * 30
        out.append(('circle', round(cx, 2), round(cy, 2), 2.6, ramp(min(z / 0.9, 1.0))))
    return out


def hexcolour(c):
    return '#%02x%02x%02x' % c


def svg(items):
    body = []
    for s in items:
        if s[0] == 'rrect':
            _, x, y, w, h, r, c = s
            body.append(f'  <rect x="{x}" y="{y}" width="{w}" height="{h}" rx="{r}" fill="{hexcolour(c)}"/>')
        elif s[0] == 'rect':
            _, x, y, w, h, c = s
            body.append(f'  <rect x="{x:g}" y="{y:g}" width="{w:g}" height="{h:g}" fill="{hexcolour(c)}"/>')
        else:
            _, cx, cy, r, c = s
            body.append(f'  <circle cx="{cx:g}" cy="{cy:g}" r="{r:g}" fill="{hexcolour(c)}"/>')
    return ('<?xml version="1.0" encoding="UTF-8"?>\n'
            f'<svg xmlns="http://www.w3.org/2000/svg" width="{VIEW}" height="{VIEW}" viewBox="0 0 {VIEW} {VIEW}">\n'
            + '\n'.join(body) + '\n</svg>\n')


def inside(s, px, py):
    kind = s[0]
    if kind == 'rect':
        _, x, y, w, h, _ = s
        return x <= px < x + w and y <= py < y + h
    if kind == 'circle':
        _, cx, cy, r, _ = s
        return (px - cx) ** 2 + (py - cy) ** 2 <= r * r
    _, x, y, w, h, r, _ = s
    if not (x <= px < x + w and y <= py < y + h):
        return False
    qx = min(max(px, x + r), x + w - r)
    qy = min(max(py, y + r), y + h - r)
    return (px - qx) ** 2 + (py - qy) ** 2 <= r * r


def bounds(s):
    if s[0] == 'circle':
        _, cx, cy, r, _ = s
        return cx - r, cy - r, cx + r, cy + r
    return s[1], s[2], s[1] + s[3], s[2] + s[4]


def render(items, size):
    scale = size / VIEW
    rgba = [[(0.0, 0.0, 0.0, 0.0)] * size for _ in range(size)]
    offsets = [(i + 0.5) / SAMPLES for i in range(SAMPLES)]
    for s in items:
        colour = s[-1]
        x0, y0, x1, y1 = bounds(s)
        for py in range(max(0, int(y0 * scale)), min(size, int(y1 * scale) + 1)):
            for px in range(max(0, int(x0 * scale)), min(size, int(x1 * scale) + 1)):
                hits = sum(inside(s, (px + ox) / scale, (py + oy) / scale) for oy in offsets for ox in offsets)
                if not hits:
                    continue
                a = hits / (SAMPLES * SAMPLES)
                r, g, b, da = rgba[py][px]
                out_a = a + da * (1 - a)
                mix = [(c / 255 * a + d * da * (1 - a)) / out_a for c, d in zip(colour, (r, g, b))]
                rgba[py][px] = (*mix, out_a)
    return rgba


def write_png(path, rgba):
    raw = bytearray()
    for row in rgba:
        raw.append(0)
        for r, g, b, a in row:
            raw += bytes(round(v * 255) for v in (r, g, b, a))

    def chunk(kind, data):
        return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data))

    size = len(rgba)
    png = b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', size, size, 8, 6, 0, 0, 0))
    png += chunk(b'IDAT', zlib.compress(bytes(raw), 9)) + chunk(b'IEND', b'')
    with open(path, 'wb') as f:
        f.write(png)


# The 16 colours of the standard Windows palette, in its order.
PALETTE16 = ((0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128),
             (0, 128, 128), (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0),
             (255, 255, 0), (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255))


def nearest16(r, g, b):
    return min(range(16), key=lambda i: sum((c - p) ** 2 for c, p in zip((r, g, b), PALETTE16[i])))


def write_ico(path, rgba):
    """One 4-bit image: each pixel's nearest palette colour, transparent
    where the shape covers less than half of it (the AND mask)."""
    size = len(rgba)
    xor = bytearray()
    mask = bytearray()
    mask_stride = ((size + 31) // 32) * 4
    for row in reversed(rgba):  # bottom-up, as in a bitmap
        nibbles = [nearest16(*(round(v * 255) for v in px[:3])) if px[3] >= 0.5 else 0 for px in row]
        xor += bytes((nibbles[i] << 4) | nibbles[i + 1] for i in range(0, size, 2))
        bits = bytearray(mask_stride)
        for x, px in enumerate(row):
            if px[3] < 0.5:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    palette = b''.join(bytes((b, g, r, 0)) for r, g, b in PALETTE16)
    header = struct.pack('<IiiHHIIiiII', 40, size, 2 * size, 1, 4, 0, len(xor) + len(mask), 0, 0, 16, 0)
    image = header + palette + bytes(xor) + bytes(mask)
    directory = struct.pack('<HHH', 0, 1, 1) + struct.pack('<BBBBHHII', size, size, 16, 0, 1, 4, len(image), 22)
    with open(path, 'wb') as f:
        f.write(directory + image)


if __name__ == '__main__':
    items = shapes()
    os.makedirs(os.path.join(HERE, 'icons'), exist_ok=True)
    with open(os.path.join(HERE, 'icons', 'quarnel.svg'), 'w') as f:
        f.write(svg(items))
    for n in SIZES:
        folder = os.path.join(HERE, 'icons', f'{n}x{n}')
        os.makedirs(folder, exist_ok=True)
        write_png(os.path.join(folder, 'quarnel.png'), render(items, n))
    write_ico(os.path.join(HERE, 'icons', 'quarnel.ico'), render(items, 32))
