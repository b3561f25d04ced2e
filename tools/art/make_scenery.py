#!/usr/bin/env python3
"""The scenery's props: street lamps, benches, café tables, market stalls, trees, hedges, crates, a van,
a watchtower, a fountain, and the box-fitted pieces the level dresser asks for (buildings, walls, ground).

    python3 tools/art/make_scenery.py     # assets/models/scenery/*.glb

Standard library only, deterministic: the same files every run."""
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from scenery_kit import Builder, Materials  # noqa: E402

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets", "models", "scenery")


def palette():
    m = Materials()
    m.add("iron", (0.16, 0.17, 0.18), "metal", 1.0)
    m.add("lantern", (1.0, 0.9, 0.65), emission=(1.0, 0.85, 0.55))
    m.add("wood", (0.45, 0.3, 0.18), "plaster", 0.5)
    m.add("wood_dark", (0.3, 0.2, 0.12))
    m.add("cloth_white", (0.95, 0.94, 0.9), "fabric", 0.6)
    m.add("bark", (0.32, 0.24, 0.17))
    m.add("leaves", (0.3, 0.45, 0.22), "foliage", 1.5)
    m.add("hedge", (0.24, 0.4, 0.2), "foliage", 0.7)
    m.add("stone", (0.8, 0.77, 0.7), "concrete", 1.5)
    m.add("water", (0.32, 0.52, 0.66))
    m.add("tyre", (0.08, 0.08, 0.08))
    m.add("paint_van", (0.4, 0.45, 0.52), "metal", 2.0)
    m.add("glass", (0.12, 0.16, 0.2))
    m.add("light_red", (0.9, 0.1, 0.05), emission=(0.5, 0.02, 0.0))
    m.add("concrete", (0.6, 0.6, 0.58), "concrete", 2.0)
    m.add("crate", (0.6, 0.45, 0.28), "plaster", 0.4)
    m.add("searchlight", (1.0, 0.95, 0.8), emission=(1.0, 0.95, 0.8))
    for name, color in (("awning_red", (0.75, 0.2, 0.15)), ("awning_blue", (0.2, 0.45, 0.7)),
                        ("awning_yellow", (0.85, 0.68, 0.1)), ("awning_green", (0.2, 0.55, 0.3))):
        m.add(name, color, "fabric", 0.8)
    return m


def lamp(m):
    b = Builder(m)
    b.cylinder("iron", (0, 0, 0), 0.3, 0.16, sides=8)
    b.cylinder("iron", (0, 0.3, 0), 4.5, 0.07, sides=6, top_radius=0.05)
    b.box("iron", (0, 4.85, 0.3), (0.06, 0.06, 0.6))
    b.cylinder("iron", (0, 4.55, 0.6), 0.12, 0.2, sides=6, top_radius=0.12)
    b.cylinder("lantern", (0, 4.25, 0.6), 0.3, 0.14, sides=6, top_radius=0.2, caps=False)
    b.cylinder("iron", (0, 4.67, 0.6), 0.15, 0.24, sides=6, top_radius=0.02)
    return b


def bench(m):
    b = Builder(m)
    for x in (-1.3, 1.3):
        b.box("iron", (x, 0.22, 0), (0.08, 0.44, 0.6))
        b.box("iron", (x, 0.65, -0.28), (0.08, 0.5, 0.06))
    for z in (-0.22, 0, 0.22):
        b.box("wood", (0, 0.46, z), (3.0, 0.05, 0.16))
    for y in (0.62, 0.8):
        b.box("wood", (0, y, -0.3), (3.0, 0.12, 0.04))
    return b


def cafe_table(m):
    b = Builder(m)
    b.cylinder("iron", (0, 0, 0), 0.05, 0.3, sides=8)
    b.cylinder("iron", (0, 0.05, 0), 0.68, 0.04, sides=6)
    b.cylinder("cloth_white", (0, 0.73, 0), 0.04, 0.55, sides=12)
    b.cylinder("iron", (0, 0.77, 0), 1.5, 0.025, sides=6)
    b.cylinder("cloth_white", (0, 2.2, 0), 0.4, 1.3, sides=8, top_radius=0.05, caps=False)
    for x, z in ((-0.85, 0), (0.85, 0)):
        b.box("wood_dark", (x, 0.45, z), (0.42, 0.05, 0.42))
        b.box("wood_dark", (x + (0.19 if x > 0 else -0.19), 0.72, z), (0.04, 0.5, 0.42))
        for dx in (-0.17, 0.17):
            for dz in (-0.17, 0.17):
                b.box("iron", (x + dx, 0.22, z + dz), (0.03, 0.45, 0.03))
    return b


def stall(m, awning):
    """8 m wide, 4 deep: a counter with goods, four posts and a striped awning sloping to the front."""
    b = Builder(m)
    b.box("wood", (0, 0.5, 0), (7.4, 1.0, 2.4))
    rng = random.Random(awning)
    for i in range(12):
        x = -3.3 + i * 0.6
        c = rng.choice(["awning_red", "awning_yellow", "awning_green", "crate"])
        b.box(c, (x, 1.12, rng.uniform(-0.6, 0.6)), (0.45, 0.22, 0.45))
    for x in (-3.9, 3.9):
        for z in (-1.8, 1.8):
            b.box("wood_dark", (x, 1.3, z), (0.15, 2.6, 0.15))
    for i in range(8):
        z0, z1 = -2.0 + i * 0.5, -1.5 + i * 0.5
        y0, y1 = 2.8 - 0.06 * i, 2.8 - 0.06 * (i + 1)
        b.quad(awning, (-4.1, y0, z0), (4.1, y0, z0), (4.1, y1, z1), (-4.1, y1, z1), outward=(0, 1, 0))
        b.quad(awning, (-4.1, y0 - 0.02, z0), (4.1, y0 - 0.02, z0), (4.1, y1 - 0.02, z1), (-4.1, y1 - 0.02, z1), outward=(0, -1, 0))
    b.box(awning, (0, 2.25, 2.0), (8.2, 0.35, 0.03), faces="zZ")
    return b


def tree(m, seed):
    b = Builder(m)
    rng = random.Random(seed)
    b.cylinder("bark", (0, 0, 0), 2.6, 0.22, sides=7, top_radius=0.14)
    for _ in range(5):
        c = (rng.uniform(-0.9, 0.9), rng.uniform(3.0, 4.4), rng.uniform(-0.9, 0.9))
        r = rng.uniform(1.1, 1.6)
        b.blob("leaves", c, (r, r * 0.85, r), segments=7, rings=4)
    return b


def hedge(m):
    """1 m cube of box hedge, to be scaled along its length (the leaves' texture is fine stretched)."""
    b = Builder(m)
    b.box("hedge", (0, 0.5, 0), (1.0, 1.0, 1.0), faces="xXzZY")
    return b


def crates(m):
    b = Builder(m)
    b.box("crate", (0, 0.4, 0), (1.2, 0.8, 1.2))
    b.box("crate", (0.1, 1.0, -0.1), (0.8, 0.4, 0.8))
    return b


def van(m):
    """5 x 2.2 x 2.2, centred like the box it dresses."""
    b = Builder(m)
    b.box("paint_van", (0, 0.15, 0), (4.9, 1.5, 2.1))
    b.box("paint_van", (-0.5, 0.5, 0), (3.8, 1.6, 2.1), top=None)
    b.box("glass", (1.42, 0.75, 0), (0.02, 0.55, 1.8), faces="X")
    b.box("glass", (1.0, 0.8, 0), (0.7, 0.5, 2.12), faces="zZ")
    for x in (-1.6, 1.6):
        for z in (-1.0, 1.0):
            b.cylinder("tyre", (x, -1.1, z), 0.001, 0.38, sides=10)
            b.box("tyre", (x, -0.72, z), (0.75, 0.75, 0.25))
    b.box("light_red", (-2.46, 0.3, 0.8), (0.02, 0.2, 0.25), faces="x")
    b.box("light_red", (-2.46, 0.3, -0.8), (0.02, 0.2, 0.25), faces="x")
    b.box("lantern", (2.46, 0.1, 0.75), (0.02, 0.18, 0.3), faces="X")
    b.box("lantern", (2.46, 0.1, -0.75), (0.02, 0.18, 0.3), faces="X")
    return b


def tower(m):
    """A watchtower on a 6 x 8 x 6 footprint, centred like its box: legs, a cabin, a roof, a searchlight."""
    b = Builder(m)
    b.box("concrete", (0, -2.0, 0), (6.0, 4.0, 6.0))
    for x in (-2.6, 2.6):
        for z in (-2.6, 2.6):
            b.box("iron", (x, 0.5, z), (0.25, 1.0, 0.25))
    b.box("concrete", (0, 1.05, 0), (6.3, 0.1, 6.3))
    b.box("iron", (0, 1.6, 3.1), (6.2, 0.08, 0.06))
    b.box("iron", (0, 1.6, -3.1), (6.2, 0.08, 0.06))
    b.box("iron", (3.1, 1.6, 0), (0.06, 0.08, 6.2))
    b.box("iron", (-3.1, 1.6, 0), (0.06, 0.08, 6.2))
    b.box("concrete", (0, 2.6, 0), (3.0, 0.3, 3.0))
    b.box("iron", (0, 3.8, 0), (6.6, 0.3, 6.6))
    b.box("searchlight", (0, 3.45, 3.0), (0.5, 0.4, 0.1), faces="Z")
    return b


def fountain(m):
    """6 x 1 x 6 basin with its column and water, centred like the basin's box."""
    b = Builder(m)
    b.box("stone", (0, 0, 2.8), (6.0, 1.0, 0.4))
    b.box("stone", (0, 0, -2.8), (6.0, 1.0, 0.4))
    b.box("stone", (2.8, 0, 0), (0.4, 1.0, 5.2))
    b.box("stone", (-2.8, 0, 0), (0.4, 1.0, 5.2))
    b.box("water", (0, 0.45, 0), (5.2, 0.05, 5.2), faces="Y")
    b.cylinder("stone", (0, -0.5, 0), 1.8, 0.35, sides=8, top_radius=0.25)
    b.cylinder("stone", (0, 1.3, 0), 0.2, 0.8, sides=10)
    b.cylinder("water", (0, 1.5, 0), 0.02, 0.7, sides=10)
    return b


def gate(m):
    """A barred gate 0.4 x 5.6 x 4 (centred), for the prison wall's opening."""
    b = Builder(m)
    b.box("iron", (0, 2.7, 0), (0.3, 0.3, 4.0))
    b.box("iron", (0, -2.7, 0), (0.3, 0.2, 4.0))
    for i in range(11):
        b.box("iron", (0, 0, -1.8 + i * 0.36), (0.08, 5.4, 0.08))
    return b


def fence(m, length=12.0):
    """An iron railing `length` metres along X, 1.1 m tall: posts every 2.4 m, two rails, bars between."""
    b = Builder(m)
    posts = int(round(length / 2.4))
    for i in range(posts + 1):
        x = -length / 2 + i * length / posts
        b.box("iron", (x, 0.6, 0), (0.08, 1.2, 0.08))
        b.box("iron", (x, 1.22, 0), (0.12, 0.05, 0.12))
    for y in (0.12, 1.02):
        b.box("iron", (0, y, 0), (length, 0.05, 0.04))
    bars = int(length / 0.15)
    for i in range(bars):
        x = -length / 2 + (i + 0.5) * length / bars
        b.box("iron", (x, 0.57, 0), (0.02, 0.9, 0.02), faces="xXzZ")
    return b


def props():
    m = palette()
    made = {"lamp": lamp(m), "bench": bench(m), "cafe_table": cafe_table(m), "hedge": hedge(m), "crates": crates(m),
            "van": van(m), "tower": tower(m), "fountain": fountain(m), "gate": gate(m), "fence": fence(m),
            "tree_a": tree(m, 1), "tree_b": tree(m, 2)}
    for colour in ("red", "blue", "yellow", "green"):
        made["stall_" + colour] = stall(m, "awning_" + colour)
    return made


def main():
    os.makedirs(OUT, exist_ok=True)
    total = 0
    for name, builder in sorted(props().items()):
        total += builder.write(os.path.join(OUT, name + ".glb"))
    print("scenery props: %d files, %d bytes" % (len(props()), total))


if __name__ == "__main__":
    main()
