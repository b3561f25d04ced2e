#!/usr/bin/env python3
# Writes the character prefabs of this folder. They share one body build (a "Head" sphere collider above a
# "Flesh" capsule that stops short of the head's centre, layer 15), one clip per character animation and the
# die event's wiring; they differ in role, look (a modelled person from assets/models/people, made by
# tools/art/make_people.py), start clip and extras (the briefcase, the exchange).
# The clips here move the whole "Body": deaths pivot it to the ground, idles sway it. The model under it
# plays the clips of the same names with its skeleton (walks and runs by the distance covered), and the
# two colliders follow its "Head" and "Hips" bones, so a shot meets the person where they are drawn.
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
        # The model's legs carry the step (by distance, so the feet do not slide); the body stays upright.
        period = 0.5 if name in WALKS else 0.32
        return {"name": name, "wrapMode": "loop", "tracks": [
            {"path": "Body", "property": "rotation", "keys": [[0, [0, 0, 0]], [period, [0, 0, 0]]]}]}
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

def mesh(name, primitive, color, position, scale):
    return {"name": name, "position": position, "scale": scale,
            "components": [{"type": "MeshRenderer", "primitive": primitive, "color": color}]}

def prefab(file, name, role, looks, start, alert="Alert_02", run="standard_run_inPlace", path_end="characterEscaped",
           loop="once", auto=False, extra_children=None, extra_components=None, behaviour=None,
           root_children=None):
    model = {"type": "ModelRenderer", "model": "people/" + looks[0]}
    if len(looks) > 1: model["variants"] = ["people/" + l for l in looks]
    body_children = [
        {"name": "Model", "layer": 15, "components": [model]},
        {"name": "Flesh", "tag": "Flesh", "layer": 15, "position": [0, 1.0, 0],
         "components": [{"type": "CapsuleCollider", "radius": 0.25, "height": 1.3},
                        {"type": "BoneFollower", "model": "Body/Model", "bone": "Hips", "offset": [0, 0.05, 0]}]},
        {"name": "Head", "tag": "Head", "layer": 15, "position": [0, 1.72, 0],
         "components": [{"type": "SphereCollider", "radius": 0.12},
                        {"type": "BoneFollower", "model": "Body/Model", "bone": "Head", "offset": [0, 0.12, 0]}]}]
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
# Bystanders come in several looks (chosen per character by its place in the level) and walk their rounds:
# nothing happens at a path end.
prefab("civilian_man.json", "CivilianMan", 1, ["man_a", "man_b", "man_c", "man_d"], "walking_inPlace", path_end=None,
       loop="pingPong")
prefab("civilian_woman.json", "CivilianWoman", 0, ["woman_a", "woman_b", "woman_c"], "Girl_walk_inPlace",
       run="fast_run_inPlace_Girl", path_end=None, loop="pingPong")
prefab("police_officer.json", "PoliceOfficer", 3, ["police"], "unarmed_idle_01", path_end=None, loop="pingPong")
# Targets wear red (a suit with a red tie, a courier's jacket, prison overalls); their way out is an escape.
prefab("marked_target.json", "Target", 2, ["target_suit"], "walking_inPlace")
prefab("prisoner.json", "Prisoner", 2, ["prisoner"], "standard_run_inPlace", auto=True, behaviour={"timeBeforeRun": 0})
prefab("courier.json", "Courier", 2, ["courier"], "Suitcase_walk", run="Suitcase_Run",
       extra_children=[briefcase(True)],
       extra_components=[{"type": "BreifcaseExchange", "briefCase": "Body/Briefcase", "talkingTime": 10}])
prefab("buyer.json", "Buyer", 2, ["buyer"], "walking_inPlace", extra_children=[briefcase(False)],
       extra_components=[{"type": "BreifcaseExchange", "briefCase": "Body/Briefcase", "talkingTime": 10}])
prefab("hostage.json", "Hostage", 0, ["hostage"], "hostage_idle", alert="hostage_action", path_end=None)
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

prefab("enemy_sniper.json", "Sniper", 2, ["sniper"], "Shoot", path_end=None,
       extra_children=[sniper_rifle()],
       extra_components=[{"type": "StartFiring", "parent": "Body/Rifle", "laserHandler": "Body/Rifle/Laser"}],
       behaviour={"isLaserEnemy": True, "startFiringLaser": "."}, root_children=sweep_points())
prefab("hostage_taker.json", "HostageTaker", 2, ["hostage_taker"], "unarmed_idle_01", path_end=None,
       behaviour={"timeBeforeWalk": 0})
