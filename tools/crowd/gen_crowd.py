#!/usr/bin/env python3
"""Writes the crowd and weather content: the emotion buddy templates (a
character with its bubble of seventeen mood pictures), the rain cloud
template, and the "Crowd" and "Weather" groups of the Street scene (the rest
of Street.json is left exactly as it is). Run it after changing any of them:

    tools/crowd/gen_crowd.py
"""

import json
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "levels"))
import gen_common  # noqa: E402
from gen_common import SOURCE_ASSETS, obj, ref, write_json  # noqa: E402


def mesh(kind, material):
    return {"type": "MeshRenderer", "mesh": kind, "material": {"material": material}}


def rect(size, pos=(0, 0)):
    return {"type": "RectTransform", "sizeDelta": list(size), "anchoredPosition": [pos[0], pos[1], 0]}


def image(color, shape="Rect", face=None):
    i = {"type": "Image", "color": color, "shape": shape, "raycastTarget": False}
    if face:
        i["face"] = face
    return i


def pop_tween(duration=0.25):
    """Pops in from nothing with a little overshoot, shrinks away on exit."""
    return {"type": "TweenUI", "ui_animation": "scale", "easeType": "OutBack", "duration": duration,
            "startPositionOffset": True, "from": [0, 0, 0], "to": [1, 1, 1]}


def ui(oid, name, size, pos=(0, 0), comps=(), children=None, active=True):
    return obj(oid, name, [rect(size, pos)] + list(comps), children, layer="UI", active=active)


# ---------------------------------------------------------------- moods

SKIN = "#ffd140"


# Mood pictures pop in and out in a bubble; on the mood board they stand still.
BOARD = {"on": False}


def face_picture(oid, name, color, face, extras=()):
    """A mood picture: a face image (and small pieces around it)."""
    tween = [] if BOARD["on"] else [pop_tween()]
    return ui(oid, name, (84, 84), comps=tween + [image(color, "Face", face)],
              children=list(extras) or None, active=BOARD["on"])


def icon(oid, name, parts):
    """A mood picture made of shapes only (the weather and power-up icons)."""
    tween = [] if BOARD["on"] else [pop_tween()]
    return ui(oid, name, (84, 84), comps=tween, children=parts, active=BOARD["on"])


def piece(oid, shape, color, size, pos):
    return ui(oid, oid, size, pos, [image(color, shape)])


def moods(p):
    """The display objects of EmotionBubble, as (field, object); ids are prefixed with p."""
    rain_cloud = icon(p + "rainCloud", "Cloud With Rain", [
        piece(p + "rcL", "Circle", "#aeb9cc", (40, 34), (-16, 8)),
        piece(p + "rcR", "Circle", "#aeb9cc", (44, 38), (14, 10)),
        piece(p + "rcT", "Circle", "#c3cddd", (40, 40), (-2, 20)),
        piece(p + "rcB", "RoundedRect", "#aeb9cc", (70, 24), (0, 2)),
        piece(p + "rcD1", "Drop", "#4fa3ff", (14, 18), (-20, -26)),
        piece(p + "rcD2", "Drop", "#4fa3ff", (14, 18), (0, -32)),
        piece(p + "rcD3", "Drop", "#4fa3ff", (14, 18), (20, -24)),
    ])
    rainbow = icon(p + "rainbow", "Rainbow Power-up", [
        piece(p + "rb%d" % i, "Star", c, (84 - 14 * i, 84 - 14 * i), (0, 0))
        for i, c in enumerate(["#ff5a5f", "#ff9f43", "#ffd93d", "#4fcf9a", "#5bb8ff", "#a78bfa"])])
    lightning = icon(p + "lightning", "Lightning Power-up", [
        piece(p + "lnBg", "Circle", "#5b4bd6", (84, 84), (0, 0)),
        piece(p + "lnBolt", "Bolt", "#ffd23f", (52, 66), (0, 0)),
    ])
    return [
        ("c_Hot", face_picture(p + "hot", "Hot", "#ff7b54", {"eyes": "Dot", "mouth": "Open", "sweat": True,
                                                              "blush": True})),
        ("c_Downcast", face_picture(p + "downcast", "Downcast", "#a9c7ff",
                                    {"eyes": "Dot", "mouth": "Frown", "brows": "Worried", "sweat": True})),
        ("c_CloudWithRain", rain_cloud),
        ("c_StarStruck", face_picture(p + "starStruck", "Star-struck", SKIN, {"eyes": "Star", "mouth": "Open"})),
        ("c_BlowKiss", face_picture(p + "blowKiss", "Blow Kiss", SKIN, {"eyes": "Arc", "mouth": "Kiss", "blush": True},
                                    [piece(p + "kissHeart", "Heart", "#ff4f7b", (26, 26), (36, -14))])),
        ("c_HeartEyes", face_picture(p + "heartEyes", "Heart Eyes", SKIN, {"eyes": "Heart", "mouth": "Smile"})),
        ("c_Happy", face_picture(p + "happy", "Happy", SKIN, {"eyes": "Arc", "mouth": "Smile", "blush": True})),
        ("c_Party", face_picture(p + "party", "Party", SKIN, {"eyes": "Arc", "mouth": "Open"}, [
            piece(p + "confetti1", "Star", "#ff5a9e", (22, 22), (-34, 32)),
            piece(p + "confetti2", "Star", "#5bb8ff", (18, 18), (36, 30)),
            piece(p + "confetti3", "Star", "#4fcf9a", (16, 16), (38, -4))])),
        ("c_Angry", face_picture(p + "angry", "Angry", "#ff5a4a", {"eyes": "Dot", "mouth": "Frown", "brows": "Angry"})),
        ("c_Anxious", face_picture(p + "anxious", "Anxious", "#c6e0a8",
                                   {"eyes": "Dot", "mouth": "Wavy", "brows": "Worried", "sweat": True})),
        ("c_Crying", face_picture(p + "crying", "Crying", SKIN,
                                  {"eyes": "Arc", "mouth": "Open", "brows": "Worried", "tear": True})),
        ("c_Terror", face_picture(p + "terror", "Terror", "#bcd3ff",
                                  {"eyes": "Dot", "mouth": "Open", "brows": "Worried"})),
        ("c_Confounded", face_picture(p + "confounded", "Confounded", SKIN, {"eyes": "Cross", "mouth": "Wavy"})),
        ("c_Rainbow", rainbow),
        ("c_Lightning", lightning),
        ("c_Death", face_picture(p + "death", "Death", "#e6e6ee", {"eyes": "Cross", "mouth": "Flat"})),
    ]


def help_sign(p):
    """Help shows without the bubble: a worried face under a shouted word."""
    return ui(p + "help", "Help", (96, 96), (0, 6), [pop_tween(), image("#ffe08a", "Face", {
        "eyes": "Dot", "mouth": "Open", "brows": "Worried", "sweat": True})], [
        ui(p + "helpText", "Help Text", (150, 44), (0, 66), [
            {"type": "Text", "text": "HELP!", "fontSize": 36, "bold": True, "color": "#ff4f5e",
             "outlineColor": "#ffffff", "outlineWidth": 4}]),
    ], active=False)


def buddy(on_fire=False):
    """A crowd character (the boba buddy rig) with its emotion bubble on a
    world-space canvas above its head."""
    moods_list = moods("")
    bubble = ui("bubble", "Bubble", (116, 116), comps=[pop_tween(0.3), image("#ffffff", "Circle")], children=[
        ui("bubbleTail", "Tail", (26, 26), (-30, -54), [image("#ffffff", "Circle")]),
        ui("bubbleTail2", "Tail Dot", (14, 14), (-44, -72), [image("#ffffff", "Circle")]),
    ] + [o for _, o in moods_list], active=False)
    canvas = obj("bubbleCanvas", "Bubble Canvas", [
        {"type": "Canvas", "renderMode": "WorldSpace", "referenceResolution": [200, 200], "worldUnitsPerPixel": 0.01},
        {"type": "EmotionCanvas"}], [bubble, help_sign("")], position=[0.5, 2.95, 0], layer="UI")
    fields = {"type": "EmotionBubble", "c_Bubble": ref("bubble"), "c_Help": ref("help"), "m_OnFire": on_fire}
    fields.update({field: ref(o["id"]) for field, o in moods_list})
    # The body is the shared "boba buddy" rig; the bubble floats above its head.
    body = {"id": "rig", "name": "Rig", "template": "Characters/BobaBuddy"}
    return {"root": obj("buddy", "Emotion Buddy", [fields], [body, canvas])}


# ---------------------------------------------------------------- the cloud

def cloud_face(oid, name, face, active, extras=None):
    return ui(oid, name, (120, 120), comps=[image("#fbfdff", "Face", face)], children=extras, active=active)


def rain_cloud():
    """Overlapping lit spheres; the faces' canvas two levels below the root
    (where CloudEmotion finds its CloudFaces); looping rain underneath."""
    faces = obj("faces", "Faces", [
        {"type": "Canvas", "renderMode": "WorldSpace", "referenceResolution": [160, 140], "worldUnitsPerPixel": 0.01},
        {"type": "CloudFaces", "c_NormalFace": ref("normalFace"), "c_LightningFace": ref("lightningFace"),
         "c_SoakFace": ref("soakFace")}], [
        cloud_face("normalFace", "Normal Face", {"eyes": "Dot", "mouth": "Smile", "blush": True}, True),
        cloud_face("lightningFace", "Lightning Face", {"eyes": "Dot", "mouth": "Open", "brows": "Angry"}, False, [
            ui("lightningBolt", "Bolt", (44, 62), (58, -40), [image("#ffd23f", "Bolt")])]),
        cloud_face("soakFace", "Soak Face", {"eyes": "Arc", "mouth": "Open", "blush": True}, False),
    ], layer="UI")
    mount = obj("faceMount", "Face Mount", children=[faces], position=[0, -0.05, -0.86])
    puffs = [
        ("puffCentre", [0, 0, 0], 1.9, "CrowdCloud"),
        ("puffLeft", [-1.05, -0.25, 0.1], 1.35, "CrowdCloud"),
        ("puffRight", [1.05, -0.2, 0.1], 1.45, "CrowdCloud"),
        ("puffTop", [0.45, 0.7, 0.25], 1.3, "CrowdCloudLight"),
        ("puffTopLeft", [-0.55, 0.5, 0.3], 1.05, "CrowdCloudLight"),
        ("puffFarLeft", [-1.7, -0.45, 0.3], 0.8, "CrowdCloud"),
        ("puffFarRight", [1.75, -0.45, 0.3], 0.85, "CrowdCloud"),
    ]
    spheres = [obj(oid, "Puff", [mesh("Sphere", m)], position=pos, scale=[d, d * 0.82, d]) for oid, pos, d, m in puffs]
    rain = obj("rain", "Rain", [{
        "type": "ParticleSystem", "playOnAwake": True, "looping": True, "rateOverTime": 90, "shapeKind": "Box",
        "shapeRadius": 0.6, "startLifetimeMin": 0.45, "startLifetimeMax": 0.6, "startSpeedMin": 0.2,
        "startSpeedMax": 0.4, "startSizeMin": 0.1, "startSizeMax": 0.14, "endSizeFactor": 0.8,
        "startColor": "#5aa9ffe0", "endColor": "#8cc4ff80", "gravity": 22, "worldSpace": False,
        "maxParticles": 80}], position=[0, -1.6, 0])
    return {"root": obj("cloud", "Rain Cloud", [
        {"type": "CloudEmotion", "c_Rain": ref("rain")}, {"type": "CloudAnimate"}], [mount] + spheres + [rain])}


# ---------------------------------------------------------------- the mood board

def mood_board():
    """A roof sign over the pink shop showing every mood picture a bubble can
    hold, so the whole set can be seen at once."""
    BOARD["on"] = True
    pictures = [o for _, o in moods("board_")]
    BOARD["on"] = False
    pictures.append(help_sign("board_"))
    cols, cell = 6, 96
    placed = []
    for i, o in enumerate(pictures):
        r, c = divmod(i, cols)
        o = dict(o)
        o["active"] = True
        o["components"] = [comp for comp in o["components"] if comp["type"] != "TweenUI"]
        o["components"][0] = rect((84, 84), ((c - (cols - 1) / 2) * cell, 70 - r * cell))
        o["scale"] = [0.8, 0.8, 1]
        placed.append(o)
    board = obj("moodBoardPanel", "Panel", [rect((600, 360), (0, 0)), image("#fff6e6", "RoundedRect")],
                [ui("moodBoardTitle", "Title", (400, 60), (0, 150), [
                    {"type": "Text", "text": "MOODS", "fontSize": 44, "bold": True, "color": "#e0607e"}])] + placed,
                layer="UI")
    canvas = obj("moodBoardCanvas", "Mood Board Canvas", [
        {"type": "Canvas", "renderMode": "WorldSpace", "referenceResolution": [600, 360], "worldUnitsPerPixel": 0.005}],
        [board], position=[0, 1.25, 0], layer="UI")
    posts = [obj("moodPost%d" % i, "Post", [mesh("Cylinder", "PropMetal")], position=[x, 0.35, 0.05],
                 scale=[0.06, 0.4, 0.06]) for i, x in enumerate((-1.0, 1.0))]
    return obj("moodBoard", "Mood Board", children=posts + [canvas], position=[-3.95, 7.0, 5.9])


# ---------------------------------------------------------------- the street

def call(target, component, operation, arg=None):
    c = {"target": ref(target), "component": component, "operation": operation}
    if arg is not None:
        c["arg"] = arg
    return c


def cue_time(seconds, calls, repeat=True):
    return {"when": "Time", "seconds": seconds, "repeat": repeat, "calls": calls}


def cue_key(key, calls):
    return {"when": "Key", "key": key, "repeat": True, "calls": calls}


def street_groups():
    buddies = [("buddyLeft", "Buddy Left", "Crowd/EmotionBuddy", [-2.1, 0, -2.7], 0.9),
               ("buddyMiddle", "Buddy Middle", "Crowd/EmotionBuddy", [-0.2, 0, -2.9], 1.0),
               ("buddyOnFire", "Buddy On Fire", "Crowd/EmotionBuddyOnFire", [1.75, 0, -2.7], 0.95)]
    crowd = [
        # EmotionBubble binds to the game root's Utility; the street opened by
        # itself has no boot scene, so it brings the services it needs.
        obj("streetServices", "Street Services", [{"type": "Utility"}], tag="Canvas"),
    ] + [{"id": oid, "name": name, "template": t, "position": pos, "scale": [k, k, k]}
         for oid, name, t, pos, k in buddies] + [
        mood_board(),
        obj("crowdDirector", "Crowd Director", [{"type": "Sequencer", "cues": [
            cue_time(3.0, [call("buddyLeft", "EmotionBubble", "ReactToNewFollower")]),
            cue_time(4.5, [call("buddyMiddle", "EmotionBubble", "ReactToNewFollower")]),
            cue_time(7.0, [call("buddyOnFire", "EmotionBubble", "ReactToNewFollower")]),
            cue_key("F", [call(b[0], "EmotionBubble", "ReactToNewFollower") for b in buddies]),
        ]}]),
    ]
    weather = [
        {"id": "rainCloud", "name": "Rain Cloud", "template": "Crowd/RainCloud", "position": [3.2, 10.9, -1.5],
         "scale": [0.8, 0.8, 0.8]},
        obj("weatherDirector", "Weather Director", [{"type": "Sequencer", "cues": [
            cue_time(2.0, [call("rainCloud", "CloudEmotion", "InitCloudEmotion", "lightning")], repeat=False),
            cue_time(6.0, [call("rainCloud", "CloudAnimate", "RotateCloud", ref("rainCloud"))]),
            cue_time(4.0, [call("rainCloud", "CloudEmotion", "InitCloudEmotion", "soak")]),
            cue_time(9.0, [call("rainCloud", "CloudEmotion", "InitCloudEmotion", "lightning")]),
            cue_key("C", [call("rainCloud", "CloudAnimate", "RotateCloud", ref("rainCloud"))]),
            cue_key("L", [call("rainCloud", "CloudEmotion", "InitCloudEmotion", "lightning")]),
            cue_key("K", [call("rainCloud", "CloudEmotion", "InitCloudEmotion", "soak")]),
        ]}]),
    ]
    return crowd, weather


def fill_street():
    """Writes the Crowd and Weather groups into Street.json, nothing else: the
    rest is read from the committed scene."""
    with open(os.path.join(SOURCE_ASSETS, "scenes", "Street.json")) as f:
        scene = json.load(f)
    crowd, weather = street_groups()
    groups = {o.get("id"): o for o in scene["objects"]}
    for gid, name, children in (("crowd", "Crowd", crowd), ("weather", "Weather", weather)):
        if gid not in groups:
            groups[gid] = {"id": gid, "name": name, "children": []}
            scene["objects"].append(groups[gid])
        groups[gid]["children"] = children
    path = os.path.join(gen_common.ASSETS, "scenes", "Street.json")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(scene, f, indent=2)
        f.write("\n")


MATERIALS = {
    "CrowdCloud": {"kind": "lit", "colors": {"_Color": "#eef3fa", "_FresnelColor": "#ffffff"}, "glossiness": 0.15},
    "CrowdCloudLight": {"kind": "lit", "colors": {"_Color": "#f8fbff", "_FresnelColor": "#ffffff"}, "glossiness": 0.15},
}


def main(argv):
    gen_common.take_out_option(argv, "gen_crowd.py")
    for name, m in MATERIALS.items():
        write_json("materials/%s.json" % name, m)
    write_json("templates/Crowd/EmotionBuddy.json", buddy())
    write_json("templates/Crowd/EmotionBuddyOnFire.json", buddy(on_fire=True))
    write_json("templates/Crowd/RainCloud.json", rain_cloud())
    fill_street()


if __name__ == "__main__":
    main(sys.argv)
