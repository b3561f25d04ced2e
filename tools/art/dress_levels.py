#!/usr/bin/env python3
"""Dresses levels 0 to 4 with the scenery models: each building, wall and ground box keeps its collider
and loses its flat look to a model made to its exact size (walls, windows, doors, ledges, a cornice, a
textured roof), decoration boxes without colliders give way to props (lamps, benches, stalls, tables,
trees, a van, a tower), and night levels get lamps and lit windows that light the street.

    python3 tools/art/make_scenery.py && python3 tools/art/dress_levels.py

Re-running is safe: it starts again from the boxes (the objects it adds are named "Dress..." and carry
their box's name, so it finds and replaces them). Standard library only, deterministic."""
import json
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from scenery_kit import Builder, Materials  # noqa: E402

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
MODELS = os.path.join(ROOT, "assets", "models", "scenery")
SPAWN_DIRECTION = (0.0, 0.0, -1.0)  # a face is detailed when it faces the player's side (towards -Z) ...

WALLS = {"plaster_cream": ((0.86, 0.78, 0.64), "plaster", 2.0), "plaster_ochre": ((0.8, 0.62, 0.4), "plaster", 2.0),
         "plaster_grey": ((0.7, 0.7, 0.68), "plaster", 2.0), "brick_red": ((0.62, 0.36, 0.28), "brick", 1.2),
         "brick_brown": ((0.5, 0.38, 0.3), "brick", 1.2), "concrete": ((0.62, 0.62, 0.6), "concrete", 2.5),
         "concrete_dark": ((0.42, 0.43, 0.44), "concrete", 2.5)}


def building_materials(wall, night):
    m = Materials()
    color, kind, tile = WALLS[wall]
    m.add("wall", color, kind, tile)
    m.add("trim", tuple(min(1.0, c * 1.12 + 0.08) for c in color))
    m.add("base", tuple(c * 0.7 for c in color), "concrete", 1.5)
    m.add("roof", (0.45, 0.44, 0.42), "concrete", 3.0)
    m.add("frame", (0.25, 0.22, 0.2))
    m.add("glass", (0.16, 0.21, 0.27) if not night else (0.05, 0.06, 0.09))
    m.add("glass_lit", (1.0, 0.82, 0.5), emission=(0.9, 0.66, 0.32))
    m.add("door", (0.32, 0.2, 0.12), "plaster", 0.5)
    m.add("shutter", (0.3, 0.42, 0.32))
    return m


def building(size, wall, night, seed, visible, windows=True, cornice=True, storey=3.3, bay=3.2, prison=False):
    """A box of `size` centred on the origin. `visible`: the faces (of "xXzZ") that get windows and doors;
    the others are plain walls."""
    w, h, d = size
    m = building_materials(wall, night)
    b = Builder(m)
    rng = random.Random(seed)
    b.box("wall", (0, 0, 0), size, faces="xXzZ")
    b.box("roof", (0, 0, 0), size, faces="Y")
    base = min(0.8, h * 0.1)
    b.box("base", (0, -h / 2 + base / 2, 0), (w + 0.1, base, d + 0.1), faces="xXzZ")
    if cornice:
        b.box("trim", (0, h / 2 - 0.2, 0), (w + 0.5, 0.4, d + 0.5), faces="xXzZyY")
    floors = max(1, int(h // storey))
    for f in range(1, floors):
        y = -h / 2 + f * storey
        b.box("trim", (0, y, 0), (w + 0.24, 0.16, d + 0.24), faces="xXzZyY")
    if not windows:
        return b
    for face in visible:
        # The face's frame: `along` runs across it, `out` away from it, `half` is its half width.
        if face in "zZ":
            out = (0, 0, -1 if face == "z" else 1)
            along, half, depth = (1, 0, 0), w / 2, d / 2
        else:
            out = (-1 if face == "x" else 1, 0, 0)
            along, half, depth = (0, 0, 1), d / 2, w / 2
        bays = max(1, int((2 * half - 1.0) // bay))
        start = -bays * bay / 2 + bay / 2
        def at(u, y, o):
            return tuple(along[k] * u + out[k] * (depth + o) + (y if k == 1 else 0) for k in range(3))
        def slab(material, u0, u1, y0, y1, o):
            b.quad(material, at(u0, y0, o), at(u1, y0, o), at(u1, y1, o), at(u0, y1, o), outward=out)
        for f in range(floors):
            y0 = -h / 2 + f * storey
            for i in range(bays):
                u = start + i * bay
                if f == 0 and not prison:
                    if i % 3 == 1:  # a door
                        slab("frame", u - 0.75, u + 0.75, y0, y0 + 2.5, 0.03)
                        slab("door", u - 0.6, u + 0.6, y0, y0 + 2.35, 0.05)
                    else:  # a shop window
                        lit = night and rng.random() < 0.5
                        slab("frame", u - 1.25, u + 1.25, y0 + 0.5, y0 + 2.7, 0.03)
                        slab("glass_lit" if lit else "glass", u - 1.15, u + 1.15, y0 + 0.6, y0 + 2.6, 0.05)
                    continue
                ww, wh = (0.5, 0.5) if prison else (0.65, 0.85)
                cy = y0 + storey * 0.55
                lit = night and rng.random() < (0.3 if prison else 0.35)
                slab("frame", u - ww - 0.08, u + ww + 0.08, cy - wh - 0.08, cy + wh + 0.08, 0.03)
                slab("glass_lit" if lit else "glass", u - ww, u + ww, cy - wh, cy + wh, 0.05)
                if prison:
                    for k in range(-2, 3):
                        slab("frame", u + k * 0.2 - 0.03, u + k * 0.2 + 0.03, cy - wh, cy + wh, 0.08)
                else:
                    # A sill under the window, and shutters beside some.
                    sill = [at(u - ww - 0.15, cy - wh - 0.1, 0.0), at(u + ww + 0.15, cy - wh - 0.1, 0.0),
                            at(u + ww + 0.15, cy - wh - 0.1, 0.18), at(u - ww - 0.15, cy - wh - 0.1, 0.18)]
                    b.quad("trim", *sill, outward=(0, 1, 0))
                    slab("trim", u - ww - 0.15, u + ww + 0.15, cy - wh - 0.18, cy - wh - 0.1, 0.18)
                    if wall.startswith("plaster") and (i + f) % 2 == 0:
                        slab("shutter", u - ww - 0.55, u - ww - 0.1, cy - wh, cy + wh, 0.06)
                        slab("shutter", u + ww + 0.1, u + ww + 0.55, cy - wh, cy + wh, 0.06)
    return b


def ground(size, kind, color, tile):
    m = Materials()
    m.add("top", color, kind, tile)
    m.add("side", tuple(c * 0.8 for c in color))
    b = Builder(m)
    b.box("side", (0, 0, 0), size, faces="xXzZ")
    b.box("top", (0, 0, 0), size, faces="Y")
    return b


def road(size):
    """Asphalt with a dashed centre line, kerbs and pavements both sides (the box is the carriageway)."""
    w, h, d = size
    m = Materials()
    m.add("asphalt", (0.3, 0.3, 0.31), "asphalt", 2.0)
    m.add("paint", (0.85, 0.82, 0.7))
    m.add("kerb", (0.6, 0.6, 0.58), "concrete", 1.0)
    m.add("pavement", (0.55, 0.53, 0.5), "paving", 1.5)
    b = Builder(m)
    b.box("asphalt", (0, 0, 0), size, faces="Y")
    x = -w / 2 + 1.5
    while x + 3 < w / 2:
        b.quad("paint", (x, h / 2 + 0.005, -0.08), (x + 3, h / 2 + 0.005, -0.08), (x + 3, h / 2 + 0.005, 0.08),
               (x, h / 2 + 0.005, 0.08), outward=(0, 1, 0))
        x += 6
    for side in (-1, 1):
        z = side * (d / 2 + 0.15)
        b.box("kerb", (0, 0.07, z), (w, 0.16, 0.3), faces="xXzZY")
        b.box("pavement", (0, 0.07, side * (d / 2 + 2.3)), (w, 0.14, 4.0), faces="Y")
    return b


def wall_piece(size, seed):
    m = Materials()
    m.add("wall", (0.58, 0.58, 0.55), "concrete", 2.5)
    m.add("cap", (0.5, 0.5, 0.48))
    m.add("wire", (0.2, 0.2, 0.2))
    b = Builder(m)
    w, h, d = size
    b.box("wall", (0, 0, 0), size, faces="xXzZ")
    b.box("cap", (0, h / 2 + 0.08, 0), (w + 0.2, 0.16, d + 0.2))
    # Barbed wire on posts along the top.
    long_x = w > d
    length = w if long_x else d
    steps = max(1, int(length // 4))
    for i in range(steps + 1):
        t = -length / 2 + i * length / steps
        b.box("wire", (t, h / 2 + 0.5, 0) if long_x else (0, h / 2 + 0.5, t), (0.06, 0.9, 0.06))
    for y in (0.45, 0.7, 0.95):
        b.box("wire", (0, h / 2 + y, 0), (w if long_x else 0.02, 0.02, 0.02 if long_x else d))
    return b


# ---- the levels ----------------------------------------------------------------------------------------

def visible_faces(position, size):
    """Faces turned towards the player's rooftop (at the origin): in glTF's mirrored X."""
    x, _, z = position
    w, _, d = size
    faces = ""
    if z - d / 2 > 0:
        faces += "z"
    if x - w / 2 > 0:
        faces += "X"   # engine -X faces the player; glTF's X is the engine's mirrored
    if x + w / 2 < 0:
        faces += "x"
    if z + d / 2 < 0:
        faces += "Z"
    return faces or "z"


def mesh_renderer_of(obj):
    return next((c for c in obj.get("components", []) if c["type"] == "MeshRenderer"), None)


def dress(level, night, plan, path=None, root_name=None, folder_name=None, compact_components=False):
    """Dresses one document: a level's (by number), or any scene's `root_name` object in `path`."""
    path = path or os.path.join(ROOT, "assets", "levels", "level%02d.json" % level)
    folder_name = folder_name or "level%02d" % level
    doc = json.load(open(path))
    root = next(o for o in doc["objects"] if o["name"] == root_name) if root_name else doc["objects"][0]
    folder = os.path.join(MODELS, folder_name)
    os.makedirs(folder, exist_ok=True)
    for f in os.listdir(folder):
        os.remove(os.path.join(folder, f))
    # Start again: drop what an earlier run added (boxes it hid stay hidden, stand-ins it switched off stay off).
    root["children"] = [c for c in root["children"] if not c["name"].startswith("Dress")]
    added = []

    def hide(obj):
        # The box stays as the collider under the model; its flat renderer is switched off.
        mesh_renderer_of(obj)["enabled"] = False

    def switch_off(obj):
        obj["active"] = False

    def model_object(name, model, position, rotation=None):
        o = {"name": "Dress" + name, "position": [round(v, 3) for v in position]}
        if rotation:
            o["rotation"] = rotation
        o["components"] = [{"type": "ModelRenderer", "model": model}]
        added.append(o)
        return o

    def light_object(name, position, color, intensity, reach):
        added.append({"name": "Dress" + name, "position": [round(v, 3) for v in position],
                      "components": [{"type": "Light", "lightType": "point", "color": list(color) + [1],
                                      "intensity": intensity, "range": reach}]})

    index = {}
    def collect(children, parent):
        for c in children:
            index[c["name"]] = (c, parent)
            collect(c.get("children", []), c)
    collect(root["children"], root)

    for name, kind, args in plan:
        args = args.copy() if isinstance(args, dict) else args
        if name not in index:
            raise SystemExit("level %d has no %s" % (level, name))
        obj, parent = index[name]
        pos, size = obj.get("position", [0, 0, 0]), obj.get("scale", [1, 1, 1])
        model = "scenery/%s/%s" % (folder_name, name.lower())
        if kind in ("building", "ground", "road", "wall"):
            if kind == "building":
                b = building(size, night=night, seed=name, visible=args.pop("faces", visible_faces(pos, size)), **args)
            elif kind == "ground":
                b = ground(size, *args)
            elif kind == "road":
                b = road(size)
            else:
                b = wall_piece(size, name)
            b.write(os.path.join(folder, name.lower() + ".glb"))
            hide(obj)
            model_object(name, model, pos)
        elif kind == "prop":
            model_name, offset, rotation = args
            if not any("Collider" in c["type"] for c in obj.get("components", [])):
                switch_off(obj)
            else:
                hide(obj)
            model_object(name, "scenery/" + model_name, [pos[k] + offset[k] for k in range(3)], rotation)
        elif kind == "drop":  # a flat stand-in the models and lights now show better
            switch_off(obj)
        elif kind == "lamp":  # a point light where a lamp's head is
            color, intensity, reach = args
            light_object(name, pos, color, intensity, reach)
    for extra in plan_extras.get(folder_name if root_name else level, []):
        kind = extra[0]
        if kind == "model":
            _, name, model, position, rotation = extra
            model_object(name, "scenery/" + model, position, rotation)
        elif kind == "light":
            _, name, position, color, intensity, reach = extra
            light_object(name, position, color, intensity, reach)
    root["children"].append({"name": "Dressing", "children": added})
    text = dumps(doc, compact_components) + "\n"
    if compact_components:
        text = edit_in_place(open(path).read(), doc, root)
    with open(path, "w") as f:
        f.write(text)


def edit_in_place(original, doc, root):
    """The scenes are hand-formatted: rather than write them anew, mark the objects the dressing changed
    and insert the dressing, leaving every other line as it was. Checked against the document as parsed."""
    lines = original.split("\n")
    def find_object(name, start=0):
        for i in range(start, len(lines)):
            if lines[i].strip() == '"name": %s,' % json.dumps(name):
                return i
        raise SystemExit("no object %s in the scene" % name)
    # Undo an earlier run: its marks and its dressing.
    text = "\n".join(lines)
    text = text.replace('{"type": "MeshRenderer", "enabled": false, ', '{"type": "MeshRenderer", ')
    lines = text.split("\n")
    start = find_object(root["name"])
    for child in root["children"]:
        if child["name"] == "Dressing":
            continue
        renderer = mesh_renderer_of(child)
        at = find_object(child["name"], start)
        if child.get("active") is False:
            indent = lines[at][:len(lines[at]) - len(lines[at].lstrip())]
            if lines[at + 1].strip() != '"active": false,':
                lines.insert(at + 1, indent + '"active": false,')
        elif renderer is not None and renderer.get("enabled") is False:
            for j in range(at, len(lines)):
                if '{"type": "MeshRenderer", ' in lines[j]:
                    lines[j] = lines[j].replace('{"type": "MeshRenderer", ', '{"type": "MeshRenderer", "enabled": false, ', 1)
                    break
    # The dressing goes last among the root's children: find the root's closing brace.
    open_line = start - 1
    indent = lines[open_line][:len(lines[open_line]) - len(lines[open_line].lstrip())]
    close = next(i for i in range(start, len(lines)) if lines[i] in (indent + "}", indent + "},"))
    children_end = close - 1
    dressing = dumps(root["children"][-1], True, len(indent) + 2)
    old_dressing = next((i for i in range(start, children_end) if lines[i].strip() == '"name": "Dressing",'), None)
    if old_dressing is not None:  # an earlier run's: replace it
        begin = old_dressing - 1
        lines[begin - 1] = lines[begin - 1].rstrip(",")
        del lines[begin:children_end]
        children_end = begin
    lines[children_end - 1] += ","
    lines[children_end:children_end] = [indent + "  " + dressing.split("\n")[0]] + dressing.split("\n")[1:]
    result = "\n".join(lines)
    if json.loads(result) != doc:
        raise SystemExit("editing the scene in place did not give the dressed document")
    return result


def dumps(value, compact_components, indent=0, key=None):
    """JSON with one-space indents, as the documents are written; `compact_components` puts each component
    on one line (the scenes' style)."""
    pad = " " * (indent + 1)
    if isinstance(value, dict) and value:
        items = [pad + json.dumps(k, ensure_ascii=False) + ": " + dumps(v, compact_components, indent + 1, k)
                 for k, v in value.items()]
        return "{\n" + ",\n".join(items) + "\n" + " " * indent + "}"
    if isinstance(value, list) and value and (key != "components" or not compact_components) and \
            any(isinstance(v, (dict, list)) for v in value) or (isinstance(value, list) and len(value) > 0 and
                                                               key not in ("components",) and not compact_components):
        items = [pad + dumps(v, compact_components, indent + 1) for v in value]
        return "[\n" + ",\n".join(items) + "\n" + " " * indent + "]"
    if isinstance(value, list) and value and key == "components":
        return "[\n" + ",\n".join(pad + json.dumps(v, ensure_ascii=False) for v in value) + "\n" + " " * indent + "]"
    return json.dumps(value, ensure_ascii=False)


plan_extras = {}
WARM = (1.0, 0.78, 0.45)

R180 = [0, 180, 0]
PLANS = {
    0: (False, [
        ("Ground", "ground", ("paving", (0.46, 0.44, 0.41), 2.5)),
        ("Rooftop", "building", {"wall": "plaster_grey", "cornice": False}),
        ("NorthHouses", "building", {"wall": "plaster_cream"}),
        ("WestBlock", "building", {"wall": "brick_red"}),
        ("EastBlock", "building", {"wall": "plaster_ochre"}),
        ("EastBlockNorth", "building", {"wall": "plaster_ochre"}),
        ("Fountain", "prop", ("fountain", (0, 0, 0), None)),
        ("FountainColumn", "drop", None),
        ("FountainWater", "drop", None),
        ("Paving", "ground", ("paving", (0.56, 0.52, 0.47), 1.5)),
        ("Bench1", "prop", ("bench", (0, -0.25, 0), R180)),
        ("Bench2", "prop", ("bench", (0, -0.25, 0), R180)),
    ]),
    1: (False, [
        ("Ground", "ground", ("paving", (0.46, 0.43, 0.39), 2.0)),
        ("Rooftop", "building", {"wall": "plaster_grey", "cornice": False}),
        ("NorthHousesWest", "building", {"wall": "plaster_ochre"}),
        ("NorthHousesEast", "building", {"wall": "brick_brown"}),
        ("WestBlock", "building", {"wall": "brick_red"}),
        ("EastBlock", "building", {"wall": "plaster_cream"}),
        ("EastBlockNorth", "building", {"wall": "plaster_cream"}),
        ("Awning1", "drop", None), ("Awning2", "drop", None), ("Awning3", "drop", None), ("Awning4", "drop", None),
        ("Crates1", "prop", ("crates", (0, -0.4, 0), None)),
        ("Crates2", "prop", ("crates", (0, -0.4, 0), None)),
        ("Crates3", "prop", ("crates", (0, -0.4, 0), None)),
        ("Crates4", "prop", ("crates", (0, -0.4, 0), None)),
    ] + [("StallPost%d" % i, "drop", None) for i in range(8)]),
    2: (False, [
        ("Ground", "ground", ("foliage", (0.4, 0.5, 0.3), 3.0)),
        ("Rooftop", "building", {"wall": "concrete", "cornice": False}),
        ("CafeBuilding", "building", {"wall": "plaster_cream"}),
        ("WestBlock", "building", {"wall": "brick_brown"}),
        ("EastBlock", "building", {"wall": "plaster_grey"}),
        ("EastBlockNorth", "building", {"wall": "plaster_grey"}),
        ("Table1", "prop", ("cafe_table", (0, -0.45, 0), None)),
        ("Table2", "prop", ("cafe_table", (0, -0.45, 0), None)),
        ("Hedge", "ground", ("foliage", (0.26, 0.42, 0.22), 0.8)),
        ("Path", "ground", ("paving", (0.55, 0.51, 0.45), 1.2)),
    ]),
    3: (True, [
        ("Ground", "ground", ("asphalt", (0.3, 0.3, 0.3), 3.0)),
        ("Rooftop", "building", {"wall": "concrete_dark", "cornice": False}),
        ("NorthHousesWest", "building", {"wall": "brick_brown"}),
        ("NorthHousesFarWest", "building", {"wall": "plaster_grey"}),
        ("NorthHousesEast", "building", {"wall": "brick_red"}),
        ("BackWall", "building", {"wall": "brick_brown"}),
        ("WestBlock", "building", {"wall": "concrete"}),
        ("EastBlock", "building", {"wall": "plaster_ochre"}),
        ("Road", "road", None),
        ("Kerb", "drop", None),
        ("WindowRow1", "drop", None),
        ("WindowRow2", "drop", None),
        ("Van", "prop", ("van", (0, 0, 0), None)),
    ] + [item for i in range(1, 5) for item in (
        ("LampPost%d" % i, "prop", ("lamp", (0, -2.5, -0.6), None)),
        ("LampLight%d" % i, "lamp", (WARM, 4.0, 12.0)),
        ("LampPool%d" % i, "drop", None))]),
    4: (True, [
        ("Ground", "ground", ("concrete", (0.45, 0.45, 0.43), 4.0)),
        ("Tower", "prop", ("tower", (0, 0, 0), None)),
        ("CellBlock", "building", {"wall": "concrete_dark", "prison": True, "cornice": True}),
        ("WallWest", "wall", None),
        ("WallEastSouth", "wall", None),
        ("WallEastNorth", "wall", None),
        ("WallSouth", "wall", None),
        ("Gate", "prop", ("gate", (0, 0, 0), None)),
        ("GateLamp", "lamp", (WARM, 2.0, 12.0)),
        ("YardLight1", "drop", None),
        ("YardLight2", "drop", None),
        ("Windows", "drop", None),
    ]),
}

plan_extras.update({
    0: [("model", "TreeWest1", "tree_a", [-23, 0, 30], None), ("model", "TreeWest2", "tree_b", [-23, 0, 44], None),
        ("model", "TreeEast1", "tree_b", [21.5, 0, 36], None), ("model", "TreeEast2", "tree_a", [21.5, 0, 50], None),
        ("model", "LampWest", "lamp", [-23, 0, 56], None), ("model", "LampEast", "lamp", [21.5, 0, 57], None)],
    1: [("model", "Stall1", "stall_red", [-18, 0, 60], None), ("model", "Stall2", "stall_blue", [-6, 0, 60], None),
        ("model", "Stall3", "stall_yellow", [6, 0, 60], None), ("model", "Stall4", "stall_green", [18, 0, 60], None),
        ("model", "LampWest", "lamp", [-24, 0, 56], None), ("model", "LampEast", "lamp", [24, 0, 56], None)],
    2: [("model", "Table3", "cafe_table", [-1, 0, 47], None), ("model", "Table4", "cafe_table", [3.5, 0, 46.5], None),
        ("model", "Table5", "cafe_table", [-10, 0, 46.5], None),
        ("model", "TreeWest", "tree_a", [-22, 0, 44], None), ("model", "TreeEast", "tree_b", [21, 0, 44], None),
        ("model", "Bench", "bench", [12, 0, 36], R180)] +
       [("model", "TerraceFence%d" % i, "fence", [-18 + 12 * i, 0, 32.6], None) for i in range(4)],
    3: [("light", "WindowGlowWest", [-17, 6, 55], WARM, 1.2, 7.0),
        ("light", "WindowGlowEast", [25, 9, 55], WARM, 1.2, 7.0)],
    4: [("model", "YardLamp1", "lamp", [-14, 0, 43.4], None), ("model", "YardLamp2", "lamp", [14, 0, 37.4], None),
        ("light", "YardLight1", [-14, 4.4, 44], (0.9, 0.92, 1.0), 2.6, 18.0),
        ("light", "YardLight2", [14, 4.4, 38], (0.9, 0.92, 1.0), 2.6, 18.0),
        ("light", "TowerSearchlight", [0, 6.5, 2], (1.0, 0.95, 0.8), 1.5, 14.0),
        ("light", "CellLight", [-4, 3.5, 58.5], WARM, 1.2, 10.0)],
})


# The main menu's live city at dusk: the same buildings, road and fountain as the levels.
MENU_PLAN = [
    ("Rooftop", "building", {"wall": "concrete_dark", "cornice": False}),
    ("Road", "road", None),
    ("Plaza", "ground", ("paving", (0.5, 0.47, 0.43), 1.5)),
] + [("Building%d" % i, "building", {"wall": w}) for i, w in enumerate(
    ["plaster_grey", "brick_brown", "plaster_ochre", "brick_red", "concrete", "plaster_cream", "concrete_dark",
     "brick_red", "plaster_ochre", "brick_brown"])]

plan_extras["menu"] = [
    ("model", "LampWest1", "lamp", [-6, 0, 24], None), ("model", "LampEast1", "lamp", [6, 0, 30], None),
    ("model", "LampWest2", "lamp", [-6, 0, 48], None), ("model", "LampEast2", "lamp", [6, 0, 54], None),
    ("model", "TreeWest", "tree_a", [-11, 0, 30], None), ("model", "TreeEast", "tree_b", [11, 0, 38], None),
    ("model", "Van", "van", [-2.5, 1.1, 60], [0, 90, 0]),
    ("light", "LampWest1Light", [-6, 4.4, 24.6], WARM, 3.0, 12.0),
    ("light", "LampEast1Light", [6, 4.4, 30.6], WARM, 3.0, 12.0),
    ("light", "LampWest2Light", [-6, 4.4, 48.6], WARM, 3.0, 12.0),
    ("light", "LampEast2Light", [6, 4.4, 54.6], WARM, 3.0, 12.0),
]


def main():
    for level, (night, plan) in sorted(PLANS.items()):
        dress(level, night, plan)
    menu = json.load(open(os.path.join(ROOT, "assets", "scenes", "MenuScene.json")))
    env = next(o for o in menu["objects"] if o["name"] == "LiveMenuEnv")
    windows = [(c["name"], "drop", None) for c in env["children"] if c["name"].startswith("Windows")]
    dress(None, True, MENU_PLAN + windows, path=os.path.join(ROOT, "assets", "scenes", "MenuScene.json"),
          root_name="LiveMenuEnv", folder_name="menu", compact_components=True)
    total = sum(os.path.getsize(os.path.join(d, f)) for d, _, fs in os.walk(MODELS) for f in fs)
    print("levels 0-4 dressed; scenery models %d bytes" % total)


if __name__ == "__main__":
    main()
