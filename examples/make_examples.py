#!/usr/bin/env python3
"""Makes the two sample images of examples/: a photo-like landscape (smooth gradients, soft
edges, grain) and a flat-colour drawing (a few shapes in six colours). Pure Python, no
packages: the PNG files are written with zlib. Deterministic: the same bytes on every run."""
import math
import os
import struct
import zlib


def write_png(path, width, height, rows):
    """rows: list of bytes objects, each width * 3 bytes of red, green, blue."""
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))
    raw = b"".join(b"\x00" + row for row in rows)
    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as out:
        out.write(png)


def clamp(v):
    return 0 if v < 0 else 255 if v > 255 else int(v)


def smoothstep(edge0, edge1, x):
    t = min(1.0, max(0.0, (x - edge0) / (edge1 - edge0)))
    return t * t * (3 - 2 * t)


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


def photo(width, height):
    seed = 12345
    rows = []
    for y in range(height):
        row = bytearray()
        for x in range(width):
            u, v = x / width, y / height
            colour = mix((70, 130, 210), (200, 225, 245), v / 0.6)           # sky
            sun = math.hypot(u - 0.75, v - 0.22)
            colour = mix(colour, (255, 240, 170), 1 - smoothstep(0.06, 0.09, sun))
            hill = 0.55 + 0.06 * math.sin(u * 7.0) + 0.03 * math.sin(u * 17.0 + 1.0)
            colour = mix(colour, (60, 120, 50), smoothstep(hill - 0.01, hill + 0.01, v))
            near = 0.78 + 0.05 * math.sin(u * 4.0 + 2.0)
            colour = mix(colour, (120, 90, 40), smoothstep(near - 0.015, near + 0.015, v))
            trunk = abs(u - 0.25) < 0.015 and 0.45 < v < 0.7
            crown = math.hypot((u - 0.25) * 1.3, v - 0.42)
            colour = mix(colour, (30, 80, 30), 1 - smoothstep(0.08, 0.1, crown))
            if trunk:
                colour = (80, 55, 30)
            seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
            grain = (seed >> 16) % 17 - 8
            shade = 0.85 + 0.15 * math.cos(u * 3.0)
            row += bytes(clamp(c * shade + grain) for c in colour)
        rows.append(bytes(row))
    return rows


def drawing(width, height):
    background, red, blue, yellow, green, black = (
        (250, 250, 245), (220, 40, 40), (40, 70, 200), (245, 200, 30), (40, 160, 80), (20, 20, 20))
    rows = []
    for y in range(height):
        row = bytearray()
        for x in range(width):
            colour = background
            if 40 <= x < 200 and 40 <= y < 160:
                colour = blue
                if 80 <= x < 160 and 70 <= y < 130:
                    colour = yellow                                # a hole in the blue square
            if math.hypot(x - 290, y - 110) < 70:
                colour = red
                if math.hypot(x - 290, y - 110) < 25:
                    colour = background
            if y >= 180 and abs(x - 120) <= (y - 180) * 0.8 and y < 280:
                colour = green
            if 230 <= x < 370 and 220 <= y < 235:
                colour = black
            row += bytes(colour)
        rows.append(bytes(row))
    return rows


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    write_png(os.path.join(here, "photo.png"), 480, 360, photo(480, 360))
    write_png(os.path.join(here, "drawing.png"), 400, 300, drawing(400, 300))


if __name__ == "__main__":
    main()
