#!/usr/bin/env python3
"""Writes the vehicle, explosive, drone and helicopter prefabs of this folder in plain looks (boxes,
cylinders and spheres in flat colours) until their models arrive.

Usage: assets/prefabs/vehicles/make_vehicle_prefabs.py        (writes next to this script)

Layers: the car bodies, tyres and explosives are on layer 0 (a shot damages them and still counts as a
missed shot, except on a tyre); drones on layer 24, tagged "Drone". A level places a prefab and names its
path: {"prefab": "prefabs/vehicles/getaway_car.json", "name": "GetawayCar",
"components": [{"type": "PathMover", "path": "/Levels/Level06/CarRoad"}]}.
"""
import json
import os

HERE = os.path.dirname(os.path.abspath(__file__))


def mesh(name, primitive, color, position=(0, 0, 0), scale=(1, 1, 1), rotation=None, extra=None, lit=True):
    o = {"name": name, "position": list(position), "scale": list(scale),
         "components": [{"type": "MeshRenderer", "primitive": primitive, "color": color}]}
    if not lit:
        o["components"][0]["lit"] = False
    if rotation:
        o["rotation"] = list(rotation)
    if extra:
        o["components"] += extra
    return o


def blast_sound(clip):
    return {"type": "AudioSource", "clip": clip, "playOnAwake": False, "spatialBlend": 1.0,
            "minDistance": 8.0, "maxDistance": 400.0}


def effects():
    return {"name": "Explosion", "components": [{"type": "ExplosionEffects"}]}


def wheel(name, position, shootable):
    # The wheel object spins about its own right axis; its tyre and rim are children turned on their side.
    comps = [{"type": "BoxCollider", "size": [0.32, 0.76, 0.76]}]
    if shootable:
        comps.append({"type": "BurstTire", "simpleVehicleController": ".", "sMToBeStop": "."})
    return {"name": name, "position": list(position), "components": comps, "children": [
        mesh("Tyre", "cylinder", "#1c1c1c", scale=(0.76, 0.3, 0.76), rotation=(0, 0, 90)),
        mesh("Rim", "cylinder", "#9a9a9a", position=(0.16 if position[0] > 0 else -0.16, 0, 0),
             scale=(0.42, 0.02, 0.42), rotation=(0, 0, 90)),
    ]}


def getaway_car():
    wheels = [("TyreFrontLeft", (-0.85, 0.38, 1.35)), ("TyreFrontRight", (0.85, 0.38, 1.35)),
              ("TyreRearLeft", (-0.85, 0.38, -1.35)), ("TyreRearRight", (0.85, 0.38, -1.35))]
    children = [
        mesh("Body", "cube", "#b3202a", position=(0, 0.75, 0), scale=(1.7, 0.6, 4.2),
             extra=[{"type": "BoxCollider"}]),
        mesh("Cabin", "cube", "#8e1a22", position=(0, 1.3, -0.25), scale=(1.5, 0.55, 2.2)),
        mesh("Windscreen", "cube", "#9fc3d6", position=(0, 1.3, 0.86), scale=(1.4, 0.45, 0.04)),
        mesh("RearWindow", "cube", "#9fc3d6", position=(0, 1.3, -1.36), scale=(1.4, 0.45, 0.04)),
        mesh("Driver", "sphere", "#3a2a20", position=(-0.4, 1.35, 0.2), scale=(0.32, 0.36, 0.32)),
        mesh("HeadlightLeft", "cube", "#fff5c0", position=(-0.6, 0.8, 2.11), scale=(0.3, 0.15, 0.02), lit=False),
        mesh("HeadlightRight", "cube", "#fff5c0", position=(0.6, 0.8, 2.11), scale=(0.3, 0.15, 0.02), lit=False),
    ] + [wheel(n, p, True) for n, p in wheels]
    return {"object": {
        "name": "GetawayCar",
        "components": [
            {"type": "Rigidbody", "isKinematic": True, "useGravity": False},
            {"type": "PathMover", "speed": 9.0, "loopMode": "once", "facing": "travelYaw", "autoStart": False,
             "onPathEnd": [{"target": ".", "component": "SimpleVehicle", "method": "ReachedEndPoint_LevelFailed"}]},
            {"type": "SimpleVehicle", "pathMover": ".", "wheelsArray": [n for n, _ in wheels]},
        ],
        "children": children}}


def jeep():
    # Its origin is the chassis centre (the root's own mesh, inside the shell), 0.55 above the road: a
    # jeep's path runs at that height.
    wheels = [("WheelFrontLeft", (-0.9, -0.13, 1.3)), ("WheelFrontRight", (0.9, -0.13, 1.3)),
              ("WheelRearLeft", (-0.9, -0.13, -1.3)), ("WheelRearRight", (0.9, -0.13, -1.3))]
    children = [
        mesh("Shell", "cube", "#5b6640", position=(0, 0.05, 0), scale=(1.9, 0.6, 4.0)),
        mesh("Hood", "cube", "#485233", position=(0, 0.4, 1.2), scale=(1.8, 0.2, 1.4)),
        mesh("Seats", "cube", "#2d3320", position=(0, 0.45, -0.4), scale=(1.6, 0.3, 1.4)),
        mesh("RollBar", "cube", "#222222", position=(0, 0.95, -0.5), scale=(1.7, 0.08, 0.08)),
        mesh("FuelCan", "cube", "#c0392b", position=(0, 0.45, -1.95), scale=(0.5, 0.6, 0.25)),
        mesh("Spare", "cylinder", "#1c1c1c", position=(0, 0.4, -2.1), scale=(0.7, 0.2, 0.7), rotation=(90, 0, 0)),
        effects(),
    ]
    for n, p in wheels:
        w = wheel(n, p, False)
        del w["components"]  # the jeep's wheels are not shot: only its fuel is
        children.append(w)
    # A turning beacon on the roll bar: the blast stops it with the rest of the jeep.
    children.append({"name": "Beacon", "position": [0, 1.05, -0.5],
                     "components": [{"type": "Rotate", "rot": [0, 270, 0], "speed": 1.0}],
                     "children": [mesh("Lamp", "cube", "#ffb000", scale=(0.28, 0.14, 0.12), lit=False)]})
    return {"object": {
        "name": "Jeep",
        "components": [
            {"type": "MeshRenderer", "primitive": "cube", "color": "#5b6640"},
            {"type": "BoxCollider", "center": [0, 0.1, 0], "size": [1.9, 0.9, 4.0]},
            {"type": "Rigidbody", "isKinematic": True, "useGravity": False},
            {"type": "PathMover", "speed": 7.0, "loopMode": "once", "facing": "travelYaw", "autoStart": False},
            {"type": "SimpleVehicle", "pathMover": ".", "wheelsArray": [n for n, _ in wheels]},
            blast_sound("vehicle_blast"),
            {"type": "ExplosiveObject", "CarEnemy": True, "hitPoints": 100, "explosionDamage": 200, "radius": 7,
             "blastForce": 15},
        ],
        "children": children}}


def barrel(name, color, scale, damage, radius):
    return {"object": {
        "name": name,
        "components": [
            {"type": "MeshRenderer", "primitive": "cylinder", "color": color},
            {"type": "BoxCollider", "size": [1, 1, 1]},
            blast_sound("explosion"),
            {"type": "ExplosiveObject", "hitPoints": 100, "explosionDamage": damage, "radius": radius},
        ],
        "scale": list(scale),
        # One mesh: the blast hides it, and the barrel is gone from sight.
        "children": [effects()]}}


def drone():
    # About 1.8 m across its rotors, so it reads as a drone at a scope's distance.
    rotors = []
    for n, (x, z) in {"RotorFrontLeft": (-0.62, 0.62), "RotorFrontRight": (0.62, 0.62),
                      "RotorRearLeft": (-0.62, -0.62), "RotorRearRight": (0.62, -0.62)}.items():
        spin = 1440 if (x > 0) == (z > 0) else -1440
        rotors.append({"name": n, "position": [x, 0.16, z],
                       "components": [{"type": "Rotate", "rot": [0, spin, 0], "speed": 1.0}],
                       "children": [mesh("Hub", "cylinder", "#1e1e1e", scale=(0.1, 0.06, 0.1)),
                                    mesh("Blade", "cube", "#e6e6e6", scale=(0.8, 0.015, 0.09)),
                                    mesh("Blade2", "cube", "#e6e6e6", scale=(0.09, 0.015, 0.8))]})
    children = [
        mesh("Body", "cube", "#2e3440", scale=(0.6, 0.22, 0.6)),
        mesh("Shell", "sphere", "#434c5e", position=(0, 0.1, 0), scale=(0.5, 0.18, 0.5)),
        mesh("ArmA", "cube", "#3b4252", position=(0, 0.06, 0), scale=(1.75, 0.05, 0.08), rotation=(0, 45, 0)),
        mesh("ArmB", "cube", "#3b4252", position=(0, 0.06, 0), scale=(1.75, 0.05, 0.08), rotation=(0, -45, 0)),
        mesh("Gimbal", "sphere", "#101010", position=(0, -0.17, 0.2), scale=(0.18, 0.18, 0.18)),
        mesh("Light", "sphere", "#ff3030", position=(0, 0.14, 0.3), scale=(0.07, 0.07, 0.07), lit=False),
        # The camera's view, a faint beam from the lens reaching down and ahead (a look only, no collider).
        mesh("CameraCone", "cylinder", "#ff606026", position=(0, -0.9, 0.95), scale=(0.45, 1.0, 0.45),
             rotation=(55, 0, 0), lit=False),
        effects(),
    ] + rotors
    return {"object": {
        "name": "Drone",
        "layer": 24,
        "tag": "Drone",
        "components": [
            {"type": "SphereCollider", "radius": 0.75},
            {"type": "Rigidbody", "isKinematic": True, "useGravity": False, "mass": 2.0},
            {"type": "PathMover", "speed": 4.0, "loopMode": "once", "facing": "travel", "autoStart": False,
             "onPathEnd": [{"target": ".", "component": "Drone", "method": "ReachedClose_Player"}]},
            {"type": "Drone"},
            blast_sound("explosion"),
            {"type": "ExplosiveObject", "DroneEnemy": True, "hitPoints": 100, "explosionDamage": 120, "radius": 4},
        ],
        "children": children}}


def helicopter():
    guns = [mesh("GunMesh%d" % i, "cube", "#1a1a1a", position=(-1.05 if i % 2 == 0 else 1.05, 0.1 - 0.05 * (i // 2), 0.6 - 0.25 * (i // 2)),
                 scale=(0.08, 0.08, 0.6)) for i in range(10)]
    for g in guns:
        g["components"][0]["enabled"] = False  # shown by the sequence
    children = [
        mesh("Fuselage", "capsule", "#3d4a3a", scale=(1.8, 1.6, 4.2), rotation=(90, 0, 0)),
        mesh("Cockpit", "sphere", "#8fb3c7", position=(0, 0.2, 1.9), scale=(1.5, 1.2, 1.3)),
        mesh("TailBoom", "cube", "#3d4a3a", position=(0, 0.35, -4.0), scale=(0.35, 0.35, 4.5)),
        mesh("Fin", "cube", "#3d4a3a", position=(0, 1.0, -6.1), scale=(0.1, 1.2, 0.6)),
        mesh("SkidLeft", "cube", "#222222", position=(-0.9, -1.1, 0), scale=(0.08, 0.08, 3.6)),
        mesh("SkidRight", "cube", "#222222", position=(0.9, -1.1, 0), scale=(0.08, 0.08, 3.6)),
        mesh("Mast", "cylinder", "#222222", position=(0, 1.05, 0), scale=(0.15, 0.25, 0.15)),
        {"name": "MainRotor", "position": [0, 1.35, 0],
         "components": [{"type": "ChopperWingsRotator", "maxSpeed": 900}],
         "children": [mesh("BladeA", "cube", "#1b1b1b", scale=(11, 0.04, 0.35)),
                      mesh("BladeB", "cube", "#1b1b1b", scale=(0.35, 0.04, 11))]},
        {"name": "TailRotor", "position": [0.25, 1.0, -6.2],
         "components": [{"type": "Rotate", "rot": [1800, 0, 0], "speed": 1.0}],
         "children": [mesh("Blade", "cube", "#1b1b1b", scale=(0.03, 1.6, 0.15))]},
    ] + guns
    return {"object": {
        "name": "Helicopter",
        "components": [
            {"type": "PathMover", "speed": 12.0, "loopMode": "once", "facing": "travel", "autoStart": False},
            {"type": "chopperScript", "chopper": ".", "gunMesh": [g["name"] for g in guns]},
        ],
        "children": children}}


PREFABS = {
    "getaway_car.json": getaway_car(),
    "jeep.json": jeep(),
    "explosive_barrel.json": barrel("ExplosiveBarrel", "#b5281c", (0.6, 0.9, 0.6), 200, 7),
    "gas_tank.json": barrel("GasTank", "#d8d8d0", (1.1, 1.6, 1.1), 260, 9),
    "drone.json": drone(),
    "helicopter.json": helicopter(),
}


def main():
    for name, doc in PREFABS.items():
        with open(os.path.join(HERE, name), "w") as out:
            json.dump(doc, out, indent=1)
            out.write("\n")
        print(name)


if __name__ == "__main__":
    main()
