#!/usr/bin/env python3
"""Writes the people of the game as skinned low-poly glTF binaries into assets/models/people/.

Every person shares one skeleton (scaled to the build) and one set of clips, named after the character
animations the prefabs play: idles, walks and runs (with a "stride" so that the game plays them by the
distance covered and the feet do not slide), talking, the phone, sitting, hands up, alert, a hit, shooting
and each named death. The deaths bend the limbs only: the prefab's own clip pivots the whole body to the
ground in the direction the name says, and the model rides on it.

Run: python3 tools/art/make_people.py  (standard library only; deterministic)."""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gltf_writer import Glb, MeshBuilder, quat_from_euler  # noqa: E402

# ---- the skeleton ----------------------------------------------------------------------------------------
# (name, parent, offset from the parent at a height and width of 1). Rest pose: standing, arms down.
BONES = [
    ("Root", None, (0, 0, 0)),
    ("Hips", "Root", (0, 0.95, 0)),
    ("Spine", "Hips", (0, 0.12, 0)),
    ("Chest", "Spine", (0, 0.22, 0)),
    ("Neck", "Chest", (0, 0.21, 0)),
    ("Head", "Neck", (0, 0.10, 0)),
    ("UpperArmL", "Chest", (0.19, 0.17, 0)),
    ("LowerArmL", "UpperArmL", (0, -0.28, 0)),
    ("HandL", "LowerArmL", (0, -0.25, 0)),
    ("UpperArmR", "Chest", (-0.19, 0.17, 0)),
    ("LowerArmR", "UpperArmR", (0, -0.28, 0)),
    ("HandR", "LowerArmR", (0, -0.25, 0)),
    ("UpperLegL", "Hips", (0.09, -0.03, 0)),
    ("LowerLegL", "UpperLegL", (0, -0.44, 0)),
    ("FootL", "LowerLegL", (0, -0.42, 0)),
    ("UpperLegR", "Hips", (-0.09, -0.03, 0)),
    ("LowerLegR", "UpperLegR", (0, -0.44, 0)),
    ("FootR", "LowerLegR", (0, -0.42, 0)),
]
INDEX = {name: i for i, (name, _, _) in enumerate(BONES)}
LEG = 0.86  # hip to ankle at a height of 1


def joint_positions(height, width):
    world = {}
    for name, parent, (x, y, z) in BONES:
        px, py, pz = world[parent] if parent else (0, 0, 0)
        world[name] = (px + x * width, py + y * height, pz + z)
    return world


# ---- the clips ---------------------------------------------------------------------------------------------
# A pose is {bone: (x, y, z) degrees}, plus "hips": (x, y, z) metres added to the hips. glTF axes: +X is the
# person's left, +Z their front. Forward swings of legs and arms are negative X turns; bending the knee
# (shin back) and leaning the spine forward are positive ones.

def walk_keys(swing, knee, lift, arm, lean, elbow=10.0):
    """A step cycle as (fraction, pose), left foot landing at 0 and the right at 0.5. The standing leg turns
    linearly from forward to back, so its foot moves back at one speed and, played by the distance
    covered, holds still on the ground; the hips drop as the legs spread so the standing foot stays down.
    The swinging leg lifts, passes and reaches out before it lands slowly."""
    # The swinging leg: (progress through the swing, thigh angle, knee bend).
    profile = [(0.0, swing, 6), (0.2, swing * 0.55, knee * 0.75), (0.5, -lift, knee), (0.8, -swing * 0.92, 14),
               (0.9, -swing * 0.99, 6)]
    keys = []
    for half, (stand, move) in enumerate((("L", "R"), ("R", "L"))):
        for progress, thigh, bend in profile:
            frac = half * 0.5 + progress * 0.5
            stance = -swing + 2 * swing * progress  # forward to back, linearly
            drop = -LEG * (1 - math.cos(math.radians(stance)))
            k = {f"UpperLeg{stand}": (stance, 0, 0), f"LowerLeg{stand}": (3, 0, 0), f"Foot{stand}": (-stance - 3, 0, 0),
                 f"UpperLeg{move}": (thigh, 0, 0), f"LowerLeg{move}": (bend, 0, 0),
                 f"Foot{move}": (-thigh - bend + (10 if progress < 0.3 else 0), 0, 0),
                 "Spine": (lean, 0, 0), "hips": (0, drop, 0)}
            # Arms swing against the legs: the arm on the side of the forward leg goes back.
            a = arm * (stance / swing)
            k[f"UpperArm{stand}"] = (a, 0, 5 if stand == "L" else -5)
            k[f"UpperArm{move}"] = (-a, 0, 5 if move == "L" else -5)
            k["LowerArmL"] = (-elbow - max(0.0, -k["UpperArmL"][0]) * 0.6, 0, 0)
            k["LowerArmR"] = (-elbow - max(0.0, -k["UpperArmR"][0]) * 0.6, 0, 0)
            k["Chest"] = (0, -4 * (stance / swing) * (1 if stand == "L" else -1), 0)
            keys.append((frac, k))
    keys.append((1.0, dict(keys[0][1])))
    return keys


def cycle(keys, period):
    return [(period * f, k) for f, k in keys]


def stride(swing):
    """Metres one full cycle covers: two steps, each the distance a foot travels back during its stance."""
    return 4 * LEG * math.sin(math.radians(swing))


def with_arms(keys, arms):
    return [(t, {**k, **arms}) for t, k in keys]


WALK = cycle(walk_keys(swing=21, knee=60, lift=22, arm=16, lean=3), 1.0)
GIRL_WALK = cycle(walk_keys(swing=18, knee=55, lift=18, arm=12, lean=2), 1.0)
RUN = cycle(walk_keys(swing=32, knee=95, lift=40, arm=38, lean=12, elbow=70), 1.0)
ARMS_DOWN = {"UpperArmL": (0, 0, 6), "UpperArmR": (0, 0, -6)}


def still(pose, length=2.0):
    return [(0.0, pose), (length, pose)]


def sway(pose, length=3.0, amount=2.0):
    a = dict(pose)
    b = dict(pose)
    a["Hips"] = (0, 0, amount)
    b["Hips"] = (0, 0, -amount)
    a["Chest"] = tuple(v + w for v, w in zip(pose.get("Chest", (0, 0, 0)), (1.5, 0, -amount * 0.6)))
    b["Chest"] = tuple(v + w for v, w in zip(pose.get("Chest", (0, 0, 0)), (0, 0, amount * 0.6)))
    return [(0.0, a), (length / 2, b), (length, a)]


IDLE = {**ARMS_DOWN, "LowerArmL": (-8, 0, 0), "LowerArmR": (-8, 0, 0)}
PHONE_TEXT = {"UpperArmL": (-25, 0, 8), "LowerArmL": (-75, -30, 0), "UpperArmR": (-25, 0, -8),
              "LowerArmR": (-75, 30, 0), "Head": (22, 0, 0), "Neck": (8, 0, 0)}
PHONE_CALL = {**ARMS_DOWN, "UpperArmR": (-20, 0, -35), "LowerArmR": (-140, 0, 0), "Head": (0, -10, -8)}
SUITCASE = {"UpperArmR": (0, 0, -12), "LowerArmR": (0, 0, 0), "UpperArmL": (0, 0, 6)}
HANDS_UP = {"UpperArmL": (0, 0, 150), "LowerArmL": (0, 0, 20), "UpperArmR": (0, 0, -150), "LowerArmR": (0, 0, -20),
            "Head": (-6, 0, 0)}
SIT = {"UpperLegL": (-88, 0, 4), "UpperLegR": (-88, 0, -4), "LowerLegL": (88, 0, 0), "LowerLegR": (88, 0, 0),
       "hips": (0, -0.42, 0.05), "UpperArmL": (-40, 0, 5), "UpperArmR": (-40, 0, -5), "LowerArmL": (-40, 0, 0),
       "LowerArmR": (-40, 0, 0)}
AIM = {"UpperArmR": (-80, 30, -10), "LowerArmR": (-10, 0, 0), "UpperArmL": (-85, -35, 10), "LowerArmL": (-30, 0, 0),
       "Head": (4, 0, 0), "Chest": (0, 10, 0)}
KNEEL = {"UpperLegL": (-80, 0, 0), "LowerLegL": (80, 0, 0), "UpperLegR": (0, 0, 0), "LowerLegR": (100, 0, 0),
         "FootR": (-10, 0, 0), "hips": (0, -0.40, 0.0)}


def talk(extra=None):
    base = {**IDLE, **(extra or {})}
    keys = []
    gestures = [(-30, -60), (-45, -85), (-20, -40), (-50, -70), (-30, -60)]
    for i, (shoulder, elbow) in enumerate(gestures):
        k = dict(base)
        k["UpperArmR"] = (shoulder, 0, -10)
        k["LowerArmR"] = (elbow, 20, 0)
        k["UpperArmL"] = (shoulder * 0.4, 0, 8)
        k["LowerArmL"] = (elbow * 0.5, -10, 0)
        k["Head"] = (4 if i % 2 else -3, 8 if i % 2 else -6, 0)
        keys.append((i * 0.6, k))
    return keys


def wave():
    keys = []
    for i in range(5):
        keys.append((i * 0.3, {**IDLE, "UpperArmR": (0, 0, -150), "LowerArmR": (0, 0, -35 if i % 2 else 10)}))
    return keys


def alert():
    return [(0.0, dict(IDLE)),
            (0.15, {**IDLE, "Head": (-10, 30, 0), "Chest": (-4, 15, 0), "UpperArmL": (-20, 0, 20),
                    "UpperArmR": (-20, 0, -20), "LowerArmL": (-40, 0, 0), "LowerArmR": (-40, 0, 0),
                    "UpperLegL": (-8, 0, 0), "LowerLegL": (12, 0, 0), "hips": (0, -0.03, 0)}),
            (0.6, {**IDLE, "Head": (-6, -35, 0), "Chest": (-4, -15, 0), "UpperArmL": (-20, 0, 20),
                   "UpperArmR": (-20, 0, -20), "LowerArmL": (-40, 0, 0), "LowerArmR": (-40, 0, 0),
                   "UpperLegL": (-8, 0, 0), "LowerLegL": (12, 0, 0), "hips": (0, -0.03, 0)}),
            (1.0, dict(IDLE))]


def hands_up_cower():
    a = {**HANDS_UP, "Spine": (10, 0, 0), "Head": (15, 0, 0), "LowerLegL": (15, 0, 0), "LowerLegR": (15, 0, 0),
         "UpperLegL": (-10, 0, 0), "UpperLegR": (-10, 0, 0), "hips": (0, -0.05, 0)}
    b = {**a, "UpperArmL": (0, 0, 140), "UpperArmR": (0, 0, -140), "Head": (18, 6, 0)}
    return [(0.0, a), (0.4, b), (0.8, a)]


def death(limbs, length, settle=None):
    """A death's limbs: a first reaction, then the body goes slack as the prefab's clip lays it down."""
    slack = {**ARMS_DOWN, **(settle or {})}
    return [(0.0, dict(IDLE)), (length * 0.3, {**IDLE, **limbs}), (length, {**slack, **limbs, **(settle or {})})]


SHOOT = [(0.0, AIM), (0.1, {**AIM, "Chest": (-5, 12, 0), "Head": (0, 0, 0)}), (0.4, AIM)]

# Name: (keys, loop, stride or 0). Every character animation name the prefabs use, plus "hit".
CLIPS = {
    "unarmed_idle_01": (sway(IDLE), True, 0),
    "texting_while_standing": (sway(PHONE_TEXT, amount=1.0), True, 0),
    "signal_transmitting": (sway(PHONE_CALL, amount=1.0), True, 0),
    "Girl_walk_inPlace": (GIRL_WALK, True, stride(18)),
    "walking_inPlace": (WALK, True, stride(21)),
    "walking_inPlace_readingNewsPaper": (with_arms(WALK, {"UpperArmL": (-35, 0, 10), "LowerArmL": (-70, -20, 0),
                                                          "UpperArmR": (-35, 0, -10), "LowerArmR": (-70, 20, 0),
                                                          "Head": (15, 0, 0)}), True, stride(21)),
    "Girl_normal_run_inPlace": (GIRL_WALK, True, stride(18)),
    "fast_run_inPlace_Girl": (RUN, True, stride(32)),
    "standard_run_inPlace": (RUN, True, stride(32)),
    "Suitcase_idle": (sway({**IDLE, **SUITCASE}), True, 0),
    "Suitcase_walk": (with_arms(WALK, SUITCASE), True, stride(21)),
    "Suitcase_Run": (with_arms(RUN, SUITCASE), True, stride(32)),
    "Alert_02": (alert(), True, 0),
    "bag_exchange": (talk(), True, 0),
    "bage_exchange_L": (talk(), True, 0),
    "waving_hand": (wave(), True, 0),
    "Driving": (sway({**SIT, "UpperArmL": (-60, 0, 8), "UpperArmR": (-60, 0, -8), "LowerArmL": (-30, 0, 0),
                      "LowerArmR": (-30, 0, 0)}, amount=1.0), True, 0),
    "ExitCar": ([(0.0, SIT), (0.6, {**SIT, "UpperLegL": (-40, 0, 0), "LowerLegL": (40, 0, 0), "hips": (0, -0.2, 0)}),
                 (1.2, IDLE)], False, 0),
    "Shoot": (SHOOT, True, 0),
    "hostage_idle": (hands_up_cower(), True, 0),
    "hostage_action": (hands_up_cower(), True, 0),
    "bomb_planting": ([(0.0, {**KNEEL, "UpperArmL": (-50, 0, 0), "UpperArmR": (-50, 0, 0), "Spine": (25, 0, 0)}),
                       (0.7, {**KNEEL, "UpperArmL": (-60, 0, 0), "UpperArmR": (-40, 0, 0), "LowerArmR": (-30, 0, 0),
                              "Spine": (30, 0, 0)}),
                       (1.4, {**KNEEL, "UpperArmL": (-50, 0, 0), "UpperArmR": (-50, 0, 0), "Spine": (25, 0, 0)})],
                      True, 0),
    "locker_opening": ([(0.0, {**IDLE, "UpperArmR": (-70, 0, -5), "LowerArmR": (-20, 0, 0)}),
                        (0.8, {**IDLE, "UpperArmR": (-50, 0, -15), "LowerArmR": (-60, 0, 0), "Chest": (0, -10, 0)}),
                        (1.6, {**IDLE, "UpperArmR": (-70, 0, -5), "LowerArmR": (-20, 0, 0)})], True, 0),
    "hit": ([(0.0, IDLE), (0.1, {**IDLE, "Spine": (-10, 0, 0), "Head": (-15, 0, 0), "UpperArmL": (-30, 0, 30),
                                  "UpperArmR": (-30, 0, -30)}), (0.5, IDLE)], False, 0),
    # Deaths (the prefab pivots the body; names say which way it falls).
    "standing_death_forward_01": (death({"UpperArmL": (-60, 0, 20), "UpperArmR": (-60, 0, -20), "Head": (-20, 0, 0)}, 1.2,
                                        {"LowerLegL": (20, 0, 0), "LowerLegR": (10, 0, 0)}), False, 0),
    "front_death": (death({"UpperArmL": (-70, 0, 15), "UpperArmR": (-70, 0, -15), "LowerArmL": (-30, 0, 0),
                           "LowerArmR": (-30, 0, 0)}, 1.0, {"LowerLegL": (25, 0, 0)}), False, 0),
    "death_from_back_headshot": (death({"Head": (25, 0, 0), "UpperArmL": (20, 0, 35), "UpperArmR": (20, 0, -35)}, 0.8),
                                 False, 0),
    "DeathWithHeadFall": (death({"Head": (35, 0, 10), "Neck": (15, 0, 0), "UpperArmL": (-20, 0, 10),
                                 "UpperArmR": (-20, 0, -10)}, 0.9, {"LowerLegL": (30, 0, 0), "LowerLegR": (30, 0, 0)}),
                          False, 0),
    "flying_back_death": (death({"UpperArmL": (0, 0, 120), "UpperArmR": (0, 0, -120), "Head": (-30, 0, 0),
                                 "UpperLegL": (-25, 0, 0), "LowerLegL": (30, 0, 0)}, 0.6), False, 0),
    "falling_back_death": (death({"UpperArmL": (0, 0, 70), "UpperArmR": (0, 0, -70), "Head": (-20, 0, 0)}, 1.1,
                                 {"LowerLegL": (15, 0, 0)}), False, 0),
    "DeathBackwards": (death({"UpperArmL": (-30, 0, 60), "UpperArmR": (-30, 0, -60), "Head": (-25, 0, 0)}, 1.3),
                       False, 0),
    "Suitcase_death": (death({"UpperArmL": (0, 0, 50), "UpperArmR": (0, 0, -20), "Head": (-20, 0, 0)}, 1.0), False, 0),
    "left_death": (death({"UpperArmL": (0, 0, 30), "UpperArmR": (0, 0, -100), "Head": (0, 0, 25),
                          "Chest": (0, 0, 10)}, 1.0), False, 0),
    "right_death": (death({"UpperArmL": (0, 0, 100), "UpperArmR": (0, 0, -30), "Head": (0, 0, -25),
                           "Chest": (0, 0, -10)}, 1.0), False, 0),
    "DrivingDeath": (death({**SIT, "Head": (30, 0, 20), "UpperArmL": (-20, 0, 20), "UpperArmR": (-10, 0, -10)}, 0.8,
                           SIT), False, 0),
    "DeathByBlowInTheStomach": (death({"Spine": (35, 0, 0), "UpperArmL": (-60, 0, -10), "UpperArmR": (-60, 0, 10),
                                       "LowerArmL": (-60, 0, 0), "LowerArmR": (-60, 0, 0), "Head": (15, 0, 0)}, 1.0,
                                      {"LowerLegL": (30, 0, 0), "LowerLegR": (30, 0, 0)}), False, 0),
    "DeathSlow": (death({"UpperArmL": (-20, 0, 25), "UpperArmR": (-30, 0, -15), "Head": (20, 0, 10),
                         "Spine": (10, 0, 0)}, 2.2, {"LowerLegL": (40, 0, 0), "LowerLegR": (20, 0, 0)}), False, 0),
}


def add_clips(glb, nodes, height):
    for name, (keys, loop, stride_m) in CLIPS.items():
        bones = sorted({b for _, k in keys for b in k if b != "hips"}, key=lambda b: INDEX[b])
        times = [float(t) for t, _ in keys]
        channels = []
        for b in bones:
            if all(k.get(b, (0, 0, 0)) == (0, 0, 0) for _, k in keys):
                continue  # at rest throughout: the rest pose says it
            values = []
            for _, k in keys:
                values += quat_from_euler(*k.get(b, (0, 0, 0)))
            channels.append((nodes[b], "rotation", times, values))
        if any("hips" in k for _, k in keys):
            rest = BONES[INDEX["Hips"]][2]
            values = []
            for _, k in keys:
                dx, dy, dz = k.get("hips", (0, 0, 0))
                values += [rest[0], rest[1] * height + dy * height, rest[2] + dz]
            channels.append((nodes["Hips"], "translation", times, values))
        extras = {"loop": 1 if loop else 0}
        if stride_m:
            extras["stride"] = round(stride_m * height, 4)
        glb.animation(name, channels, extras)


# ---- the bodies --------------------------------------------------------------------------------------------

def hexcolor(h):
    h = h.lstrip("#")
    return tuple(int(h[i:i + 2], 16) / 255.0 for i in (0, 2, 4))


def build_person(p):
    """p: a dict describing the person (see PEOPLE)."""
    h, w = p.get("height", 1.0), p.get("width", 1.0)
    j = joint_positions(h, w)
    m = MeshBuilder()
    J = INDEX
    bulk = p.get("bulk", 1.0)
    # Legs.
    for side in "LR":
        hip, knee, ankle = j[f"UpperLeg{side}"], j[f"LowerLeg{side}"], j[f"Foot{side}"]
        legs = "Legs" if not p.get("skirt") else "Skin"
        m.prism("Trousers" if not p.get("skirt") else "Skin", hip, knee, (0.075 * bulk, 0.08 * bulk),
                (0.058 * bulk, 0.062), joint=J[f"UpperLeg{side}"])
        m.prism("Trousers" if not p.get("skirt") and not p.get("shorts") else "Skin", knee, ankle,
                (0.056 * bulk, 0.06), (0.045, 0.048), joint=J[f"LowerLeg{side}"])
        del legs
        m.box("Shoes", (ankle[0], 0.045, ankle[2] + 0.045), (0.095, 0.09, 0.25), joint=J[f"Foot{side}"])
    hips, spine, chest, neck, head = j["Hips"], j["Spine"], j["Chest"], j["Neck"], j["Head"]
    # Pelvis and body.
    m.prism("Trousers", (0, hips[1] - 0.1 * h, 0), (0, spine[1], 0), (0.165 * w * bulk, 0.105 * bulk),
            (0.16 * w * bulk, 0.105 * bulk), joint=J["Hips"])
    if p.get("skirt"):
        m.prism("Skirt", (0, hips[1] - 0.42 * h, 0), (0, hips[1] + 0.02, 0), (0.25 * w, 0.19), (0.17 * w, 0.115),
                joint=J["Hips"])
    waist = 0.15 * w * bulk * p.get("waist", 1.0)
    m.prism("Shirt", (0, spine[1] - 0.02, 0), (0, chest[1], 0), (waist, 0.1 * bulk), (0.175 * w * bulk, 0.11 * bulk),
            joint=J["Spine"])
    m.prism("Shirt", (0, chest[1], 0), (0, neck[1] - 0.01, 0), (0.175 * w * bulk, 0.11 * bulk * p.get("bust", 1.0)),
            (0.2 * w, 0.1), joint=J["Chest"])
    # Shoulders: a flat box across the top of the chest.
    m.box("Shirt", (0, neck[1] - 0.02, 0), (0.44 * w, 0.07, 0.18 * bulk), joint=J["Chest"])
    for extra in p.get("torso_extras", []):
        extra(m, j, J, h, w)
    # Arms.
    for side in "LR":
        shoulder, elbow, wrist = j[f"UpperArm{side}"], j[f"LowerArm{side}"], j[f"Hand{side}"]
        m.prism("Shirt", shoulder, elbow, (0.055 * bulk, 0.06 * bulk), (0.045, 0.05), joint=J[f"UpperArm{side}"])
        m.prism("Shirt" if p.get("long_sleeves", True) else "Skin", elbow, wrist, (0.045, 0.048), (0.035, 0.038),
                joint=J[f"LowerArm{side}"])
        m.box("Skin", (wrist[0], wrist[1] - 0.05, wrist[2]), (0.045, 0.1, 0.07), joint=J[f"Hand{side}"])
    # Neck and head.
    m.prism("Skin", (0, neck[1] - 0.02, 0), (0, head[1] + 0.02, 0), (0.05, 0.05), (0.045, 0.045), joint=J["Neck"])
    centre = (0, head[1] + 0.12 * h, 0.005)
    m.ellipsoid("Skin" if not p.get("mask") else "Mask", centre, (0.102, 0.128, 0.114), joint=J["Head"])
    # Face: the front is +Z.
    eye_y, eye_z = centre[1] + 0.018, centre[2] + 0.103
    for sx in (-1, 1):
        m.box("Eyes", (sx * 0.034, eye_y, eye_z), (0.024, 0.016, 0.012), joint=J["Head"])
        m.box("Hair", (sx * 0.034, eye_y + 0.028, eye_z - 0.004), (0.032, 0.008, 0.01), joint=J["Head"])
    if not p.get("mask"):
        m.box("Nose", (0, centre[1] - 0.008, centre[2] + 0.117), (0.024, 0.042, 0.028), joint=J["Head"])
        m.box("Mouth", (0, centre[1] - 0.058, centre[2] + 0.1), (0.046, 0.012, 0.014), joint=J["Head"])
        for sx in (-1, 1):
            m.box("Skin", (sx * 0.104, centre[1], centre[2]), (0.02, 0.045, 0.032), joint=J["Head"])  # ears
    hair = p.get("hair", "short")
    if hair != "none" and not p.get("mask"):
        cy = centre[1]
        m.ellipsoid("Hair", (0, cy + 0.006, centre[2] - 0.004), (0.11, 0.136, 0.122), joint=J["Head"],
                    keep=lambda x, y, z: y > 0.035 or (z < -0.02 and y > -0.07))
        if hair == "long":
            m.box("Hair", (0, cy - 0.09, centre[2] - 0.07), (0.2, 0.24, 0.06), joint=J["Head"])
        elif hair == "bun":
            m.ellipsoid("Hair", (0, cy + 0.06, centre[2] - 0.11), (0.05, 0.05, 0.05), joint=J["Head"], rings=4,
                        segments=6)
    for extra in p.get("head_extras", []):
        extra(m, centre, J)
    return m


# ---- details ---------------------------------------------------------------------------------------------

def tie(m, j, J, h, w):
    top, bottom = j["Neck"][1] - 0.03, j["Spine"][1] + 0.05
    m.box("Collar", (0, top - 0.05, 0.1), (0.09, 0.1, 0.02), joint=J["Chest"])
    m.box("Tie", (0, (top + bottom) / 2 - 0.03, 0.112), (0.035, top - bottom, 0.012), joint=J["Chest"])


def badge(m, j, J, h, w):
    m.box("Badge", (0.08 * w, j["Chest"][1] + 0.09, 0.11), (0.045, 0.05, 0.01), joint=J["Chest"])
    m.box("Belt", (0, j["Hips"][1] + 0.03, 0), (0.35 * w, 0.05, 0.23), joint=J["Hips"])


def jacket_stripe(m, j, J, h, w):
    m.box("Stripe", (0, j["Chest"][1] + 0.02, 0), (0.42 * w, 0.035, 0.23), joint=J["Chest"])
    m.box("Stripe", (0, j["Spine"][1] + 0.05, 0), (0.36 * w, 0.035, 0.22), joint=J["Spine"])


def overalls_number(m, j, J, h, w):
    m.box("Number", (0, j["Chest"][1] + 0.05, 0.112), (0.12, 0.07, 0.01), joint=J["Chest"])
    m.box("Number", (0, j["Chest"][1] + 0.05, -0.112), (0.16, 0.09, 0.01), joint=J["Chest"])


def vest(m, j, J, h, w):
    m.prism("Vest", (0, j["Spine"][1], 0), (0, j["Neck"][1] - 0.03, 0), (0.19 * w, 0.135), (0.22 * w, 0.13),
            joint=J["Chest"])


def rifle_on_back(m, j, J, h, w):
    m.box("Gun", (0.05, j["Chest"][1], -0.14), (0.05, 0.06, 0.9), joint=J["Chest"])


def rifle_in_hands(m, j, J, h, w):
    hand = j["HandR"]
    # Held along the right forearm at rest; the aiming clips raise it.
    m.box("Gun", (hand[0], hand[1] - 0.06, hand[2] + 0.2), (0.05, 0.08, 0.75), joint=J["HandR"])
    m.box("Gun", (hand[0], hand[1] - 0.0, hand[2] + 0.05), (0.035, 0.05, 0.1), joint=J["HandR"])


def sniper_rifle(m, j, J, h, w):
    hand = j["HandR"]
    m.box("Gun", (hand[0], hand[1] - 0.06, hand[2] + 0.3), (0.045, 0.07, 1.05), joint=J["HandR"])
    m.prism("Gun", (hand[0], hand[1] - 0.0, hand[2] + 0.15), (hand[0], hand[1], hand[2] + 0.45), (0.025, 0.025),
            (0.028, 0.028), joint=J["HandR"])


def police_cap(m, c, J):
    m.prism("Cap", (0, c[1] + 0.06, c[2]), (0, c[1] + 0.15, c[2]), (0.115, 0.125), (0.125, 0.135), joint=J["Head"])
    m.box("Cap", (0, c[1] + 0.065, c[2] + 0.13), (0.17, 0.015, 0.07), joint=J["Head"])
    m.box("Badge", (0, c[1] + 0.115, c[2] + 0.128), (0.03, 0.03, 0.01), joint=J["Head"])


def helmet(m, c, J):
    m.ellipsoid("Helmet", (0, c[1] + 0.03, c[2] - 0.005), (0.125, 0.12, 0.135), joint=J["Head"],
                keep=lambda x, y, z: y > 0.0)


def beanie(m, c, J):
    m.ellipsoid("Cap", (0, c[1] + 0.02, c[2]), (0.112, 0.13, 0.123), joint=J["Head"], keep=lambda x, y, z: y > 0.03)


def cap(m, c, J):
    m.ellipsoid("Cap", (0, c[1] + 0.03, c[2]), (0.113, 0.12, 0.123), joint=J["Head"], keep=lambda x, y, z: y > 0.03)
    m.box("Cap", (0, c[1] + 0.05, c[2] + 0.14), (0.16, 0.012, 0.08), joint=J["Head"])


def mask_eyes(m, c, J):
    m.box("Skin", (0, c[1] + 0.018, c[2] + 0.104), (0.13, 0.035, 0.012), joint=J["Head"])


def glasses(m, c, J):
    for sx in (-1, 1):
        m.box("Glasses", (sx * 0.034, c[1] + 0.018, c[2] + 0.111), (0.036, 0.024, 0.006), joint=J["Head"])
    m.box("Glasses", (0, c[1] + 0.022, c[2] + 0.113), (0.04, 0.006, 0.006), joint=J["Head"])


def beard(m, c, J):
    m.ellipsoid("Hair", (0, c[1] - 0.055, c[2] + 0.02), (0.095, 0.075, 0.1), joint=J["Head"], rings=4, segments=8,
                keep=lambda x, y, z: z > 0.0 and y < 0.0)


# ---- the cast ----------------------------------------------------------------------------------------------
COMMON = {"Eyes": "#1c1a1a", "Mouth": "#8a3a3a", "Shoes": "#2a2420", "Badge": "#d8b64a", "Collar": "#f2f2f0",
          "Gun": "#24272a", "Glasses": "#111111"}
SKINS = {"light": "#e8bc98", "fair": "#f0cdb0", "tan": "#c99268", "brown": "#9a6644", "dark": "#6b4630"}

PEOPLE = {
    # Men of several builds and colours.
    "man_a": dict(skin="light", hair_c="#4a3222", Shirt="#3f7fbf", Trousers="#3a3a40", height=1.0, width=1.0),
    "man_b": dict(skin="brown", hair_c="#1a1410", Shirt="#5b8c3a", Trousers="#4b4032", height=1.04, width=1.08,
                  bulk=1.12, head_extras=[beard]),
    "man_c": dict(skin="tan", hair_c="#2b2018", Shirt="#d9d2c0", Trousers="#2c3e5c", height=0.97, width=0.95,
                  head_extras=[glasses], long_sleeves=False),
    "man_d": dict(skin="dark", hair_c="#111111", Shirt="#8a4fa0", Trousers="#26262a", height=1.06, width=1.0,
                  hair="none", head_extras=[cap], Cap="#c24a2a"),
    # Women.
    "woman_a": dict(skin="fair", hair_c="#b88a4a", Shirt="#c76fb0", Trousers="#6b4f7a", Skirt="#6b4f7a", skirt=True,
                    hair="long", height=0.94, width=0.9, waist=0.85, bust=1.1),
    "woman_b": dict(skin="brown", hair_c="#1c1410", Shirt="#e0a030", Trousers="#3a3a48", hair="bun", height=0.96,
                    width=0.9, waist=0.85, bust=1.1, long_sleeves=False),
    "woman_c": dict(skin="light", hair_c="#7a2e1a", Shirt="#2f9c8c", Trousers="#dcd6c8", Skirt="#1f5f6a", skirt=True,
                    hair="long", height=0.92, width=0.88, waist=0.85, bust=1.1, bulk=1.05),
    # Police in uniform.
    "police": dict(skin="light", hair_c="#3a2a1a", Shirt="#1b2a55", Trousers="#141c33", Cap="#0f1830",
                   Belt="#151515", torso_extras=[badge], head_extras=[police_cap], hair="short", height=1.02),
    # The roster's targets: a suit, a courier's jacket, prison overalls, a hostage taker.
    "target_suit": dict(skin="tan", hair_c="#1a1410", Shirt="#8a1c1c", Trousers="#2b2d33", Tie="#1a1a1a",
                        torso_extras=[tie], height=1.02, width=1.02),
    "courier": dict(skin="light", hair_c="#2a1a10", Shirt="#c62828", Trousers="#2b2b2b", Stripe="#e8e8e0",
                    torso_extras=[jacket_stripe], head_extras=[cap], Cap="#2b2b2b", hair="none"),
    "buyer": dict(skin="brown", hair_c="#101010", Shirt="#6a1717", Trousers="#1e1e1e", Tie="#101010",
                  torso_extras=[tie], head_extras=[glasses], height=1.05, width=1.1, bulk=1.1),
    "prisoner": dict(skin="tan", hair_c="#1a1a1a", Shirt="#e2571f", Trousers="#e2571f", Number="#f0f0f0",
                     torso_extras=[overalls_number], hair="none", long_sleeves=False),
    "hostage_taker": dict(skin="light", Mask="#1c1c1c", mask=True, Shirt="#8a2020", Trousers="#222222",
                          Vest="#3a3a2a", torso_extras=[vest], head_extras=[mask_eyes], hair="none", height=1.04,
                          width=1.08, bulk=1.1),
    # Armed guards and a sniper.
    "guard": dict(skin="brown", hair_c="#111111", Shirt="#4a5a3a", Trousers="#3a4030", Vest="#2e3626",
                  Helmet="#3a4434", torso_extras=[vest, rifle_in_hands], head_extras=[helmet], hair="none",
                  height=1.03, width=1.06, bulk=1.1),
    "sniper": dict(skin="light", hair_c="#2a2018", Shirt="#5a5a48", Trousers="#44443a", Cap="#3a3a30",
                   torso_extras=[sniper_rifle], head_extras=[beanie], hair="none"),
    # A hostage.
    "hostage": dict(skin="fair", hair_c="#d0b070", Shirt="#e8e0c8", Trousers="#8a8270", hair="long", height=0.93,
                    width=0.88, waist=0.85, bust=1.1, long_sleeves=False),
}


def write_clips(folder):
    """The clips every person shares, on the skeleton at a height of 1 (the game fits them to each build)."""
    glb = Glb()
    world = joint_positions(1.0, 1.0)
    nodes = {}
    for bname, parent, _ in BONES:
        nodes[bname] = len(glb.doc["nodes"])
        px, py, pz = world[parent] if parent else (0, 0, 0)
        x, y, z = world[bname]
        glb.node(bname, translation=(x - px, y - py, z - pz))
    for bname, parent, _ in BONES:
        if parent:
            glb.doc["nodes"][nodes[parent]].setdefault("children", []).append(nodes[bname])
    glb.doc["scenes"][0]["nodes"].append(nodes["Root"])
    add_clips(glb, nodes, 1.0)
    return glb.write(os.path.join(folder, "clips.glb"))


def write_person(name, p, folder):
    m = build_person(p)
    glb = Glb()
    colours = dict(COMMON)
    skin = hexcolor(SKINS[p["skin"]])
    colours.update({"Skin": skin, "Nose": tuple(c * 0.93 for c in skin), "Hair": hexcolor(p.get("hair_c", "#222222"))})
    for key, value in p.items():
        if isinstance(value, str) and value.startswith("#"):
            colours[key] = value
    materials = {}
    for material in m.groups:
        c = colours.get(material, "#808080")
        materials[material] = glb.material(material, hexcolor(c) if isinstance(c, str) else c)
    height = p.get("height", 1.0)
    world = joint_positions(height, p.get("width", 1.0))
    nodes = {}
    # Joints first (parents before children), then the mesh node beside the root.
    for bname, parent, _ in BONES:
        nodes[bname] = len(glb.doc["nodes"]) + 0
        px, py, pz = world[parent] if parent else (0, 0, 0)
        x, y, z = world[bname]
        glb.node(bname, translation=(x - px, y - py, z - pz))
    for bname, parent, _ in BONES:
        if parent:
            glb.doc["nodes"][nodes[parent]].setdefault("children", []).append(nodes[bname])
    inverse = []
    for bname, _, _ in BONES:
        x, y, z = world[bname]
        inverse.append([1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -x, -y, -z, 1])
    skin_index = glb.skin([nodes[b] for b, _, _ in BONES], inverse)
    mesh = glb.mesh(name, m.primitives(materials))
    body = glb.node(name, mesh=mesh, skin=skin_index, root=True)
    glb.doc["scenes"][0]["nodes"].insert(0, nodes["Root"])
    del body
    glb.doc["asset"]["extras"] = {"clips": "people/clips"}  # one set of clips for everyone
    return glb.write(os.path.join(folder, name + ".glb"))


def main(argv):
    here = os.path.dirname(os.path.abspath(__file__))
    folder = argv[1] if len(argv) > 1 else os.path.join(here, "..", "..", "assets", "models", "people")
    os.makedirs(folder, exist_ok=True)
    total = write_clips(folder)
    print(f"people/clips.glb  {total / 1024:.1f} KiB")
    for name, p in PEOPLE.items():
        size = write_person(name, p, folder)
        total += size
        print(f"people/{name}.glb  {size / 1024:.1f} KiB")
    print(f"total {total / 1024:.1f} KiB")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
