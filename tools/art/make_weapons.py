#!/usr/bin/env python3
"""Writes the store's four rifles and the bullet-time bullet as low-poly glTF binaries into
assets/models/weapons/. Each rifle is itself at a glance: the Scout a short wooden carbine with a small
scope, the Ranger a long hunting rifle with a big scope, the Marksman a black rifle with a pistol grip,
magazine and rail, the Longbow a heavy sand-coloured rifle with a muzzle brake and a bipod. The bullet is a
brass case with a copper point along +Z (it spins about that axis in flight).

Origin: the trigger of a rifle (the barrel points to +Z, the stock to -Z); the base of the bullet.
Run: python3 tools/art/make_weapons.py  (standard library only; deterministic)."""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gltf_writer import Glb, MeshBuilder  # noqa: E402


def hexcolor(h):
    h = h.lstrip("#")
    return tuple(int(h[i:i + 2], 16) / 255.0 for i in (0, 2, 4))


def along(m, material, z0, z1, radius, y=0.0, x=0.0, sides=8, r1=None):
    """A round part along the barrel axis."""
    m.prism(material, (x, y, z0), (x, y, z1), (radius, radius), (r1 or radius, r1 or radius), sides=sides)


def scope(m, y, z0, z1, tube, bell, material="Scope"):
    along(m, material, z0, z1, tube, y=y, sides=10)
    along(m, material, z1, z1 + 0.06, tube, y=y, sides=10, r1=bell)                  # objective bell
    along(m, material, z1 + 0.06, z1 + 0.11, bell, y=y, sides=10)
    along(m, material, z0 - 0.05, z0, bell * 0.85, y=y, sides=10, r1=tube)             # eyepiece
    along(m, "Lens", z1 + 0.11, z1 + 0.112, bell * 0.8, y=y, sides=10)
    m.box(material, (0, y + tube + 0.008, (z0 + z1) / 2), (0.02, 0.016, 0.025))      # turret
    m.box(material, (tube + 0.008, y, (z0 + z1) / 2), (0.016, 0.02, 0.025))
    for z in (z0 + 0.04, z1 - 0.04):                                                   # rings
        m.box("Metal", (0, y - tube - 0.01, z), (0.02, 0.03, 0.02))


def trigger(m, wood):
    m.box("Metal", (0, -0.045, 0.0), (0.01, 0.03, 0.006))
    m.box("Metal", (0, -0.06, 0.0), (0.012, 0.004, 0.07))  # guard


def scout():
    m = MeshBuilder()
    m.box("Wood", (0, -0.02, 0.12), (0.045, 0.05, 0.36))            # fore-end
    m.prism("Wood", (0, -0.035, -0.36), (0, -0.015, -0.04), (0.065, 0.022), (0.032, 0.02), sides=4, phase=0.5)  # stock
    m.box("Wood", (0, -0.04, -0.05), (0.04, 0.07, 0.08))              # wrist
    m.box("Metal", (0, 0.01, 0.02), (0.038, 0.035, 0.2))              # receiver
    m.box("Metal", (0.03, 0.02, -0.02), (0.04, 0.01, 0.01))           # bolt handle
    along(m, "Metal", 0.1, 0.55, 0.011)                               # barrel
    scope(m, 0.065, -0.08, 0.12, 0.014, 0.02)
    trigger(m, "Wood")
    return m, {"Wood": "#7a4a26", "Metal": "#2a2c2e", "Scope": "#1a1c1e", "Lens": "#4a7ab0"}


def ranger():
    m = MeshBuilder()
    m.box("Wood", (0, -0.025, 0.16), (0.048, 0.055, 0.46))
    m.prism("Wood", (0, -0.045, -0.42), (0, -0.015, -0.04), (0.075, 0.024), (0.034, 0.022), sides=4, phase=0.5)
    m.box("Wood", (0, -0.05, -0.05), (0.042, 0.08, 0.08))
    m.box("Wood", (0, 0.0, -0.27), (0.03, 0.03, 0.16))               # cheek rest
    m.box("Metal", (0, 0.012, 0.03), (0.04, 0.038, 0.24))
    m.box("Metal", (0.032, 0.022, -0.03), (0.045, 0.012, 0.012))
    along(m, "Metal", 0.14, 0.82, 0.012)
    scope(m, 0.075, -0.1, 0.16, 0.016, 0.03)
    m.box("Metal", (0, -0.085, 0.3), (0.008, 0.02, 0.008))            # sling stud
    trigger(m, "Wood")
    return m, {"Wood": "#5a3218", "Metal": "#232426", "Scope": "#121314", "Lens": "#3f6f9f"}


def marksman():
    m = MeshBuilder()
    m.box("Body", (0, 0.0, 0.05), (0.05, 0.07, 0.3))                 # receiver
    m.box("Body", (0, 0.0, 0.33), (0.055, 0.06, 0.28))                # handguard
    for i in range(6):                                                # vents
        m.box("Dark", (0.0285, 0.0, 0.23 + i * 0.04), (0.002, 0.03, 0.02))
    m.box("Dark", (0, 0.042, 0.2), (0.024, 0.014, 0.6))               # rail
    m.box("Body", (0, -0.08, 0.08), (0.04, 0.11, 0.06))               # magazine
    m.box("Body", (0, -0.07, -0.03), (0.035, 0.09, 0.04))             # pistol grip
    m.box("Body", (0, -0.005, -0.14), (0.03, 0.03, 0.16))             # buffer tube
    m.box("Body", (0, -0.03, -0.3), (0.04, 0.09, 0.16))               # stock
    along(m, "Dark", 0.47, 0.78, 0.011)
    along(m, "Dark", 0.78, 0.84, 0.017)                               # flash hider
    scope(m, 0.085, -0.06, 0.2, 0.015, 0.026)
    trigger(m, "Body")
    return m, {"Body": "#2e3130", "Dark": "#151617", "Metal": "#151617", "Scope": "#0f1010", "Lens": "#5a8a60"}


def longbow():
    m = MeshBuilder()
    m.box("Body", (0, 0.0, 0.06), (0.06, 0.08, 0.4))
    m.box("Body", (0, -0.005, 0.4), (0.05, 0.05, 0.3))
    m.box("Body", (0, -0.08, 0.05), (0.045, 0.1, 0.08))               # magazine
    m.box("Body", (0, -0.075, -0.07), (0.038, 0.09, 0.045))           # grip
    m.box("Body", (0, -0.02, -0.28), (0.045, 0.11, 0.32))             # stock
    m.box("Dark", (0, -0.085, -0.42), (0.03, 0.04, 0.03))             # monopod
    along(m, "Dark", 0.5, 1.2, 0.016)
    m.box("Dark", (0, 0.0, 1.22), (0.06, 0.035, 0.06))                # muzzle brake
    for sx in (-1, 1):
        m.box("Dark", (sx * 0.034, 0.0, 1.22), (0.006, 0.02, 0.03))
        m.prism("Dark", (0, -0.02, 0.5), (sx * 0.08, -0.3, 0.58), (0.008, 0.008), (0.007, 0.007), sides=5)  # bipod
    scope(m, 0.1, -0.1, 0.22, 0.018, 0.034)
    trigger(m, "Body")
    return m, {"Body": "#b59a6a", "Dark": "#2a2a28", "Metal": "#2a2a28", "Scope": "#1c1c1a", "Lens": "#4a7ab0"}


def bullet():
    m = MeshBuilder()
    along(m, "Brass", 0.0, 0.05, 0.0062, sides=10)
    along(m, "Brass", -0.002, 0.0, 0.0055, sides=10)                  # rim
    along(m, "Copper", 0.05, 0.068, 0.0058, sides=10, r1=0.0046)      # ogive
    along(m, "Copper", 0.068, 0.08, 0.0046, sides=10, r1=0.0008)      # point
    m.box("Brass", (0.0055, 0.0, 0.03), (0.002, 0.004, 0.03))         # a flat to see it spin
    return m, {"Brass": "#c8a24a", "Copper": "#b86a3a"}


def write(name, built, folder):
    m, colours = built
    glb = Glb()
    materials = {k: glb.material(k, hexcolor(colours[k])) for k in m.groups}
    mesh = glb.mesh(name, m.primitives(materials, skinned=False))
    glb.node(name, mesh=mesh, root=True)
    return glb.write(os.path.join(folder, name + ".glb"))


def main(argv):
    here = os.path.dirname(os.path.abspath(__file__))
    folder = argv[1] if len(argv) > 1 else os.path.join(here, "..", "..", "assets", "models", "weapons")
    os.makedirs(folder, exist_ok=True)
    for name, make in (("scout", scout), ("ranger", ranger), ("marksman", marksman), ("longbow", longbow),
                       ("bullet", bullet)):
        size = write(name, make(), folder)
        print(f"weapons/{name}.glb  {size / 1024:.1f} KiB")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
