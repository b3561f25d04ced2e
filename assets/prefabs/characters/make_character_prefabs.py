#!/usr/bin/env python3
# Writes the character prefabs of this folder. They share one body build (a "Head" sphere collider above a
# "Flesh" capsule that stops short of the head's centre, layer 15), one clip per character animation and the
# die event's wiring; they differ in role, colours, start clip and extras (the briefcase, the exchange).
# Edit here and run it rather than editing the JSON by hand: python3 make_character_prefabs.py
import json, os
OUT = os.path.dirname(os.path.abspath(__file__))
NAMES = ["unarmed_idle_01","texting_while_standing","Girl_walk_inPlace","Girl_normal_run_inPlace","fast_run_inPlace_Girl",
 "Alert_02","standing_death_forward_01","death_from_back_headshot","walking_inPlace","standard_run_inPlace","Suitcase_idle",
 "Suitcase_walk","Suitcase_Run","Suitcase_death","bag_exchange","bage_exchange_L","Driving","DrivingDeath","ExitCar","Shoot",
 "front_death","right_death","left_death","flying_back_death","falling_back_death","hostage_idle","hostage_action",
 "walking_inPlace_readingNewsPaper","waving_hand","signal_transmitting","bomb_planting","locker_opening","DeathBackwards",
 "DeathByBlowInTheStomach","DeathSlow","DeathWithHeadFall"]
WALKS = {"Girl_walk_inPlace","walking_inPlace","Suitcase_walk","walking_inPlace_readingNewsPaper","Girl_normal_run_inPlace"}
RUNS = {"fast_run_inPlace_Girl","standard_run_inPlace","Suitcase_Run"}
# Deaths: the body pivots about the feet to the ground (x: forward/back, z: sideways).
DEATHS = {"standing_death_forward_01":(85,0,0,1.2),"death_from_back_headshot":(88,0,0,0.8),"Suitcase_death":(-85,0,0,1.0),
 "DrivingDeath":(0,0,40,0.8),"front_death":(85,0,0,1.0),"right_death":(0,0,-85,1.0),"left_death":(0,0,85,1.0),
 "flying_back_death":(-88,0,0,0.6),"falling_back_death":(-85,0,0,1.1),"DeathBackwards":(-85,0,0,1.3),
 "DeathByBlowInTheStomach":(80,20,0,1.0),"DeathSlow":(82,0,10,2.2),"DeathWithHeadFall":(88,0,0,0.9)}

def clip(name):
    if name in DEATHS:
        rx, ry, rz, t = DEATHS[name]
        return {"name": name, "wrapMode": "clampForever", "tracks": [
            {"path": "Body", "property": "rotation", "keys": [[0, [0, 0, 0]], [t * 0.3, [rx * 0.15, ry * 0.5, rz * 0.15]], [t, [rx, ry, rz]]]}]}
    if name in WALKS or name in RUNS:
        period, lift, lean = (0.5, 0.04, 3) if name in WALKS else (0.32, 0.08, 10)
        return {"name": name, "wrapMode": "loop", "tracks": [
            {"path": "Body", "property": "position", "keys": [[0, [0, 0, 0]], [period / 2, [0, lift, 0]], [period, [0, 0, 0]]]},
            {"path": "Body", "property": "rotation", "keys": [[0, [lean, 0, -2]], [period / 2, [lean, 0, 2]], [period, [lean, 0, -2]]]}]}
    if name == "Alert_02" or name == "hostage_action":
        return {"name": name, "wrapMode": "loop", "tracks": [
            {"path": "Body", "property": "rotation", "keys": [[0, [0, 0, 0]], [0.15, [-8, 25, 0]], [0.6, [-5, -25, 0]], [1.0, [0, 0, 0]]]}]}
    if name == "Shoot":
        return {"name": name, "wrapMode": "loop", "tracks": [
            {"path": "Body", "property": "rotation", "keys": [[0, [0, 0, 0]], [0.1, [-4, 0, 0]], [0.4, [0, 0, 0]]]}]}
    if name == "hostage_idle":
        return {"name": name, "wrapMode": "loop", "tracks": [
            {"path": "Body", "property": "rotation", "keys": [[0, [12, 0, -3]], [0.8, [14, 0, 3]], [1.6, [12, 0, -3]]]}]}
    # Standing clips (idles, jobs, the exchange, driving): a slow sway.
    return {"name": name, "wrapMode": "loop", "tracks": [
        {"path": "Body", "property": "rotation", "keys": [[0, [0, 0, -1.5]], [1.5, [0, 0, 1.5]], [3.0, [0, 0, -1.5]]]}]}

CLIPS = [clip(n) for n in NAMES]
SKIN = "#e2b48e"

def mesh(name, primitive, color, position, scale):
    return {"name": name, "position": position, "scale": scale,
            "components": [{"type": "MeshRenderer", "primitive": primitive, "color": color}]}

def prefab(file, name, role, body, legs, start, alert="Alert_02", run="standard_run_inPlace", path_end="characterEscaped",
           loop="once", auto=False, extra_children=None, extra_components=None, head=SKIN, hat=None, behaviour=None,
           root_children=None):
    head_children = [mesh("HeadMesh", "sphere", head, [0, 0, 0], [0.24, 0.24, 0.24])]
    if hat: head_children.append(mesh("Cap", "cylinder", hat, [0, 0.1, 0], [0.26, 0.04, 0.26]))
    body_children = [
        {"name": "Flesh", "tag": "Flesh", "layer": 15, "position": [0, 1.0, 0],
         "components": [{"type": "CapsuleCollider", "radius": 0.25, "height": 1.3}],
         "children": [mesh("Torso", "capsule", body, [0, 0.2, 0], [0.5, 0.45, 0.34]),
                      mesh("Legs", "capsule", legs, [0, -0.4, 0], [0.42, 0.3, 0.3])]},
        {"name": "Head", "tag": "Head", "layer": 15, "position": [0, 1.72, 0],
         "components": [{"type": "SphereCollider", "radius": 0.12}], "children": head_children}]
    if extra_children: body_children += extra_children
    mover = {"type": "PathMover", "speed": 1.4, "loopMode": loop, "facing": "travelYaw", "autoStart": auto}
    if path_end: mover["onPathEnd"] = [{"target": ".", "component": "CharacterBehaviour", "method": path_end}]
    cb = {"type": "CharacterBehaviour", "fields": {"type": role}, "_walkSpeed": 1.4, "_runSpeed": 4.0,
          "timeBeforeWalk": 2, "timeBeforeRun": 1, "startAnimState": start, "_alertAnimState": alert, "_runAnimState": run,
          "_deathAnimStateHeadshoot": ["death_from_back_headshot", "DeathWithHeadFall", "flying_back_death"],
          "_deathAnimStatebodyshoot": ["front_death", "left_death", "right_death", "falling_back_death", "DeathSlow"]}
    if behaviour: cb.update(behaviour)
    components = [
        {"type": "Rigidbody", "isKinematic": True, "useGravity": False},
        {"type": "Animation", "defaultClip": start if start not in WALKS and start not in RUNS else "unarmed_idle_01",
         "playAutomatically": True, "clips": "@CLIPS@"},
        mover,
        {"type": "MissionCharacterDamage", "hitPoints": 100, "OnDie": [
            {"target": ".", "component": "CharacterBehaviour", "method": "MissionCharacterDamage_onDie"},
            {"target": "/GamePlayManager", "component": "GamePlayManager", "method": "MissionCharacterDamage_onDie"}]},
        cb]
    if extra_components: components += extra_components
    doc = {"object": {"name": name, "layer": 15, "components": components, "children": [{"name": "Body", "children": body_children}] + (root_children or [])}}
    text = json.dumps(doc, indent=1)
    # One clip per line keeps the long clip list readable.
    clips = "[\n" + ",\n".join("      " + json.dumps(c) for c in CLIPS) + "\n     ]"
    text = text.replace('"@CLIPS@"', clips)
    json.loads(text)
    with open(os.path.join(OUT, file), "w") as f:
        f.write(text + "\n")

def briefcase(active):
    return {"name": "Briefcase", "active": active, "position": [0.32, 0.72, 0], "scale": [0.1, 0.32, 0.42],
            "components": [{"type": "MeshRenderer", "primitive": "cube", "color": "#5a3b1e"}]}

# Bystanders walk their rounds: nothing happens at a path end.
prefab("civilian_man.json", "CivilianMan", 1, "#3f7fbf", "#3a3a40", "walking_inPlace", path_end=None, loop="pingPong")
prefab("civilian_woman.json", "CivilianWoman", 0, "#c76fb0", "#6b4f7a", "Girl_walk_inPlace", run="fast_run_inPlace_Girl",
       path_end=None, loop="pingPong", head="#d9a982")
prefab("police_officer.json", "PoliceOfficer", 3, "#1b2a55", "#141c33", "unarmed_idle_01", path_end=None, loop="pingPong",
       hat="#0f1830")
# Targets are red; their way out is an escape.
prefab("marked_target.json", "Target", 2, "#c62828", "#5a1010", "walking_inPlace")
prefab("prisoner.json", "Prisoner", 2, "#e2471f", "#b8361a", "standard_run_inPlace", auto=True,
       behaviour={"timeBeforeRun": 0})
prefab("courier.json", "Courier", 2, "#c62828", "#2b2b2b", "Suitcase_walk", run="Suitcase_Run",
       extra_children=[briefcase(True)],
       extra_components=[{"type": "BreifcaseExchange", "briefCase": "Body/Briefcase", "talkingTime": 10}])
prefab("buyer.json", "Buyer", 2, "#9e1b1b", "#2b2b2b", "walking_inPlace", extra_children=[briefcase(False)],
       extra_components=[{"type": "BreifcaseExchange", "briefCase": "Body/Briefcase", "talkingTime": 10}])
prefab("hostage.json", "Hostage", 0, "#e8e0c8", "#8a8270", "hostage_idle", alert="hostage_action", path_end=None)
# The enemy sniper kneels on his roof in the shooting pose from the start: the "Shoot" clip switches his
# laser on. StartFiring turns the rifle (and the laser on its muzzle, until the laser takes its own aim)
# toward the player's camera; the laser sight is the first component of its object because StartFiring
# names it by its place. The sweep points' holder moves in front of the camera when the laser starts.
def sniper_rifle():
    glow = {"name": "Glow", "components": [{"type": "ParticleSystem", "playOnAwake": False, "emissionRate": 30,
            "maxParticles": 40, "startLifetime": 0.15, "startSpeed": 0.05, "startSize": 0.06, "endSizeScale": 0.4,
            "startColor": [1, 0.1, 0.1, 0.9], "spreadAngle": 90}]}
    laser = {"name": "Laser", "position": [0, 0.05, 0.75], "components": [
        {"type": "LaserScopeCSharp", "PlayerHitSpawnPoints": "PlayerHitSpawnPoints",
         "positionOfLaserHitting": "PositionOfLaserHitting"},
        {"type": "LineRenderer", "startColor": [1, 0.05, 0.05, 0.85], "endColor": [1, 0.05, 0.05, 0.85]},
        {"type": "LaserBeam", "laserWidth": 0.03, "noise": 0.02, "maxLength": 150, "color": [1, 0.05, 0.05, 0.85]}],
        "children": [glow]}
    return {"name": "Rifle", "position": [0.18, 1.42, 0.1], "children": [
        mesh("Stock", "cube", "#2b2f2a", [0, -0.03, -0.15], [0.06, 0.1, 0.35]),
        mesh("Barrel", "cylinder", "#1c1e1c", [0, 0, 0.35], [0.035, 0.4, 0.035]),
        mesh("Scope", "cylinder", "#111111", [0, 0.07, 0.05], [0.05, 0.14, 0.05]),
        laser]}

def sweep_points():
    return [{"name": "PlayerHitSpawnPoints", "children": [
                {"name": "Point1", "position": [-1.6, 0.5, 0]}, {"name": "Point2", "position": [1.6, -0.4, 0]}]},
            {"name": "PositionOfLaserHitting", "position": [0, 0, 4]}]

prefab("enemy_sniper.json", "Sniper", 2, "#9a2a1f", "#262b22", "Shoot", path_end=None, hat="#1f261b",
       extra_children=[sniper_rifle()],
       extra_components=[{"type": "StartFiring", "parent": "Body/Rifle", "laserHandler": "Body/Rifle/Laser"}],
       behaviour={"isLaserEnemy": True, "startFiringLaser": "."}, root_children=sweep_points())
prefab("hostage_taker.json", "HostageTaker", 2, "#b71c1c", "#222222", "unarmed_idle_01", path_end=None,
       behaviour={"timeBeforeWalk": 0})
