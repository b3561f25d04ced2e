#!/usr/bin/env python3
# Writes the armed guard prefabs of this folder: a navigation agent, the brain (AI), hit points that take
# two hits of the first rifle (150), the NPC attack with its muzzle flash, fire and reload sounds, and the
# body parts: a "Head" and a "Chest" on layer 13 (the shot that kills may be played in bullet time) and the
# "Legs" on layer 23 (never in bullet time); each carries a LocationDamageModified that hands the hit to
# the brain; on death a lying corpse takes his place. The root sits at the feet; the eye is 1.6 m up. Plain looks, one clip per movement.
# Edit here and run it rather than editing the JSON by hand: python3 make_guard_prefabs.py
import json, os
OUT = os.path.dirname(os.path.abspath(__file__))

def mesh(name, primitive, color, position, scale, active=True):
    o = {"name": name, "position": position, "scale": scale,
         "components": [{"type": "MeshRenderer", "primitive": primitive, "color": color}]}
    if not active: o["active"] = False
    return o

def sway(name, period, lean, lift=0.0):
    return {"name": name, "wrapMode": "loop", "tracks": [
        {"path": "Model", "property": "position", "keys": [[0, [0, 0, 0]], [period / 2, [0, lift, 0]], [period, [0, 0, 0]]]},
        {"path": "Model", "property": "rotation", "keys": [[0, [lean, 0, -2]], [period / 2, [lean, 0, 2]], [period, [lean, 0, -2]]]}]}

CLIPS = [
    sway("idle", 3.0, 0),
    sway("walk", 0.5, 3, 0.04),
    sway("run", 0.32, 10, 0.08),
    {"name": "shoot", "wrapMode": "once", "tracks": [
        {"path": "Model", "property": "rotation", "keys": [[0, [0, 0, 0]], [0.08, [-5, 0, 0]], [0.3, [0, 0, 0]]]}]},
    {"name": "reload", "wrapMode": "once", "tracks": [
        {"path": "Model", "property": "rotation", "keys": [[0, [0, 0, 0]], [0.5, [15, 0, 0]], [2.5, [15, 0, 0]], [3.0, [0, 0, 0]]]}]},
]

def part(name, tag, layer, position, collider, head=False):
    return {"name": name, "tag": tag, "layer": layer, "position": position,
            "components": [collider, {"type": "LocationDamageModified", "isHeadShot": head}]}

def guard(file, name, uniform, trousers, beret, brain=None):
    ai = {"type": "AI", "factionNum": 2, "eyeHeight": 1.6, "runSpeed": 4.5, "walkSpeed": 1.2, "shootRange": 40,
          "attackRange": 60, "listenRange": 30, "idleAnim": "idle", "walkAnim": "walk",
          "runAnim": "run", "shootAnim": "shoot", "reloadAnim": "reload", "tauntChance": 0,
          "footSteps": ["footstep"], "footStepVol": 0.5, "walkStepTime": 0.55, "runStepTime": 0.32}
    if brain: ai.update(brain)
    doc = {"object": {"name": name, "layer": 13, "components": [
        {"type": "NavMeshAgent", "speed": 4.5, "acceleration": 60, "angularSpeed": 540},
        {"type": "Animation", "defaultClip": "idle", "playAutomatically": True, "clips": CLIPS},
        {"type": "CharacterDamage", "hitPoints": 150, "deadReplacement": "Corpse"},
        {"type": "NPCAttack", "damage": 2, "burstShots": 3, "randomShots": 1, "shotInterval": 0.12,
         "inaccuracy": 0.5, "muzzleFlash": "Model/Rifle/MuzzleFlash", "fireSnd": "rifle_shot",
         "reloadSnd": "bolt_reload"},
        ai],
        "children": [
            {"name": "Model", "children": [
                mesh("Legs", "capsule", trousers, [0, 0.45, 0], [0.4, 0.45, 0.3]),
                mesh("Torso", "capsule", uniform, [0, 1.2, 0], [0.52, 0.42, 0.34]),
                mesh("HeadMesh", "sphere", "#d2a27c", [0, 1.72, 0], [0.24, 0.24, 0.24]),
                mesh("Beret", "cylinder", beret, [0, 1.83, 0], [0.25, 0.04, 0.25]),
                {"name": "Rifle", "position": [0.18, 1.3, 0.35], "components": [
                    {"type": "MeshRenderer", "primitive": "cube", "color": "#1e1e1e"}], "scale": [0.06, 0.08, 0.7],
                 "children": [mesh("MuzzleFlash", "sphere", "#ffd54a", [0, 0, 0.55], [2.0, 1.5, 0.2], active=False)]}]},
            # What stays when he dies: the same figure lying on its back (its parts named apart from the
            # living model's, so the pose of the moment of death does not stand it up again).
            {"name": "Corpse", "active": False, "children": [{"name": "Lying", "position": [0, 0.15, -0.9],
                "rotation": [-88, 0, 0], "children": [
                    mesh("DeadLegs", "capsule", trousers, [0, 0.45, 0], [0.4, 0.45, 0.3]),
                    mesh("DeadTorso", "capsule", uniform, [0, 1.2, 0], [0.52, 0.42, 0.34]),
                    mesh("DeadHead", "sphere", "#d2a27c", [0, 1.72, 0], [0.24, 0.24, 0.24])]}]},
            part("Head", "Head", 13, [0, 1.72, 0], {"type": "SphereCollider", "radius": 0.13}, head=True),
            part("Chest", "Flesh", 13, [0, 1.2, 0], {"type": "CapsuleCollider", "radius": 0.26, "height": 0.75}),
            part("Legs", "Flesh", 23, [0, 0.45, 0], {"type": "CapsuleCollider", "radius": 0.2, "height": 0.9}),
        ]}}
    text = json.dumps(doc, indent=1)
    json.loads(text)
    with open(os.path.join(OUT, file), "w") as f:
        f.write(text + "\n")

# Guards stand watch or patrol the waypoint group the level gives them (wayPointHolder).
guard("guard.json", "Guard", "#4b5a2a", "#3a3f2a", "#2a2f1a")
