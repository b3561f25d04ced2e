#!/usr/bin/env python3
"""Writes the developer scenes that show the models (assets/scenes/Model*.json), for screenshots and the
renderer's benchmark: every person side by side, a walking crowd, the named deaths, the rifles.

    build/release/app/sightline --screenshot people.png --scene ModelLineup --at 1
    build/release/app/sightline --screenshot crowd.png --scene ModelCrowd --at 3
    build/release/app/sightline --screenshot deaths.png --scene ModelDeaths --at 0.6
    build/release/app/sightline --screenshot rifles.png --scene ModelRifles --at 0.5

Run: python3 tools/art/make_model_scenes.py"""
import json
import os
import random
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "assets", "prefabs", "characters"))
sys.path.insert(0, HERE)
import make_people  # noqa: E402

SCENES = os.path.join(HERE, "..", "..", "assets", "scenes")


def stage(camera_position, camera_rotation, fov=50):
    return [
        {"name": "Settings", "components": [{"type": "RenderSettings", "sky": {"top": "#3b6fc2", "horizon": "#c9d8e6",
                                                                               "bottom": "#5b5648"},
                                             "ambientLight": "#6a6e76"}]},
        {"name": "Sun", "rotation": [40, -30, 0], "components": [
            {"type": "Light", "lightType": "directional", "color": "#fff4e6", "intensity": 1.0}]},
        {"name": "Main Camera", "tag": "MainCamera", "position": camera_position, "rotation": camera_rotation,
         "components": [{"type": "Camera", "fieldOfView": fov, "nearClipPlane": 0.1, "farClipPlane": 300,
                         "clearFlags": "sky"}]},
        {"name": "Ground", "scale": [12, 1, 12], "components": [
            {"type": "MeshRenderer", "primitive": "plane", "color": "#8a8578"}]},
    ]


def person(name, model, position, yaw=0, clip="unarmed_idle_01"):
    return {"name": name, "position": position, "rotation": [0, yaw, 0],
            "components": [{"type": "ModelRenderer", "model": "people/" + model, "clip": clip}]}


def lineup():
    names = list(make_people.PEOPLE)
    objects = stage([0, 1.2, -5.4], [4, 0, 0], fov=60)
    spacing = 0.72
    for i, name in enumerate(names):
        x = (i - (len(names) - 1) / 2) * spacing
        objects.append(person(name, name, [x, 0, 0], 180))
    return {"objects": objects}


def crowd(count=30, seed=7):
    rng = random.Random(seed)
    names = [n for n in make_people.PEOPLE]
    objects = stage([0, 6, -6], [18, 0, 0], fov=45)
    for i in range(count):
        z = rng.uniform(8, 40)
        x0, x1 = rng.uniform(-14, -4), rng.uniform(4, 14)
        if rng.random() < 0.5:
            x0, x1 = x1, x0
        route = f"Route{i}"
        objects.append({"name": route, "components": [{"type": "WaypointPath", "points": [[x0, 0, z], [x1, 0, z]]}]})
        run = rng.random() < 0.2
        objects.append({"name": f"Walker{i}", "position": [x0, 0, z], "components": [
            {"type": "Animation", "defaultClip": "standard_run_inPlace" if run else "walking_inPlace",
             "playAutomatically": True, "clips": [
                 {"name": "walking_inPlace", "wrapMode": "loop", "tracks": [
                     {"path": "", "property": "scale", "keys": [[0, [1, 1, 1]], [1, [1, 1, 1]]]}]},
                 {"name": "standard_run_inPlace", "wrapMode": "loop", "tracks": [
                     {"path": "", "property": "scale", "keys": [[0, [1, 1, 1]], [1, [1, 1, 1]]]}]}]},
            {"type": "PathMover", "path": "/" + route, "speed": 4.0 if run else rng.uniform(1.1, 1.6),
             "loopMode": "pingPong", "facing": "travelYaw", "autoStart": True}],
            "children": [{"name": "Model", "components": [
                {"type": "ModelRenderer", "model": "people/" + names[i % len(names)]}]}]})
    return {"objects": objects}


def deaths():
    import make_character_prefabs as prefabs  # the prefabs' own whole-body clips
    chosen = ["front_death", "left_death", "right_death", "falling_back_death", "DeathSlow", "flying_back_death",
              "death_from_back_headshot", "DeathWithHeadFall"]
    objects = stage([-9, 4, -11], [15, 36, 0], fov=55)
    for i, clip in enumerate(chosen):
        x = (i - (len(chosen) - 1) / 2) * 2.2
        objects.append({"name": clip, "position": [x, 0, 1.5], "rotation": [0, 180, 0], "components": [
            {"type": "Animation", "defaultClip": clip, "playAutomatically": True, "clips": [prefabs.clip(clip)]}],
            "children": [{"name": "Body", "children": [{"name": "Model", "components": [
                {"type": "ModelRenderer", "model": "people/" + list(make_people.PEOPLE)[i]}]}]}]})
    return {"objects": objects}


def rifles():
    objects = stage([0, 1.25, -1.9], [8, 0, 0], fov=50)
    for i, name in enumerate(["scout", "ranger", "marksman", "longbow"]):
        objects.append({"name": name, "position": [-0.45, 1.45 - i * 0.25, 0], "rotation": [0, 90, 0],
                        "components": [{"type": "ModelRenderer", "model": "weapons/" + name}]})
    objects.append({"name": "bullet", "position": [0.75, 1.2, -0.6], "rotation": [0, 70, 0], "scale": [4, 4, 4],
                    "components": [{"type": "ModelRenderer", "model": "weapons/bullet"}]})
    return {"objects": objects}


def write(name, doc):
    path = os.path.join(SCENES, name + ".json")
    with open(path, "w") as f:
        f.write(json.dumps(doc, indent=1) + "\n")
    print(path)


def main():
    cwd = os.getcwd()
    os.chdir(os.path.join(HERE, "..", "..", "assets", "prefabs", "characters"))  # the prefab script writes here
    try:
        write("ModelDeaths", deaths())
    finally:
        os.chdir(cwd)
    write("ModelLineup", lineup())
    write("ModelCrowd", crowd())
    write("ModelRifles", rifles())
    return 0


if __name__ == "__main__":
    sys.exit(main())
