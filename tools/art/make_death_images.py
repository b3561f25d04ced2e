#!/usr/bin/env python3
# Draws the HUD's death overlays into assets/images as PNG files (pure Python, no imaging library):
#   CrackedGlass.png  the player's scope glass cracked by the killing shot: radial cracks from an impact
#                     point with rings of short cross cracks, on a faint frosting
#   BloodSplatter.png blood over the edges of the view, heaviest in the corners, with a few drips
# The images are stretched over the whole screen and tinted by the Image's colour.
# Run: python3 tools/art/make_death_images.py
import math, os, random, struct, zlib

W, H = 640, 360
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets", "images")

def write_png(path, pixels):
    raw = b"".join(b"\x00" + bytes(pixels[y * W * 4:(y + 1) * W * 4]) for y in range(H))
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", W, H, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)

def blend(px, x, y, rgb, a):
    if not (0 <= x < W and 0 <= y < H) or a <= 0:
        return
    i = (y * W + x) * 4
    old_a = px[i + 3] / 255.0
    out_a = a + old_a * (1 - a)
    for c in range(3):
        px[i + c] = int((rgb[c] * a + px[i + c] * old_a * (1 - a)) / out_a) if out_a > 0 else 0
    px[i + 3] = min(255, int(out_a * 255))

def line(px, x0, y0, x1, y1, rgb, a, width=1.0):
    steps = int(max(abs(x1 - x0), abs(y1 - y0)) * 2) + 1
    r = int(math.ceil(width))
    for s in range(steps + 1):
        t = s / steps
        x, y = x0 + (x1 - x0) * t, y0 + (y1 - y0) * t
        for dx in range(-r, r + 1):
            for dy in range(-r, r + 1):
                d = math.hypot(dx, dy)
                if d <= width:
                    blend(px, int(x + dx), int(y + dy), rgb, a * (1 - d / (width + 1)))

def cracked_glass():
    rnd = random.Random(7)
    px = bytearray(W * H * 4)
    cx, cy = W * 0.58, H * 0.42
    # A faint frosting, thicker near the impact.
    for y in range(H):
        for x in range(W):
            d = math.hypot(x - cx, y - cy) / W
            blend(px, x, y, (225, 235, 245), max(0.04, 0.35 - d * 0.9))
    glass = (240, 248, 255)
    rays = []
    for k in range(17):
        ang = k * 2 * math.pi / 17 + rnd.uniform(-0.15, 0.15)
        x, y, pts = cx, cy, [(cx, cy)]
        length = rnd.uniform(0.6, 1.2) * W
        for _ in range(14):
            ang += rnd.uniform(-0.18, 0.18)
            step = length / 14
            nx, ny = x + math.cos(ang) * step, y + math.sin(ang) * step
            line(px, x, y, nx, ny, glass, 0.85, 1.2)
            x, y = nx, ny
            pts.append((x, y))
            if rnd.random() < 0.25:  # a side crack
                a2 = ang + rnd.choice([-1, 1]) * rnd.uniform(0.4, 1.0)
                l2 = rnd.uniform(15, 50)
                line(px, x, y, x + math.cos(a2) * l2, y + math.sin(a2) * l2, glass, 0.6, 0.8)
        rays.append(pts)
    # Rings of cross cracks between neighbouring rays.
    for ring in (1, 2, 4, 6):
        for k in range(len(rays)):
            a, b = rays[k], rays[(k + 1) % len(rays)]
            if ring < len(a) and ring < len(b) and rnd.random() < 0.8:
                line(px, a[ring][0], a[ring][1], b[ring][0], b[ring][1], glass, 0.55, 0.8)
    # The bullet's hole.
    for y in range(int(cy) - 12, int(cy) + 13):
        for x in range(int(cx) - 12, int(cx) + 13):
            d = math.hypot(x - cx, y - cy)
            if d < 11:
                blend(px, x, y, (30, 32, 36) if d < 5 else glass, 0.95 if d < 5 else 0.7)
    return px

def blood_splatter():
    rnd = random.Random(11)
    px = bytearray(W * H * 4)
    red = (120, 4, 6)
    # A vignette of blood: the edges of the view, heaviest in the corners.
    for y in range(H):
        for x in range(W):
            r = math.hypot((x - W / 2) / (W / 2), (y - H / 2) / (H / 2))
            a = min(0.85, max(0.0, (r - 0.8) * 1.6))
            if a > 0:
                blend(px, x, y, red, a)
    # Splashes along the edges, with drips running down from the top ones.
    for _ in range(34):
        side = rnd.randrange(4)
        x = rnd.uniform(0, W) if side < 2 else (rnd.uniform(0, 60) if side == 2 else W - rnd.uniform(0, 60))
        y = (rnd.uniform(0, 50) if side == 0 else H - rnd.uniform(0, 50)) if side < 2 else rnd.uniform(0, H)
        r = rnd.uniform(8, 30)
        for yy in range(int(y - r), int(y + r) + 1):
            for xx in range(int(x - r), int(x + r) + 1):
                d = math.hypot(xx - x, yy - y) / r
                if d < 1:
                    blend(px, xx, yy, (140 + rnd.randrange(20), 6, 8), 0.9 * (1 - d ** 4))
        if side == 0 and rnd.random() < 0.6:
            length = rnd.uniform(30, 120)
            line(px, x, y, x + rnd.uniform(-3, 3), y + length, (130, 5, 7), 0.85, rnd.uniform(1.5, 3.5))
    return px

os.makedirs(OUT, exist_ok=True)
write_png(os.path.join(OUT, "CrackedGlass.png"), cracked_glass())
write_png(os.path.join(OUT, "BloodSplatter.png"), blood_splatter())
