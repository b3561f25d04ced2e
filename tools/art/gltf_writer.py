"""A small writer of glTF 2.0 binaries (.glb) for the art scripts: meshes made of primitives (one per
material), nodes, one skin and animation clips. Standard library only.

Coordinates are glTF's: right-handed, +Y up, a model's front towards +Z (its left is +X)."""
import json
import math
import struct

FLOAT, UINT16, UINT32, UINT8 = 5126, 5123, 5125, 5121


def quat_from_euler(x_deg, y_deg, z_deg):
    """Rotation about X, then Y, then Z (intrinsic order Z*Y*X applied to a vector), as (x, y, z, w)."""
    hx, hy, hz = (math.radians(a) / 2 for a in (x_deg, y_deg, z_deg))
    cx, sx, cy, sy, cz, sz = math.cos(hx), math.sin(hx), math.cos(hy), math.sin(hy), math.cos(hz), math.sin(hz)
    w = cz * cy * cx + sz * sy * sx
    x = cz * cy * sx - sz * sy * cx
    y = cz * sy * cx + sz * cy * sx
    z = sz * cy * cx - cz * sy * sx
    return (x, y, z, w)


class Glb:
    def __init__(self):
        self.bin = bytearray()
        self.shared = []
        self.doc = {"asset": {"version": "2.0", "generator": "sightline tools/art"},
                    "scene": 0, "scenes": [{"nodes": []}], "nodes": [], "meshes": [], "materials": [],
                    "accessors": [], "bufferViews": [], "buffers": []}

    def _view(self, data, target=None):
        while len(self.bin) % 4:
            self.bin.append(0)
        view = {"buffer": 0, "byteOffset": len(self.bin), "byteLength": len(data)}
        if target:
            view["target"] = target
        self.bin += data
        self.doc["bufferViews"].append(view)
        return len(self.doc["bufferViews"]) - 1

    def accessor(self, values, kind, component=FLOAT, target=None, bounds=False, normalized=False, shared=False):
        """values: a flat list; kind: SCALAR, VEC2, VEC3, VEC4 or MAT4. `shared` packs the data into one
        buffer view with the other shared accessors (animation keys), which keeps the file's index small."""
        width = {"SCALAR": 1, "VEC2": 2, "VEC3": 3, "VEC4": 4, "MAT4": 16}[kind]
        fmt = {FLOAT: "f", UINT16: "H", UINT32: "I", UINT8: "B"}[component]
        data = struct.pack("<%d%s" % (len(values), fmt), *values)
        if shared:
            acc = {"componentType": component, "count": len(values) // width, "type": kind}
            self.shared.append((len(self.doc["accessors"]), data))
        else:
            acc = {"bufferView": self._view(data, target), "componentType": component, "count": len(values) // width,
                   "type": kind}
        if normalized:
            acc["normalized"] = True
        if bounds:
            acc["min"] = [min(values[i::width]) for i in range(width)]
            acc["max"] = [max(values[i::width]) for i in range(width)]
        self.doc["accessors"].append(acc)
        return len(self.doc["accessors"]) - 1

    def texture(self, png_bytes, name="texture"):
        """An embedded PNG image and a texture on it; returns the texture's index."""
        view = self._view(png_bytes)
        self.doc.setdefault("images", []).append({"name": name, "bufferView": view, "mimeType": "image/png"})
        self.doc.setdefault("textures", []).append({"source": len(self.doc["images"]) - 1})
        return len(self.doc["textures"]) - 1

    def material(self, name, color, emission=(0, 0, 0), unlit=False, texture=None):
        m = {"name": name, "pbrMetallicRoughness": {"baseColorFactor": list(color) + [1.0] * (4 - len(color)),
                                                    "metallicFactor": 0.0, "roughnessFactor": 0.9}}
        if texture is not None:
            m["pbrMetallicRoughness"]["baseColorTexture"] = {"index": texture}
        if any(emission):
            m["emissiveFactor"] = list(emission)
        if unlit:
            m["extensions"] = {"KHR_materials_unlit": {}}
            self.doc.setdefault("extensionsUsed", []).append("KHR_materials_unlit")
        self.doc["materials"].append(m)
        return len(self.doc["materials"]) - 1

    def mesh(self, name, primitives):
        """primitives: list of dicts with positions, normals, indices, material, optional colors, joints, weights."""
        prims = []
        for p in primitives:
            if not p["indices"]:
                continue
            attrs = {"POSITION": self.accessor(p["positions"], "VEC3", target=34962, bounds=True),
                     "NORMAL": self.accessor(p["normals"], "VEC3", target=34962)}
            if p.get("uvs"):
                attrs["TEXCOORD_0"] = self.accessor(p["uvs"], "VEC2", target=34962)
            if p.get("colors"):
                attrs["COLOR_0"] = self.accessor([round(c * 255) for c in p["colors"]], "VEC4", UINT8, 34962,
                                                 normalized=True)
            if p.get("joints"):
                attrs["JOINTS_0"] = self.accessor(p["joints"], "VEC4", UINT8, 34962)
                attrs["WEIGHTS_0"] = self.accessor([round(x * 255) for x in p["weights"]], "VEC4", UINT8, 34962,
                                                   normalized=True)
            big = len(p["positions"]) // 3 > 65535
            prims.append({"attributes": attrs, "material": p["material"], "mode": 4,
                          "indices": self.accessor(p["indices"], "SCALAR", UINT32 if big else UINT16, 34963)})
        self.doc["meshes"].append({"name": name, "primitives": prims})
        return len(self.doc["meshes"]) - 1

    def node(self, name, translation=None, rotation=None, mesh=None, skin=None, children=None, root=False):
        n = {"name": name}
        if translation and any(translation):
            n["translation"] = list(translation)
        if rotation and tuple(rotation) != (0, 0, 0, 1):
            n["rotation"] = list(rotation)
        if mesh is not None:
            n["mesh"] = mesh
        if skin is not None:
            n["skin"] = skin
        if children:
            n["children"] = list(children)
        self.doc["nodes"].append(n)
        index = len(self.doc["nodes"]) - 1
        if root:
            self.doc["scenes"][0]["nodes"].append(index)
        return index

    def skin(self, joints, inverse_bind):
        flat = [v for m in inverse_bind for v in m]
        self.doc.setdefault("skins", []).append({"joints": joints,
                                                 "inverseBindMatrices": self.accessor(flat, "MAT4")})
        return len(self.doc["skins"]) - 1

    def animation(self, name, channels, extras=None):
        """channels: list of (node, path, times, values) with values flat (3 or 4 per key)."""
        samplers, chans = [], []
        inputs = {}
        for node, path, times, values in channels:
            key = tuple(times)
            if key not in inputs:
                inputs[key] = self.accessor(times, "SCALAR", bounds=True, shared=True)
            samplers.append({"input": inputs[key],
                             "output": self.accessor(values, "VEC4" if path == "rotation" else "VEC3", shared=True),
                             "interpolation": "LINEAR"})
            chans.append({"sampler": len(samplers) - 1, "target": {"node": node, "path": path}})
        a = {"name": name, "samplers": samplers, "channels": chans}
        if extras:
            a["extras"] = extras
        self.doc.setdefault("animations", []).append(a)

    def write(self, path):
        if self.shared:
            chunk = bytearray()
            view = len(self.doc["bufferViews"])
            for index, data in self.shared:
                while len(chunk) % 4:
                    chunk.append(0)
                self.doc["accessors"][index]["bufferView"] = view
                if chunk:
                    self.doc["accessors"][index]["byteOffset"] = len(chunk)
                chunk += data
            self._view(bytes(chunk))
            self.shared = []
        while len(self.bin) % 4:
            self.bin.append(0)
        self.doc["buffers"] = [{"byteLength": len(self.bin)}]
        for key in ("materials", "accessors", "bufferViews", "meshes"):
            if not self.doc[key]:
                del self.doc[key]
        text = json.dumps(self.doc, separators=(",", ":")).encode()
        while len(text) % 4:
            text += b" "
        out = struct.pack("<III", 0x46546C67, 2, 12 + 8 + len(text) + 8 + len(self.bin))
        out += struct.pack("<II", len(text), 0x4E4F534A) + text
        out += struct.pack("<II", len(self.bin), 0x004E4942) + bytes(self.bin)
        with open(path, "wb") as f:
            f.write(out)
        return len(out)


class MeshBuilder:
    """Flat-shaded low-poly parts, grouped by material, each vertex bound to one joint."""

    def __init__(self):
        self.groups = {}  # material name -> dict of lists

    def _group(self, material):
        return self.groups.setdefault(material, {"positions": [], "normals": [], "indices": [], "joints": [],
                                                 "weights": []})

    def triangle(self, material, a, b, c, joint=0):
        """Counter-clockwise seen from the front (glTF's front faces)."""
        g = self._group(material)
        ux, uy, uz = b[0] - a[0], b[1] - a[1], b[2] - a[2]
        vx, vy, vz = c[0] - a[0], c[1] - a[1], c[2] - a[2]
        n = (uy * vz - uz * vy, uz * vx - ux * vz, ux * vy - uy * vx)
        length = math.sqrt(sum(x * x for x in n)) or 1.0
        n = tuple(x / length for x in n)
        base = len(g["positions"]) // 3
        for p in (a, b, c):
            g["positions"] += list(p)
            g["normals"] += list(n)
            g["joints"] += [joint, 0, 0, 0]
            g["weights"] += [1.0, 0.0, 0.0, 0.0]
        g["indices"] += [base, base + 1, base + 2]

    def quad(self, material, a, b, c, d, joint=0):
        """Four corners counter-clockwise; a flat quad shares them between its two triangles."""
        self.triangle(material, a, b, c, joint)
        g = self._group(material)
        n = g["normals"][-3:]
        base = len(g["positions"]) // 3
        g["positions"] += list(d)
        g["normals"] += n
        g["joints"] += [joint, 0, 0, 0]
        g["weights"] += [1.0, 0.0, 0.0, 0.0]
        g["indices"] += [base - 3, base - 1, base]

    def box(self, material, centre, size, joint=0):
        cx, cy, cz = centre
        hx, hy, hz = (s / 2 for s in size)
        p = [(cx + sx * hx, cy + sy * hy, cz + sz * hz) for sx in (-1, 1) for sy in (-1, 1) for sz in (-1, 1)]
        # index = (sx>0)*4 + (sy>0)*2 + (sz>0)
        faces = [(4, 6, 7, 5), (0, 1, 3, 2), (2, 3, 7, 6), (0, 4, 5, 1), (1, 5, 7, 3), (0, 2, 6, 4)]
        for f in faces:
            self.quad(material, *[p[i] for i in f], joint=joint)

    def prism(self, material, bottom, top, r_bottom, r_top, sides=8, joint=0, caps=True, phase=0.5):
        """A tapered prism from `bottom` to `top` (points); radii are (x, z) pairs across it."""
        ax, ay, az = (top[i] - bottom[i] for i in range(3))
        length = math.sqrt(ax * ax + ay * ay + az * az) or 1.0
        d = (ax / length, ay / length, az / length)
        # Two directions across the axis.
        ref = (0.0, 0.0, 1.0) if abs(d[2]) < 0.9 else (1.0, 0.0, 0.0)
        u = (d[1] * ref[2] - d[2] * ref[1], d[2] * ref[0] - d[0] * ref[2], d[0] * ref[1] - d[1] * ref[0])
        ul = math.sqrt(sum(x * x for x in u))
        u = tuple(x / ul for x in u)
        v = (d[1] * u[2] - d[2] * u[1], d[2] * u[0] - d[0] * u[2], d[0] * u[1] - d[1] * u[0])

        def ring(centre, radii):
            pts = []
            for i in range(sides):
                t = 2 * math.pi * (i + phase) / sides
                cu, cv = math.cos(t) * radii[0], math.sin(t) * radii[1]
                pts.append(tuple(centre[k] + u[k] * cu + v[k] * cv for k in range(3)))
            return pts

        lo, hi = ring(bottom, r_bottom), ring(top, r_top)
        for i in range(sides):
            j = (i + 1) % sides
            self.quad(material, lo[i], lo[j], hi[j], hi[i], joint)
        if caps:
            for i in range(1, sides - 1):
                self.triangle(material, hi[0], hi[i], hi[i + 1], joint)
                self.triangle(material, lo[0], lo[i + 1], lo[i], joint)

    def ellipsoid(self, material, centre, radii, joint=0, rings=6, segments=10, keep=None):
        """keep(x, y, z) relative to the centre, on a face's middle: False drops the face (a hair cap)."""
        def point(r, s):
            th = math.pi * r / rings
            ph = 2 * math.pi * s / segments
            return (centre[0] + radii[0] * math.sin(th) * math.sin(ph), centre[1] + radii[1] * math.cos(th),
                    centre[2] + radii[2] * math.sin(th) * math.cos(ph))
        for r in range(rings):
            for s in range(segments):
                a, b, c, d = point(r, s), point(r + 1, s), point(r + 1, s + 1), point(r, s + 1)
                mid = tuple((a[k] + c[k]) / 2 - centre[k] for k in range(3))
                if keep and not keep(*mid):
                    continue
                if r == 0:
                    self.triangle(material, a, b, c, joint)
                elif r == rings - 1:
                    self.triangle(material, a, b, d, joint)
                else:
                    self.quad(material, a, b, c, d, joint)

    def primitives(self, materials, skinned=True):
        out = []
        for name, g in self.groups.items():
            p = {"positions": g["positions"], "normals": g["normals"], "indices": g["indices"],
                 "material": materials[name]}
            if skinned:
                p["joints"], p["weights"] = g["joints"], g["weights"]
            out.append(p)
        return out
