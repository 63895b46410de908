#!/usr/bin/env python3
"""Writes the runner course: assets/scenes/Runner.json, its templates under
assets/templates/Runner/ and its materials (Runner*). The character is the
boba buddy rig (assets/templates/Characters/BobaBuddy.json) with the
dress-up clothes added to its bones. The JSON it writes is committed; rerun
after edits (and after the rig changes)."""

import copy
import json
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
import gen_common  # noqa: E402
from gen_common import SOURCE_ASSETS, mat, obj, particles, r2, ref, write_json  # noqa: E402

# ---------------------------------------------------------------- the course

LANE_HALF = 3.5          # the floor's half width
TRACK_HALF = 2.6         # how far the runner may steer from the middle
FORWARD_SPEED = 7        # units per second
ROTATE_SPEED = 8         # units of sideways travel for a drag across the screen
FINISH_Z = 132
FINISH_SPOT_Z = 137
FLOOR_END = 150
PICKUP_GAIN = 70000      # score per pearl on the dress-up bar
KNOCK_LOSS = -100000     # score a barrier costs

# Pickups: (x, z). Lines the runner follows, moving across the lane between
# them, always lined up with the gaps of the barriers.
PICKUPS = (
    [(0, z) for z in (10, 13, 16, 19)]
    + [(-2, z) for z in (26, 29, 32)]
    + [(2, z) for z in (40, 43, 46)]
    + [(0, 52)]
    # A stretch without pearls past the first basket: the streak runs out.
    + [(-2, z) for z in (82, 85, 88)]
    + [(2, z) for z in (97, 100, 103)]
    + [(0, z) for z in (112, 115, 118, 121, 124)]
)

# Pearls in the air over the dunk pad, picked on the hop: (x, y, z).
AIR_PICKUPS = [(0, 2.6, 55), (0, 2.6, 57.5)]

# Barriers: (z, x from, x to): low bars that knock the runner back.
BARRIERS = [(36.5, -LANE_HALF, 0.6), (92.5, -LANE_HALF, 0.6)]

# Basket gates: (number, gate z, basket z, slides right, with a dunk pad).
BASKETS = [(1, 58, 74, True, True), (2, 106, 127, False, False)]

PRAISE_Z = [23, 78, 109]

# ---------------------------------------------------------------- materials

MATERIALS = {
    "RunnerFloor": {"kind": "lit", "colors": {"_Color": "#ffd9c2", "_FresnelColor": "#fff3ea"}, "glossiness": 0.1},
    "RunnerStripe": {"kind": "flat", "colors": {"_Color": "#ffb3c9"}},
    "RunnerCurb": {"kind": "lit", "colors": {"_Color": "#ff7fa8", "_FresnelColor": "#ffd2e2"}, "glossiness": 0.3},
    "RunnerPearl": {"kind": "lit", "colors": {"_Color": "#3a1f14", "_FresnelColor": "#f6c2ff"}, "glossiness": 0.98},
    "RunnerRing": {"kind": "lit", "colors": {"_Color": "#ffe08a", "_FresnelColor": "#ffffff"}, "glossiness": 0.9},
    "RunnerBarrier": {"kind": "lit", "colors": {"_Color": "#ff6f6f", "_FresnelColor": "#ffd0d0"}, "glossiness": 0.4},
    "RunnerBasket": {"kind": "lit", "colors": {"_Color": "#c98a4b", "_FresnelColor": "#ffe2c2"}, "glossiness": 0.2},
    "RunnerBasketRim": {"kind": "lit", "colors": {"_Color": "#8a5a2b", "_FresnelColor": "#ffe2c2"}, "glossiness": 0.3},
    "RunnerGate": {"kind": "lit", "colors": {"_Color": "#8fe3c8", "_FresnelColor": "#ffffff"}, "glossiness": 0.5},
    "RunnerPad": {"kind": "flat", "colors": {"_Color": "#5bb8ff"}},
    "RunnerFinish": {"kind": "flat", "colors": {"_Color": "#ffffff"}},
    "RunnerFinishDark": {"kind": "flat", "colors": {"_Color": "#5a2d3c"}},
    "RunnerPodium": {"kind": "lit", "colors": {"_Color": "#c3a3f0", "_FresnelColor": "#efe2ff"}, "glossiness": 0.4},
    "RunnerProp": {"kind": "lit", "colors": {"_Color": "#8fe3c8", "_FresnelColor": "#ffffff"}, "glossiness": 0.5},
    "RunnerPropCup": {"kind": "lit", "colors": {"_Color": "#ff9ec4c0", "_FresnelColor": "#ffffff"}, "glossiness": 0.6},
    # Clothes.
    "RunnerTee": {"kind": "lit", "colors": {"_Color": "#ffffff", "_FresnelColor": "#ffe6f0"}, "glossiness": 0.2},
    "RunnerSkirt": {"kind": "lit", "colors": {"_Color": "#ff6f9c", "_FresnelColor": "#ffd2e2"}, "glossiness": 0.3},
    "RunnerJacket": {"kind": "lit", "colors": {"_Color": "#5b6cff", "_FresnelColor": "#d8dcff"}, "glossiness": 0.4},
    "RunnerCrown": {"kind": "lit", "colors": {"_Color": "#ffd34f", "_FresnelColor": "#ffffff"}, "glossiness": 0.95},
    "RunnerGem": {"kind": "lit", "colors": {"_Color": "#ff4f8a", "_FresnelColor": "#ffffff"}, "glossiness": 0.95},
    "RunnerGlasses": {"kind": "lit", "colors": {"_Color": "#1d1420e0", "_FresnelColor": "#8a7cff"}, "glossiness": 0.95},
}


def mesh(kind, material):
    return {"type": "MeshRenderer", "mesh": kind, "material": mat(material)}


def part(oid, kind, material, pos, scale, rot=None, active=True, name=None):
    o = obj(oid, name or oid, position=r2(pos), scale=r2(scale), components=[mesh(kind, material)])
    if rot:
        o["rotation"] = r2(rot)
    if not active:
        o["active"] = False
    return o


# ---------------------------------------------------------------- templates

def pearl_template():
    """A pickup: a glossy pearl with a golden ring spinning round it, on a
    trigger box the runner runs through."""
    spin = obj("spin", "Spin", rotation=[-90, 0, 0], components=[{"type": "Rotate", "speed": 180}], children=[
        part("ring", "Cylinder", "RunnerRing", [0, 0, 0], [0.95, 0.03, 0.95], rot=[70, 0, 0]),
    ])
    return {"root": obj("pearl", "Pearl Pickup", position=[0, 0.9, 0], components=[
        {"type": "BoxCollider", "size": [1.1, 1.6, 1.1], "isTrigger": True},
        {"type": "Collectable"}], children=[
        part("ball", "Sphere", "RunnerPearl", [0, 0, 0], [0.62, 0.62, 0.62]),
        spin])}


def burst_template():
    return {"root": obj("burst", "Pickup Burst", components=[particles(
        burstCount=26, startLifetimeMin=0.3, startLifetimeMax=0.6, startSpeedMin=2.5, startSpeedMax=5,
        startSizeMin=0.12, startSizeMax=0.28, endSizeFactor=0.1, startColor="#ffe08a", endColor="#ff9ec400",
        gravity=3, drag=2.5, maxParticles=32)])}


def plus_one_template():
    """The "+N" that pops up where a pearl was picked: a world-space text that
    grows in and is put away half a second later."""
    label = obj("label", "Label", layer="UI", components=[
        {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0],
         "anchoredPosition": [0, 160, 0]},
        {"type": "Text", "text": "+1", "fontSize": 120, "color": "#ffe08a", "bold": True,
         "outlineColor": "#5a2d3c", "outlineWidth": 8, "alignment": "Center"}])
    return {"root": obj("plusOne", "Plus One", layer="UI", rotation=[15, 0, 0], components=[
        {"type": "Canvas", "renderMode": "WorldSpace", "referenceResolution": [260, 150], "worldUnitsPerPixel": 0.006},
        {"type": "TweenUI", "ui_animation": "scale", "easeType": "OutBack", "duration": 0.25,
         "startPositionOffset": True, "from": [0.2, 0.2, 0.2], "to": [1, 1, 1]},
        {"type": "SelfDestruct", "c_TweenUI": ref("plusOne")}], children=[label])}


def basket_template():
    """A big woven basket standing in the lane; it slides aside once its gate
    is passed. Running into it knocks the runner back."""
    return {"root": obj("basket", "Basket", layer="Hitable", components=[
        {"type": "CylinderCollider", "radius": 1.3, "height": 2.4, "center": [0, 1.2, 0]},
        {"type": "ClearObject"}], children=[
        part("body", "Cup", "RunnerBasket", [0, 1.2, 0], [2.6, 1.2, 2.6], rot=[180, 0, 0]),
        part("rim", "Cylinder", "RunnerBasketRim", [0, 2.4, 0], [2.75, 0.08, 2.75]),
        part("handle", "Box", "RunnerBasketRim", [0, 3.1, 0], [2.2, 0.12, 0.12]),
        part("pearls", "Sphere", "RunnerPearl", [0, 2.35, 0], [2.2, 0.35, 2.2]),
    ])}


def gate_object(number, z, basket_id):
    """A basket gate: two posts and a banner over the lane, with a trigger
    across the whole lane that names its basket."""
    return obj("gate%d" % number, "Basket Gate %d" % number, position=[0, 0, z], components=[
        {"type": "BoxCollider", "size": [2 * LANE_HALF, 4, 0.6], "center": [0, 2, 0], "isTrigger": True},
        {"type": "FailTrigger", "c_ClearObject": ref(basket_id)}], children=[
        part("gate%dPostL" % number, "Cylinder", "RunnerGate", [-LANE_HALF - 0.2, 1.6, 0], [0.25, 1.6, 0.25],
             name="Post L"),
        part("gate%dPostR" % number, "Cylinder", "RunnerGate", [LANE_HALF + 0.2, 1.6, 0], [0.25, 1.6, 0.25],
             name="Post R"),
        part("gate%dBanner" % number, "Box", "RunnerGate", [0, 3.3, 0], [2 * LANE_HALF + 0.6, 0.35, 0.12],
             name="Banner"),
    ])


def dunk_pad(number, z):
    """A springy pad before a basket gate: the runner hops over it and dunks
    through the gate."""
    return obj("dunkPad%d" % number, "Dunk Pad %d" % number, position=[0, 0, z], components=[
        {"type": "BoxCollider", "size": [2 * LANE_HALF, 2.4, 2.5], "center": [0, 1.2, 0], "isTrigger": True},
        {"type": "CourseTrigger", "onEnter": [
            {"target": ref("player"), "component": "PlayerState", "operation": "SetDunking", "arg": True},
            {"target": ref("player"), "component": "PlayerState", "operation": "SetGrounded", "arg": False},
            {"target": ref("player"), "component": "RunnerMover", "operation": "Hop"},
            {"target": ref("player"), "component": "AnimationManager", "operation": "TriggerAnim", "arg": "Jump"}]}],
        children=[part("dunkPad%dTop" % number, "Box", "RunnerPad", [0, 0.02, 0], [2 * LANE_HALF, 0.04, 2.5],
                       name="Pad")])


def clothes_parts():
    """The dress-up clothes, by the rig bone they ride on; every piece starts
    hidden (the dress-up bar shows those of the current stage)."""
    body = [
        part("tee", "Cylinder", "RunnerTee", [0, 0.1, 0], [0.8, 0.2, 0.7], active=False, name="Tee"),
        part("skirt", "Cup", "RunnerSkirt", [0, -0.3, 0], [1.0, 0.2, 0.9], rot=[180, 0, 0], active=False,
             name="Flared Skirt"),
        obj("jacket", "Jacket", active=False, position=[0, 0.1, 0], children=[
            part("jacketBody", "Cylinder", "RunnerJacket", [0, 0, 0], [0.86, 0.23, 0.76]),
            part("collar", "Cylinder", "RunnerTee", [0, 0.26, 0], [0.6, 0.05, 0.55]),
            part("button1", "Sphere", "RunnerCrown", [0, 0.05, -0.39], [0.07, 0.07, 0.07]),
            part("button2", "Sphere", "RunnerCrown", [0, -0.15, -0.39], [0.07, 0.07, 0.07]),
        ]),
    ]
    head = [
        obj("crown", "Crown", active=False, position=[0, 0.66, 0], children=[
            part("band", "Cylinder", "RunnerCrown", [0, 0, 0], [0.42, 0.08, 0.42]),
            part("tip1", "Sphere", "RunnerCrown", [-0.15, 0.12, 0], [0.1, 0.1, 0.1]),
            part("tip2", "Sphere", "RunnerGem", [0, 0.16, -0.1], [0.12, 0.12, 0.12]),
            part("tip3", "Sphere", "RunnerCrown", [0.15, 0.12, 0], [0.1, 0.1, 0.1]),
        ]),
        obj("glasses", "Glasses", active=False, position=[0, 0.33, -0.37], children=[
            part("lensL", "Disc", "RunnerGlasses", [-0.13, 0, 0], [0.22, 0.2, 1]),
            part("lensR", "Disc", "RunnerGlasses", [0.13, 0, 0], [0.22, 0.2, 1]),
            part("bridge", "Box", "RunnerGlasses", [0, 0.02, 0], [0.08, 0.025, 0.02]),
        ]),
    ]
    return body, head


def buddy_template():
    """The boba buddy rig with the clothes on its body and head bones."""
    # The committed rig (tools/characters/gen_characters.py writes it).
    with open(os.path.join(SOURCE_ASSETS, "templates", "Characters", "BobaBuddy.json")) as f:
        rig = json.load(f)["root"]
    rig = copy.deepcopy(rig)
    body_clothes, head_clothes = clothes_parts()

    def add_to(node, bone_id, pieces):
        if node.get("id") == bone_id:
            node.setdefault("children", []).extend(pieces)
            return True
        return any(add_to(c, bone_id, pieces) for c in node.get("children", []))

    if not add_to(rig, "body", body_clothes) or not add_to(rig, "head", head_clothes):
        sys.exit("gen_runner: the rig has no 'body' or 'head' bone")
    rig["name"] = "Runner Buddy"
    return {"root": rig}


# ---------------------------------------------------------------- scene

def ui_rect(amin, amax, pos=(0, 0), size=(100, 100), pivot=(0.5, 0.5)):
    return {"type": "RectTransform", "anchorMin": list(amin), "anchorMax": list(amax), "pivot": list(pivot),
            "anchoredPosition": [pos[0], pos[1], 0], "sizeDelta": list(size)}


def ui_text(content, size, color, outline="#5a2d3c"):
    return {"type": "Text", "text": content, "fontSize": size, "color": color, "bold": True,
            "outlineColor": outline, "outlineWidth": 6, "alignment": "Center"}


STAGES = [("CUTE", "#ff6f6f"), ("STYLISH", "#ffb34f"), ("FABULOUS", "#5bb8ff"), ("QUEEN", "#4fcf9a")]
PRAISE = [("GREAT!", "#ffb34f"), ("AWESOME!", "#ff6f9c"), ("YUMMY!", "#4fcf9a")]
# The HUD from the top: the score, the dress-up bar with its stage label, the
# clock (530 below the top, 120 high), then the praise, clear of the clock and
# above the runner.
CLOCK_Y = -530
PRAISE_Y = 200


def course_hud():
    """The course's own screen-space HUD: the dress-up bar with its stage
    labels, the countdown and the praise pop-ups."""
    labels = [obj("stage%d" % i, "Stage %s" % name.title(), layer="UI", active=False, components=[
        ui_rect((0.5, 0.5), (0.5, 0.5), (0, 78), (600, 90)), ui_text(name, 68, color)])
        for i, (name, color) in enumerate(STAGES)]
    ticks = [obj("tick%d" % i, "Tick %d" % i, layer="UI", components=[
        ui_rect((f, 0), (f, 1), (0, 0), (6, -10)), {"type": "Image", "color": "#ffffffb0", "raycastTarget": False}])
        for i, f in enumerate((0.2, 0.5, 0.8))]
    bar = obj("dressBar", "Dress-up Bar", layer="UI", components=[
        ui_rect((0.5, 1), (0.5, 1), (0, -420), (760, 64)),
        {"type": "Image", "color": "#5a2d3c99", "shape": "RoundedRect", "cornerRadius": 32, "raycastTarget": False},
        {"type": "FillBar", "c_FillBar": {"ref": "dressFill", "component": "Image"},
         "c_red": "#ff6f6f", "c_orange": "#ffb34f", "c_blue": "#5bb8ff", "c_green": "#4fcf9a",
         "c_StatusLabels": [ref("stage%d" % i) for i in range(4)]},
        {"type": "StatusManager", "c_ClothesParticles": ref("clothesFx"), "c_HitParticles": ref("hitFx"),
         "c_FireParticles": ref("fireFx"),
         "c_ClothesLevel1": [ref("buddy/tee")],
         "c_ClothesLevel2": [ref("buddy/tee"), ref("buddy/skirt")],
         "c_ClothesLevel3": [ref("buddy/jacket"), ref("buddy/skirt")],
         "c_ClothesLevel4": [ref("buddy/jacket"), ref("buddy/skirt"), ref("buddy/crown"), ref("buddy/glasses")]}],
        children=[obj("dressFill", "Dress-up Fill", layer="UI", components=[
            ui_rect((0, 0), (1, 1), (0, 0), (-16, -16)),
            {"type": "Image", "color": "#ff6f6f", "shape": "RoundedRect", "cornerRadius": 26,
             "fillMethod": "Horizontal", "fillAmount": 0, "raycastTarget": False}])] + ticks + labels)
    timer = obj("countdown", "Countdown", layer="UI", components=[
        ui_rect((0.5, 1), (0.5, 1), (0, CLOCK_Y), (300, 120)), ui_text("0:45", 90, "#ffffff"),
        {"type": "Timer", "c_TimeText": ref("countdown")}])
    praise = [obj("praise%d" % i, "Praise %s" % word.title(), layer="UI", active=False, components=[
        ui_rect((0.5, 0.5), (0.5, 0.5), (0, PRAISE_Y), (800, 200)), ui_text(word, 140, color),
        {"type": "TweenUI", "ui_animation": "scale", "easeType": "OutBack", "duration": 0.3,
         "startPositionOffset": True, "from": [0.3, 0.3, 0.3], "to": [1, 1, 1]}])
        for i, (word, color) in enumerate(PRAISE)]
    return obj("courseHud", "Course HUD", layer="UI", components=[
        {"type": "Canvas", "renderMode": "ScreenSpace", "referenceResolution": [1080, 1920], "sortOrder": 5}],
        children=[bar, timer] + praise)


def player():
    fx_common = dict(startLifetimeMin=0.4, startLifetimeMax=0.8, startSpeedMin=2, startSpeedMax=4,
                     startSizeMin=0.1, startSizeMax=0.22, endSizeFactor=0.1, drag=2, maxParticles=48)
    return obj("player", "Player", tag="Player", layer="3D", position=[0, 0.05, 0], components=[
        {"type": "Rigidbody", "mass": 1, "freezeRotation": True},
        {"type": "CapsuleCollider", "radius": 0.45, "height": 2.0, "center": [0, 1.0, 0], "friction": 0},
        {"type": "PlayerMove", "ForwardSpeed": FORWARD_SPEED, "RotateSpeed": ROTATE_SPEED},
        {"type": "PlayerState"},
        {"type": "Grounded"},
        {"type": "PlayerController", "UpForce": 2},
        {"type": "RunnerMover", "c_TrackHalfWidth": TRACK_HALF, "c_BarrierLayers": ["Hitable"],
         "onKnockback": [
             {"target": ref("dressBar"), "component": "FillBar", "operation": "UpdateScore", "arg": float(KNOCK_LOSS)},
             {"target": ref("dressBar"), "component": "StatusManager", "operation": "PlayHitParticles"}]},
        {"type": "AnimationManager", "c_Anim": ref("buddy")},
        {"type": "FeedbackManager", "c_Feedbacks": [{"ref": "praise%d" % i, "component": "TweenUI"}
                                                    for i in range(len(PRAISE))]}], children=[
        {"template": "Runner/Buddy", "id": "buddy", "name": "Buddy", "rotation": [0, 180, 0]},
        obj("clothesFx", "Clothes Sparkles", position=[0, 1.2, 0], components=[particles(
            burstCount=40, startColor="#ffe08a", endColor="#ff9ec400", gravity=1, shapeRadius=0.6, **fx_common)]),
        obj("hitFx", "Hit Stars", position=[0, 1.6, 0], components=[particles(
            burstCount=18, startColor="#ffffff", endColor="#ff6f6f00", gravity=4, **fx_common)]),
        obj("fireFx", "Stage Down Puff", position=[0, 1.0, 0], components=[particles(
            burstCount=30, startColor="#ff8a3d", endColor="#5a2d3c00", gravity=-2, shapeRadius=0.5, **fx_common)]),
    ])


def floor_objects():
    length = FLOOR_END + 10
    centre = FLOOR_END / 2 - 5
    objs = [obj("floor", "Floor", layer="Floor", position=[0, -0.5, centre], components=[
        mesh("Box", "RunnerFloor"), {"type": "BoxCollider", "size": [1, 1, 1]}], scale=[2 * LANE_HALF, 1, length])]
    for side, x in (("L", -LANE_HALF - 0.2), ("R", LANE_HALF + 0.2)):
        objs.append(part("curb" + side, "Box", "RunnerCurb", [x, 0.1, centre], [0.4, 0.3, length], name="Curb " + side))
    for i, z in enumerate(range(4, FLOOR_END, 8)):
        objs.append(part("stripe%d" % i, "Box", "RunnerStripe", [0, 0.005, z], [0.25, 0.01, 3], name="Stripe %d" % i))
    # Roadside cups, big and still, for a sense of speed.
    for i, z in enumerate(range(12, FLOOR_END, 18)):
        x = -6.5 if i % 2 else 6.5
        objs.append(part("propCup%d" % i, "Cup", "RunnerPropCup", [x, 1.5, z], [2, 1.5, 2], name="Roadside Cup %d" % i))
        objs.append(part("propStraw%d" % i, "Cylinder", "RunnerCurb", [x + 0.4, 3.6, z], [0.2, 1.0, 0.2],
                         rot=[0, 0, -12], name="Roadside Straw %d" % i))
    return objs


def course_objects():
    objs = []
    for i, (x, y, z) in enumerate([(x, 0.9, z) for x, z in PICKUPS] + AIR_PICKUPS):
        objs.append({"template": "Runner/Pearl", "id": "pickup%d" % i, "name": "Pickup %d" % i,
                     "position": r2([x, y, z])})
    for i, (z, x0, x1) in enumerate(BARRIERS):
        objs.append(obj("barrier%d" % i, "Barrier %d" % i, layer="Hitable", position=r2([(x0 + x1) / 2, 0.45, z]),
                        scale=r2([x1 - x0, 0.9, 0.5]), components=[
                            mesh("Box", "RunnerBarrier"), {"type": "BoxCollider", "size": [1, 1, 1]}]))
    baskets = []
    for number, gate_z, basket_z, right, pad in BASKETS:
        bid = "basket%d" % number
        baskets.append(ref(bid))
        objs.append({"template": "Runner/Basket%d" % number, "id": bid, "name": "Basket %d" % number,
                     "position": [0, 0, basket_z]})
        objs.append(gate_object(number, gate_z, bid))
        if pad:
            objs.append(dunk_pad(number, gate_z - 6))
    for i, z in enumerate(PRAISE_Z):
        objs.append(obj("praiseZone%d" % i, "Praise Zone %d" % i, position=[0, 1, z], components=[
            {"type": "BoxCollider", "size": [2 * LANE_HALF, 3, 0.6], "isTrigger": True},
            {"type": "FeedbackTrigger"}]))
    # The finish: a chequered line, the trigger, the podium and its confetti.
    checks = []
    for i in range(14):
        checks.append(part("check%d" % i, "Box", "RunnerFinish" if i % 2 == 0 else "RunnerFinishDark",
                           [-LANE_HALF + 0.25 + i * 0.5, 0.01, 0], [0.5, 0.02, 1.0], name="Check %d" % i))
    objs.append(obj("finish", "Finish Line", position=[0, 0, FINISH_Z], components=[
        {"type": "BoxCollider", "size": [2 * LANE_HALF, 4, 1], "center": [0, 2, 0], "isTrigger": True},
        {"type": "FinishLevel", "c_Confetti": {"ref": "confetti", "component": "ParticleSystem"},
         "c_PlayerPosition": ref("finishSpot")},
        # The glide onto the podium and the dance are seen before the win
        # panel rises over them: the camera takes about 1.6 s to reach the
        # end view, then the dance has a second of its own.
        {"type": "FinishCelebration", "c_Seconds": 2.4}], children=checks + [
        obj("confetti", "Confetti", position=[0, 4, 3], components=[particles(
            burstCount=140, duration=0.3, startLifetimeMin=1.2, startLifetimeMax=2.2, startSpeedMin=4,
            startSpeedMax=9, startSizeMin=0.12, startSizeMax=0.25, endSizeFactor=0.6, startColor="#ff6f9c",
            endColor="#ffe08a40", gravity=5, drag=1, shapeKind="Cone", coneAngle=40, shapeRadius=1.5,
            maxParticles=160)])]))
    objs.append(part("podium", "Cylinder", "RunnerPodium", [0, -0.2, FINISH_SPOT_Z], [3, 0.25, 3], name="Podium"))
    objs.append(obj("finishSpot", "Finish Spot", position=[0, 0.35, FINISH_SPOT_Z]))
    # Where the camera ends up: in front of the podium, looking back at the dance.
    objs.append(obj("endView", "End View", position=[0, 3.2, FINISH_SPOT_Z + 6.5], rotation=[16, 180, 0]))
    return objs, baskets


def build_scene():
    course, baskets = course_objects()
    camera = obj("cam", "Main Camera", tag="MainCamera", position=[0, 5.2, -7.5], rotation=[20, 0, 0], components=[
        {"type": "Camera", "fieldOfView": 60, "clearColor": "#bfe8ff", "farClip": 300},
        {"type": "MoveCamera", "c_Position": [0, 5.2, -7.5], "c_ControllerTransform": ref("player")},
        {"type": "EndOfLevelView", "c_EndView": ref("endView")},
        {"type": "ScreenshotTool"}])
    light = obj("light", "Sun", rotation=[50, 30, 0], components=[
        {"type": "Light", "color": "#ffffff", "intensity": 1.0, "ambient": "#8a7f99"}])
    counter = obj("counter", "Pickup Counter", components=[{"type": "CounterUI"}])
    # The course's wiring: the dress-up bar and the countdown start with the
    # course, every pickup is a gain on the bar, and each gate's basket slides
    # away (RunnerCourse routes the gate's number to its basket).
    wiring = obj("course", "Course", components=[
        {"type": "Sequencer", "cues": [
            {"when": "Time", "seconds": 0, "calls": [
                {"target": ref("dressBar"), "component": "FillBar", "operation": "OnLoadLevel"},
                {"target": ref("countdown"), "component": "Timer", "operation": "OnLoadLevel"}]},
            {"when": "Channel", "channel": "Collectable.OnGrow", "repeat": True, "calls": [
                {"target": ref("dressBar"), "component": "FillBar", "operation": "UpdateScore",
                 "arg": float(PICKUP_GAIN)}]}]},
        {"type": "RunnerCourse", "c_Baskets": baskets}])
    # The root's shots box and level badge belong to the cup levels: the course
    # hides them while it is loaded (its own bar, timer and counter are its HUD).
    # Its start panel stays, since the first touch starts the run, but in the
    # course's own words and without the cup icon and the hand tapping a cup.
    root_hud = obj("rootHud", "Root HUD For Cups", components=[
        {"type": "ShowcaseScene", "c_PutStartPanelAway": False,
         "c_HiddenHud": ["ShotBadge", "ShotCaption", "LevelBadge", "LevelCaption",
                         "StartPanel/StartHint", "StartPanel/TutorialHand"],
         # In place of the cup icon: a finger sliding to and fro, how to steer.
         "c_ShownHud": ["StartPanel/StartDragHint"],
         "c_StartTitle": "LET'S RUN!",
         "c_StartBody": "Hold and drag to steer. Pick up pearls, dodge the barriers and reach the finish "
                        "before the clock runs out!"}])
    reset = obj("reset", "Developer Reset", components=[{"type": "ResetGame"}])
    objects = [camera, light] + floor_objects() + [player()] + course + [counter, wiring, course_hud(), root_hud,
                                                                         reset]
    return {"objects": objects}


def main(argv):
    gen_common.take_out_option(argv, "gen_runner.py")
    for name, m in MATERIALS.items():
        write_json(os.path.join("materials", name + ".json"), m)
    write_json("templates/Runner/Pearl.json", pearl_template())
    write_json("templates/Runner/Burst.json", burst_template())
    write_json("templates/Runner/PlusOne.json", plus_one_template())
    write_json("templates/Runner/Buddy.json", buddy_template())
    for number, _, _, right, _ in BASKETS:
        t = basket_template()
        clear = next(c for c in t["root"]["components"] if c["type"] == "ClearObject")
        clear["m_BasketNumber"] = number
        clear["m_ClearRight"] = right
        write_json("templates/Runner/Basket%d.json" % number, t)
    write_json("scenes/Runner.json", build_scene())


if __name__ == "__main__":
    main(sys.argv)
