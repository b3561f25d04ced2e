"""Pieces for the scenery scripts: small tiled textures as PNG (standard library: zlib), and a builder of
rigid, textured, flat-shaded meshes written as glTF binaries through gltf_writer.Glb.

Units are metres. Coordinates are glTF's (right-handed, +Y up); the game mirrors X on load, which leaves
the symmetric shapes here as they are. Texture coordinates follow the world: one tile every `tile` metres,
so a wall's bricks keep their size however long the wall is."""
import math
import random
import struct
import zlib

from gltf_writer import Glb, FLOAT, UINT16, UINT32


# ---- textures ------------------------------------------------------------------------------------------

def png(width, height, pixels):
    """pixels: a function (x, y) -> (r, g, b) in 0..255."""
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            rows += bytes(max(0, min(255, int(c))) for c in pixels(x, y))
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b""))


def _noise(seed, size=64):
    rng = random.Random(seed)
    return [[rng.random() for _ in range(size)] for _ in range(size)]


def texture(kind, size=64):
    """Near-white patterns (the material's colour tints them), tiling seamlessly."""
    n = _noise(kind)
    def grain(x, y, amount):
        return 1.0 - amount * n[y % size][x % size]
    if kind == "brick":
        def p(x, y):
            row = y // 8
            shift = 8 if row % 2 else 0
            mortar = y % 8 == 0 or (x + shift) % 16 == 0
            if mortar:
                return (215, 210, 200)
            tone = 0.82 + 0.18 * n[row][((x + shift) // 16) % size]
            g = grain(x, y, 0.12) * tone
            return (255 * g, 255 * g, 255 * g)
    elif kind == "plaster":
        def p(x, y):
            g = 0.9 + 0.1 * (n[y][x] * 0.5 + n[y // 4][x // 4] * 0.5)
            return (255 * g, 255 * g, 255 * g)
    elif kind == "concrete":
        def p(x, y):
            seam = x % 32 == 0 or y % 32 == 0
            g = (0.78 if seam else 0.92) * grain(x, y, 0.14)
            return (255 * g, 255 * g, 255 * g)
    elif kind == "asphalt":
        def p(x, y):
            g = 0.72 + 0.28 * n[y][x] ** 2
            return (255 * g, 255 * g, 255 * g)
    elif kind == "paving":
        def p(x, y):
            seam = x % 16 == 0 or y % 16 == 0
            g = (0.7 if seam else 0.88 + 0.12 * n[y // 16][x // 16]) * grain(x, y, 0.08)
            return (255 * g, 255 * g, 255 * g)
    elif kind == "fabric":
        def p(x, y):
            stripe = (x // 8) % 2
            g = (1.0 if stripe else 0.62) * grain(x, y, 0.06)
            return (255 * g, 255 * g, 255 * g)
    elif kind == "metal":
        def p(x, y):
            g = 0.8 + 0.2 * n[y][0] * (0.7 + 0.3 * n[y][x])
            return (255 * g, 255 * g, 255 * g)
    elif kind == "roof":
        def p(x, y):
            edge = y % 8 < 1 or (x + (4 if (y // 8) % 2 else 0)) % 8 == 0
            g = (0.7 if edge else 0.95) * grain(x, y, 0.1)
            return (255 * g, 255 * g, 255 * g)
    elif kind == "foliage":
        def p(x, y):
            g = 0.55 + 0.45 * n[y][x] * n[(y * 3) % size][(x * 7) % size] ** 0.3
            return (255 * g, 255 * g, 255 * g)
    else:
        raise ValueError(kind)
    return png(size, size, p)


# ---- meshes --------------------------------------------------------------------------------------------

def _sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def _cross(u, v):
    return (u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0])


def _dot(u, v):
    return u[0] * v[0] + u[1] * v[1] + u[2] * v[2]


def _unit(v):
    length = math.sqrt(_dot(v, v)) or 1.0
    return (v[0] / length, v[1] / length, v[2] / length)


class Materials:
    """name -> (colour, texture kind or None, tile metres, emission)."""

    def __init__(self):
        self.specs = {}

    def add(self, name, color, texture=None, tile=1.0, emission=(0, 0, 0)):
        self.specs[name] = (tuple(color), texture, tile, tuple(emission))
        return name


class Builder:
    """Flat quads with world-mapped texture coordinates, grouped by material."""

    def __init__(self, materials):
        self.materials = materials
        self.groups = {}

    def _group(self, material):
        return self.groups.setdefault(material, {"positions": [], "normals": [], "uvs": [], "indices": []})

    def quad(self, material, a, b, c, d, outward):
        """Four corners in order around the face; `outward` says which way it faces (the winding is fixed
        to match, counter-clockwise seen from outside)."""
        n = _unit(_cross(_sub(b, a), _sub(c, a)))
        if _dot(n, outward) < 0:
            a, b, c, d = a, d, c, b
            n = (-n[0], -n[1], -n[2])
        tile = self.materials.specs[material][2]
        # The face's own axes for the texture: its horizontal and its up (or Z for flat faces).
        up = (0.0, 0.0, 1.0) if abs(n[1]) > 0.7 else (0.0, 1.0, 0.0)
        right = _unit(_cross(up, n))
        g = self._group(material)
        base = len(g["positions"]) // 3
        for p in (a, b, c, d):
            g["positions"] += list(p)
            g["normals"] += list(n)
            g["uvs"] += [_dot(p, right) / tile, -_dot(p, up) / tile]
        g["indices"] += [base, base + 1, base + 2, base, base + 2, base + 3]

    def box(self, material, centre, size, faces="xXyYzZ", top=None):
        """An axis-aligned box; `faces` lists the faces kept (x: -X ... Z: +Z); `top` gives the top face
        another material."""
        cx, cy, cz = centre
        hx, hy, hz = (s / 2 for s in size)
        def corner(sx, sy, sz):
            return (cx + sx * hx, cy + sy * hy, cz + sz * hz)
        sides = {
            "x": ([(-1, -1, -1), (-1, -1, 1), (-1, 1, 1), (-1, 1, -1)], (-1, 0, 0)),
            "X": ([(1, -1, -1), (1, -1, 1), (1, 1, 1), (1, 1, -1)], (1, 0, 0)),
            "y": ([(-1, -1, -1), (1, -1, -1), (1, -1, 1), (-1, -1, 1)], (0, -1, 0)),
            "Y": ([(-1, 1, -1), (1, 1, -1), (1, 1, 1), (-1, 1, 1)], (0, 1, 0)),
            "z": ([(-1, -1, -1), (1, -1, -1), (1, 1, -1), (-1, 1, -1)], (0, 0, -1)),
            "Z": ([(-1, -1, 1), (1, -1, 1), (1, 1, 1), (-1, 1, 1)], (0, 0, 1)),
        }
        for f in faces:
            corners, n = sides[f]
            m = top if (f == "Y" and top) else material
            self.quad(m, *[corner(*c) for c in corners], outward=n)

    def cylinder(self, material, bottom, height, radius, sides=8, top_radius=None, caps=True):
        r1 = top_radius if top_radius is not None else radius
        x, y, z = bottom
        ring = [(math.cos(2 * math.pi * (i + 0.5) / sides), math.sin(2 * math.pi * (i + 0.5) / sides)) for i in range(sides)]
        for i in range(sides):
            (c0, s0), (c1, s1) = ring[i], ring[(i + 1) % sides]
            mid = ((c0 + c1) / 2, 0, (s0 + s1) / 2)
            self.quad(material, (x + c0 * radius, y, z + s0 * radius), (x + c1 * radius, y, z + s1 * radius),
                      (x + c1 * r1, y + height, z + s1 * r1), (x + c0 * r1, y + height, z + s0 * r1), mid)
        if caps:
            for i in range(1, sides - 1, 2):
                pts = [ring[0], ring[i], ring[i + 1], ring[min(i + 2, sides - 1)]]
                self.quad(material, *[(x + c * r1, y + height, z + s * r1) for c, s in pts], outward=(0, 1, 0))

    def blob(self, material, centre, radii, segments=8, rings=4):
        """A low-poly ellipsoid (tree crowns, lamp globes)."""
        def point(r, s):
            th = math.pi * r / rings
            ph = 2 * math.pi * (s + 0.5 * (r % 2)) / segments
            return (centre[0] + radii[0] * math.sin(th) * math.cos(ph), centre[1] + radii[1] * math.cos(th),
                    centre[2] + radii[2] * math.sin(th) * math.sin(ph))
        for r in range(rings):
            for s in range(segments):
                a, b, c, d = point(r, s), point(r + 1, s), point(r + 1, s + 1), point(r, s + 1)
                mid = tuple((a[k] + c[k]) / 2 - centre[k] for k in range(3))
                self.quad(material, a, b, c, d, outward=mid)

    def write(self, path):
        glb = Glb()
        glb.doc.update({"images": [], "textures": [], "samplers": [{"magFilter": 9729, "minFilter": 9987,
                                                                    "wrapS": 10497, "wrapT": 10497}]})
        images = {}
        prims = []
        for name, g in sorted(self.groups.items()):
            color, kind, _, emission = self.materials.specs[name]
            index = glb.material(name, color, emission)
            if kind:
                if kind not in images:
                    view = glb._view(texture(kind))
                    glb.doc["images"].append({"bufferView": view, "mimeType": "image/png", "name": kind})
                    glb.doc["textures"].append({"sampler": 0, "source": len(glb.doc["images"]) - 1})
                    images[kind] = len(glb.doc["textures"]) - 1
                glb.doc["materials"][index]["pbrMetallicRoughness"]["baseColorTexture"] = {"index": images[kind]}
            count = len(g["positions"]) // 3
            attrs = {"POSITION": glb.accessor(g["positions"], "VEC3", target=34962, bounds=True),
                     "NORMAL": glb.accessor(g["normals"], "VEC3", target=34962)}
            if kind:
                attrs["TEXCOORD_0"] = glb.accessor(g["uvs"], "VEC2", target=34962)
            prims.append({"attributes": attrs, "material": index, "mode": 4,
                          "indices": glb.accessor(g["indices"], "SCALAR", UINT32 if count > 65535 else UINT16, 34963)})
        glb.doc["meshes"].append({"name": "scenery", "primitives": prims})
        glb.node("scenery", mesh=len(glb.doc["meshes"]) - 1, root=True)
        for key in ("images", "textures", "samplers"):
            if not glb.doc[key]:
                del glb.doc[key]
        return glb.write(path)
