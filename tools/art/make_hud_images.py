#!/usr/bin/env python3
# Draws the HUD's small images into assets/images: the unzoomed crosshair (a centre dot and four short
# ticks with a dark outline, readable on sky and on walls) and the hit marker (an X of four diagonal
# strokes with a gap at the centre). White artwork: the scene's Image colour tints it.
# Run: python3 tools/art/make_hud_images.py
import math, os, struct, sys, zlib


def png(path, width, height, pixels):
    """pixels: rows of (r, g, b, a) tuples, top row first."""
    raw = bytearray()
    for row in pixels:
        raw.append(0)
        for r, g, b, a in row:
            raw += bytes((r, g, b, a))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(bytes(raw), 9)))
        f.write(chunk(b"IEND", b""))


def segment_distance(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - (ax + t * dx), py - (ay + t * dy))


def draw(size, segments, dots, half_width, outline):
    """White strokes with a dark outline; coverage by distance gives soft edges."""
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            px, py = x + 0.5, y + 0.5
            d = min([segment_distance(px, py, *s) for s in segments] +
                    [math.hypot(px - cx, py - cy) - r for cx, cy, r in dots] + [1e9])
            white = max(0.0, min(1.0, half_width + 0.5 - d))
            dark = max(0.0, min(1.0, half_width + outline + 0.5 - d))
            alpha = max(white, dark * 0.6)
            level = int(255 * white / alpha) if alpha > 0 else 0
            row.append((level, level, level, int(255 * alpha)))
        rows.append(row)
    return rows


def crosshair():
    s, c = 64, 32
    ticks = [(c, c - 26, c, c - 10), (c, c + 10, c, c + 26), (c - 26, c, c - 10, c), (c + 10, c, c + 26, c)]
    return s, draw(s, ticks, [(c, c, 1.5)], 1.5, 1.5)


def hit_marker():
    s, c = 64, 32
    arms = []
    for sx, sy in ((1, 1), (1, -1), (-1, 1), (-1, -1)):
        arms.append((c + sx * 9, c + sy * 9, c + sx * 24, c + sy * 24))
    return s, draw(s, arms, [], 2.5, 1.5)


def main(argv):
    here = os.path.dirname(os.path.abspath(__file__))
    folder = argv[1] if len(argv) > 1 else os.path.join(here, "..", "..", "assets", "images")
    os.makedirs(folder, exist_ok=True)
    for name, make in (("crosshair", crosshair), ("hit_marker", hit_marker)):
        size, pixels = make()
        path = os.path.join(folder, name + ".png")
        png(path, size, size, pixels)
        print(f"{name}.png  {os.path.getsize(path)} bytes")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
