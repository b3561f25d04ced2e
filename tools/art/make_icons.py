#!/usr/bin/env python3
# Draws the UI's icons into assets/images as 64x64 PNG files (pure Python, no imaging library), white on
# transparent so an Image's colour tints them: icon_coin, icon_xp (a star), icon_lock, icon_gear,
# icon_pause, icon_sound (a speaker), icon_music (a note), icon_back (an arrow), icon_link (two chain
# links) and icon_point_right / icon_point_left (a tutorial box's tail). Each is a union of simple shapes
# given by their distance functions, sampled 4x4 per pixel so the edges are smooth; the same input always writes the same bytes.
# Run from anywhere: python3 tools/art/make_icons.py [OUTPUT_DIR]
import math, os, struct, sys, zlib

N = 64
SS = 4  # samples per pixel along each axis


def write_png(path, pixels):
    raw = b"".join(b"\x00" + bytes(pixels[y * N * 4:(y + 1) * N * 4]) for y in range(N))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", N, N, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


# --- shapes: functions of a point (x, y in 0..1, y down) that are True inside -----------------------------

def circle(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def ring(cx, cy, r0, r1):
    return lambda x, y: r0 * r0 <= (x - cx) ** 2 + (y - cy) ** 2 <= r1 * r1


def rect(x0, y0, x1, y1):
    return lambda x, y: x0 <= x <= x1 and y0 <= y <= y1


def rounded_rect(x0, y0, x1, y1, r):
    def inside(x, y):
        qx = max(x0 + r - x, 0, x - (x1 - r))
        qy = max(y0 + r - y, 0, y - (y1 - r))
        return x0 <= x <= x1 and y0 <= y <= y1 and qx * qx + qy * qy <= r * r
    return inside


def polygon(points):
    def inside(x, y):
        c = False
        n = len(points)
        for i in range(n):
            (x0, y0), (x1, y1) = points[i], points[(i + 1) % n]
            if (y0 > y) != (y1 > y) and x < (x1 - x0) * (y - y0) / (y1 - y0) + x0:
                c = not c
        return c
    return inside


def capsule(ax, ay, bx, by, r):
    def inside(x, y):
        dx, dy = bx - ax, by - ay
        t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
        px, py = ax + dx * t, ay + dy * t
        return (x - px) ** 2 + (y - py) ** 2 <= r * r
    return inside


def minus(a, b):
    return lambda x, y: a(x, y) and not b(x, y)


def union(*shapes):
    return lambda x, y: any(s(x, y) for s in shapes)


def render(shape):
    px = bytearray(N * N * 4)
    for j in range(N):
        for i in range(N):
            hits = 0
            for sj in range(SS):
                for si in range(SS):
                    if shape((i + (si + 0.5) / SS) / N, (j + (sj + 0.5) / SS) / N):
                        hits += 1
            k = (j * N + i) * 4
            px[k:k + 4] = bytes((255, 255, 255, round(255 * hits / (SS * SS))))
    return px


# --- the icons --------------------------------------------------------------------------------------------

def coin():
    # A disc with an inner rim and a raised bar.
    return union(minus(circle(0.5, 0.5, 0.44), ring(0.5, 0.5, 0.31, 0.35)), )


def star(cx=0.5, cy=0.53, r0=0.2, r1=0.46, points=5):
    pts = []
    for k in range(points * 2):
        r = r1 if k % 2 == 0 else r0
        a = -math.pi / 2 + k * math.pi / points
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return polygon(pts)


def lock():
    body = rounded_rect(0.18, 0.44, 0.82, 0.9, 0.08)
    shackle = minus(ring(0.5, 0.44, 0.17, 0.27), rect(0.0, 0.44, 1.0, 1.0))
    legs = union(rect(0.23, 0.42, 0.33, 0.48), rect(0.67, 0.42, 0.77, 0.48))
    keyhole = union(circle(0.5, 0.62, 0.07), rect(0.47, 0.62, 0.53, 0.78))
    return minus(union(body, shackle, legs), keyhole)


def gear():
    teeth = []
    for k in range(8):
        a = k * math.pi / 4
        c, s = math.cos(a), math.sin(a)
        w, r0, r1 = 0.08, 0.25, 0.46
        teeth.append(polygon([(0.5 + c * r0 - s * w, 0.5 + s * r0 + c * w), (0.5 + c * r1 - s * w, 0.5 + s * r1 + c * w),
                              (0.5 + c * r1 + s * w, 0.5 + s * r1 - c * w), (0.5 + c * r0 + s * w, 0.5 + s * r0 - c * w)]))
    return minus(union(circle(0.5, 0.5, 0.34), *teeth), circle(0.5, 0.5, 0.14))


def pause():
    return union(rounded_rect(0.24, 0.18, 0.42, 0.82, 0.04), rounded_rect(0.58, 0.18, 0.76, 0.82, 0.04))


def sound():
    speaker = polygon([(0.12, 0.38), (0.28, 0.38), (0.5, 0.18), (0.5, 0.82), (0.28, 0.62), (0.12, 0.62)])
    waves = minus(union(ring(0.5, 0.5, 0.17, 0.23), ring(0.5, 0.5, 0.31, 0.37)), rect(0.0, 0.0, 0.56, 1.0))
    cone = polygon([(0.5, 0.5), (1.0, 0.05), (1.0, 0.95)])
    return union(speaker, lambda x, y: waves(x, y) and cone(x, y))


def music():
    heads = union(polygon([(0.14, 0.78), (0.2, 0.68), (0.4, 0.66), (0.42, 0.76), (0.36, 0.86), (0.18, 0.88)]),
                  polygon([(0.54, 0.7), (0.6, 0.6), (0.8, 0.58), (0.82, 0.68), (0.76, 0.78), (0.58, 0.8)]))
    stems = union(rect(0.36, 0.2, 0.42, 0.76), rect(0.76, 0.12, 0.82, 0.68))
    beam = polygon([(0.36, 0.2), (0.82, 0.12), (0.82, 0.24), (0.36, 0.32)])
    return union(heads, stems, beam)


def back():
    head = polygon([(0.14, 0.5), (0.48, 0.18), (0.48, 0.38), (0.86, 0.38), (0.86, 0.62), (0.48, 0.62), (0.48, 0.82)])
    return head


def link():
    a = minus(capsule(0.22, 0.62, 0.52, 0.32, 0.17), capsule(0.22, 0.62, 0.52, 0.32, 0.08))
    b = minus(capsule(0.48, 0.68, 0.78, 0.38, 0.17), capsule(0.48, 0.68, 0.78, 0.38, 0.08))
    return union(a, b)


def point_right():
    # The tail of a tutorial box, pointing at the control beside it.
    return polygon([(0.0, 0.1), (1.0, 0.5), (0.0, 0.9)])


def point_left():
    return polygon([(1.0, 0.1), (0.0, 0.5), (1.0, 0.9)])


ICONS = [("icon_coin", coin), ("icon_xp", star), ("icon_lock", lock), ("icon_gear", gear), ("icon_pause", pause),
         ("icon_sound", sound), ("icon_music", music), ("icon_back", back), ("icon_link", link),
         ("icon_point_right", point_right), ("icon_point_left", point_left)]


def main(argv):
    out = argv[1] if len(argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets", "images")
    os.makedirs(out, exist_ok=True)
    for name, make in ICONS:
        write_png(os.path.join(out, name + ".png"), render(make()))
        print(name + ".png")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
