"""Level scene builder: camera, shooter, cups on shelves, the 2D board of
walls, gates and zones, the collector and the backdrop."""

import math

from gen_common import WALL, obj, ref, mat, r2, particles, write_json
from gen_scene0 import HUD_BOXES, HUD_MARGIN, REFERENCE

BOARD_Z = 0.0
LABEL_Z = -0.35


def sprite(shape, color, size, order=0, shine=0):
    return {"type": "SpriteRenderer", "shape": shape, "color": color, "size": list(size), "shine": shine,
            "sortingOrder": order}


def wall(oid, p0, p1, color="#ff9ec4", thickness=WALL, visible=True):
    """A thick static wall from p0 to p1 (its centre line)."""
    (x0, y0), (x1, y1) = p0, p1
    length = math.hypot(x1 - x0, y1 - y0) + thickness
    angle = math.degrees(math.atan2(y1 - y0, x1 - x0))
    comps = [{"type": "BoxCollider2D", "size": r2([length, thickness]), "friction": 0.1}]
    if visible:
        comps.append(sprite("RoundedSquare", color, r2([length, thickness]), order=3))
    return obj(oid, "Wall " + oid, layer="Board", position=r2([(x0 + x1) / 2, (y0 + y1) / 2, BOARD_Z]),
               rotation=[0, 0, round(angle, 3)], components=comps)


def world_label(oid, content, pos, box=(220, 110), size=80, color="#ffffff", outline="#5a2d3c", tag=None,
                anim=True, align="Center"):
    comps = [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
             {"type": "Text", "text": content, "fontSize": size, "color": color, "bold": True,
              "outlineColor": outline, "outlineWidth": 6, "alignment": align}]
    if anim:
        comps.append({"type": "AnimatedText", "characterDelay": 0.03, "popDuration": 0.15, "popScale": 1.4})
    inner = obj(oid + "Text", oid + " Text", layer="UI", components=comps)
    if tag:
        inner["tag"] = tag
    return obj(oid, oid, layer="UI", position=r2(pos), components=[
        {"type": "Canvas", "renderMode": "WorldSpace", "referenceResolution": list(box),
         "worldUnitsPerPixel": 0.01}], children=[inner])


GATE_COLORS = {2: "#4fcf9a80", 3: "#5bb8ff80", 5: "#ffb34f90"}


def gate(oid, x, y, width, mult, height=0.55):
    color = GATE_COLORS.get(mult, "#4fcf9a80")
    return obj(oid, "Gate x%d" % mult, layer="Board", position=r2([x, y, BOARD_Z]), components=[
        {"type": "BoxCollider2D", "size": r2([width, height]), "isTrigger": True},
        {"type": "MultiplyTrigger", "c_Multiply": mult, "c_Text": ref(oid + "LabelText")},
        sprite("RoundedSquare", color, r2([width, height]), order=0)], children=[
        obj(oid + "Edge", "Edge", position=[0, height / 2, 0],
            components=[sprite("RoundedSquare", "#ffffffc0", r2([width, 0.08]), order=1)]),
        world_label(oid + "Label", "x%d" % mult, [0, 0, LABEL_Z], box=(240, 110), size=86),
    ])


def trigger_zone(oid, name, x, y, w, h, comps, color=None):
    c = [{"type": "BoxCollider2D", "size": r2([w, h]), "isTrigger": True}] + comps
    if color:
        c.append(sprite("RoundedSquare", color, [w, h], order=-1))
    return obj(oid, name, layer="Board", position=r2([x, y, BOARD_Z]), components=c)


CAMERA_START = [0, 8.5, -22]


def camera_and_light(clear="#ffe6cf"):
    return [
        obj("cam", "Main Camera", tag="MainCamera", position=CAMERA_START, components=[
            {"type": "Camera", "fieldOfView": 60, "nearClip": 0.3, "farClip": 200, "clearColor": clear},
            # The rig sets the start view; when the level is over it glides
            # down toward the collector behind the end panel.
            {"type": "MoveCamera", "c_Position": CAMERA_START},
            {"type": "EndOfLevelView", "c_EndView": ref("endView")},
            {"type": "ScreenshotTool"}]),
        obj("endView", "End View", position=[0, 7.0, -19.5], rotation=[3, 0, 0]),
        obj("light", "Sun", rotation=[40, -25, 0], components=[
            {"type": "Light", "color": "#fff4e8", "intensity": 1.0, "ambient": "#b9a3b0"}]),
    ]


def shooter(x=2.2, y=3.3, z=-12):
    """The hand holding the straw, low and near the camera."""
    start_rot = [-32, -6, 0]
    return obj("shooter", "Shooter", tag="Controller", position=[x, y, z], rotation=start_rot, components=[
        {"type": "Controller", "c_LayerMask": ["Default", "3D", "Hitable"],
         "c_StrawLaunchParticles": ref("launchFx"), "c_FireDeform": ref("shooter"),
         "c_StartPosition": [x, y, z], "c_StartRotation": start_rot, "c_StrawEnd": ref("strawEnd"),
         "c_HandPivot": ref("handPivot")},
        {"type": "FireDeform", "c_StartFire": ref("fireStart"), "c_EndFire": ref("fireEnd"),
         "c_Deformer": ref("strawDriver")}], children=[
        obj("handPivot", "Hand Pivot", children=[
            # A rounded sleeve with a cuff at the wrist: the end view sees
            # the whole arm from its side, where a plain cylinder read as a
            # flat box.
            obj("sleeve", "Sleeve", position=[0.25, -0.55, -0.9], rotation=[70, 0, 0], scale=[0.62, 0.7, 0.62],
                components=[{"type": "MeshRenderer", "mesh": "Capsule", "material": mat("Sleeve")}], children=[
                obj("cuff", "Cuff", position=[0, 0.62, 0], scale=[1.1, 0.14, 1.1],
                    components=[{"type": "MeshRenderer", "mesh": "Cylinder", "material": mat("SleeveCuff")}]),
                obj("sleeveStripe", "Sleeve Stripe", position=[0, 0.2, 0], scale=[1.04, 0.08, 1.04],
                    components=[{"type": "MeshRenderer", "mesh": "Cylinder", "material": mat("SleeveCuff")}])]),
            obj("palm", "Hand", position=[0.1, -0.1, -0.15], scale=[0.62, 0.52, 0.7],
                components=[{"type": "MeshRenderer", "mesh": "Sphere", "material": mat("Skin")}]),
            obj("thumb", "Thumb", position=[-0.22, 0.06, 0.08], rotation=[0, 0, 35], scale=[0.2, 0.34, 0.2],
                components=[{"type": "MeshRenderer", "mesh": "Capsule", "material": mat("Skin")}]),
            obj("finger", "Finger", position=[0.05, 0.16, 0.12], rotation=[75, 0, 0], scale=[0.18, 0.3, 0.18],
                components=[{"type": "MeshRenderer", "mesh": "Capsule", "material": mat("Skin")}]),
            obj("fireEnd", "Fire End", position=[0, 0, 0]),
            obj("fireStart", "Fire Start", position=[0, 0, -0.35]),
            obj("strawDriver", "Straw Driver", children=[
                obj("strawMesh", "Straw", position=[0, 0, 0.9], rotation=[90, 0, 0], scale=[0.13, 1.05, 0.13],
                    components=[{"type": "MeshRenderer", "mesh": "Cylinder", "material": mat("Straw")}]),
                obj("strawStripe", "Straw Stripe", position=[0, 0, 1.35], rotation=[90, 0, 0],
                    scale=[0.135, 0.08, 0.135],
                    components=[{"type": "MeshRenderer", "mesh": "Cylinder", "material": mat("StrawStripe")}]),
                obj("strawEnd", "Straw End", position=[0, 0, 2.0], children=[
                    obj("launchFx", "Launch Particles", components=[particles(
                        burstCount=14, shapeKind="Cone", coneAngle=25, shapeRadius=0.05,
                        startLifetimeMin=0.15, startLifetimeMax=0.3, startSpeedMin=2, startSpeedMax=4,
                        startSizeMin=0.08, startSizeMax=0.16, endSizeFactor=0.2, startColor="#fff2f6",
                        endColor="#ff9ec400", drag=3, maxParticles=20)], rotation=[90, 0, 0])]),
            ]),
        ]),
    ])


# Where a projectile leaves its splat (the projectile's splat depth): the
# backdrop and everything drawn on it must lie behind it, or the stripes
# cover the stains.
SPLAT_Z = 16.7
BACKDROP_Z = 17.0
BACKDROP_DEPTH = 0.4
STRIPE_OFFSET, STRIPE_DEPTH = -0.25, 0.02


# The first look's stripes: count, spacing, width and tilt.
PLAIN_STRIPES = (7, 5.0, 1.6, 0)


def backdrop(color_mat="Backdrop", stripe_mat="BackdropStripe", stripes=PLAIN_STRIPES):
    front = BACKDROP_Z - BACKDROP_DEPTH / 2
    stripe_front = BACKDROP_Z + STRIPE_OFFSET - STRIPE_DEPTH / 2
    if min(front, stripe_front) <= SPLAT_Z + 0.02:
        raise ValueError("backdrop: its front (z %.3f) must lie behind the splats at z %.2f" % (
            min(front, stripe_front), SPLAT_Z))
    count, spacing, width, tilt = stripes
    # Tall enough for the end-of-level view too, which looks down past the
    # collector.
    return obj("backdrop", "Backdrop", position=[0, 4.5, BACKDROP_Z], components=[
        {"type": "BoxCollider", "size": [34, 72, BACKDROP_DEPTH]}, {"type": "CollideParticles"}], children=[
        obj("backdropWall", "Wall", scale=[34, 72, BACKDROP_DEPTH],
            components=[{"type": "MeshRenderer", "mesh": "Box", "material": mat(color_mat)}]),
    ] + [obj("stripe%d" % i, "Stripe", position=r2([spacing * (i - (count - 1) / 2), 0, STRIPE_OFFSET]),
             rotation=[0, 0, tilt], scale=[width, 72, STRIPE_DEPTH],
             components=[{"type": "MeshRenderer", "mesh": "Box", "material": mat(stripe_mat)}])
         for i in range(count)])


def collector(bin_half=5.3, mouth_y=0.9, trim="#ff7fa8", back="#fff3e6"):
    """The collector: a wide bin at the bottom with its face, emotes, count,
    confetti, overflow areas and cleanup zones."""
    objs = []
    floor_y = -3.3
    objs.append(wall("binFloor", (-bin_half - 0.6, floor_y), (bin_half + 0.6, floor_y), color=trim, thickness=0.8))
    objs.append(wall("binL", (-bin_half - 0.3, floor_y), (-bin_half - 0.3, mouth_y), color=trim))
    objs.append(wall("binR", (bin_half + 0.3, floor_y), (bin_half + 0.3, mouth_y), color=trim))
    objs.append(obj("binBack", "Bin Back", position=[0, (floor_y + mouth_y) / 2, 0.6],
                    components=[sprite("RoundedSquare", back, [2 * bin_half, mouth_y - floor_y], order=-8)]))

    faces = []
    emotes = []
    face_specs = [("face0", "#c3a3f0", "#9b7fd0"), ("face1", "#ffc86b", "#ffb34f"), ("face2", "#4fcf9a", "#ff6f9c")]
    for i, (fid, rest, emote) in enumerate(face_specs):
        faces.append(obj(fid, "Face %d" % i, active=(i == 0), layer="UI", components=[
            {"type": "RectTransform", "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "sizeDelta": [220, 220]},
            {"type": "Emote", "c_Face1": ref(fid + "Rest"), "c_Face2": ref(fid + "Emote"), "m_HasEmotion": True}],
            children=[
            obj(fid + "Rest", "Rest", layer="UI", components=[
                {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                {"type": "Image", "color": rest, "shape": "Face"}]),
            obj(fid + "Emote", "Emote", layer="UI", active=False, components=[
                {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [30, 30]},
                {"type": "Image", "color": emote, "shape": "Face"}]),
        ]))
        emotes.append({"ref": fid, "component": "Emote"})
    face_canvas = obj("faceCanvas", "Collector Face", layer="UI", position=[-3.4, -1.9, -0.9], components=[
        {"type": "Canvas", "renderMode": "WorldSpace", "referenceResolution": [240, 240], "worldUnitsPerPixel": 0.01}],
        children=faces)
    # The count ends against a gap before "/100": three bold digits at 130
    # (about 270 canvas units) fit its box with room for a digit's pop, and
    # a growing count grows to the left, away from the goal.
    count_right, goal_left = 1.3, 1.65
    count_box, goal_box = (360, 150), (260, 110)
    count = world_label("countUI", "0", [count_right - count_box[0] * 0.005, -1.9, -0.9], box=count_box, size=130,
                        color="#ff6f9c", tag="CountUI", align="Right")
    goal = world_label("goalUI", "/100", [goal_left + goal_box[0] * 0.005, -2.05, -0.9], box=goal_box, size=70,
                       color="#ffffff", anim=False, align="Left")

    objs.append(obj("collector", "Collector", tag="Collector", layer="Board", position=[0, mouth_y - 0.6, 0],
                    components=[
        {"type": "BoxCollider2D", "size": [2 * bin_half, 0.5], "isTrigger": True},
        {"type": "Collector", "c_Face0": ref("face0"), "c_Face1": ref("face1"), "c_Face2": ref("face2"),
         "c_Emotes": emotes, "c_WinConfetti": ref("confetti"), "c_LevelUp": ref("levelUp"),
         "c_LowColor": "#ff6f6f", "c_MidColor": "#ffb34f", "c_PassColor": "#2fbf7f",
         "c_OverflowMid": ref("overflowMid")}], children=[
        obj("confetti", "Win Confetti", position=[0, 1.5, -1.0], components=[particles(
            burstCount=90, shapeKind="Cone", coneAngle=35, shapeRadius=1.5, startLifetimeMin=1.0,
            startLifetimeMax=1.8, startSpeedMin=7, startSpeedMax=12, startSizeMin=0.15, startSizeMax=0.3,
            endSizeFactor=0.8, startColor="#ff6f9c", endColor="#5bb8ff", gravity=9, drag=0.6, maxParticles=120)]),
        obj("levelUp", "Level Up", position=[-3.4, -1.3, -1.0], components=[particles(
            burstCount=24, startLifetimeMin=0.4, startLifetimeMax=0.8, startSpeedMin=2, startSpeedMax=4,
            startSizeMin=0.12, startSizeMax=0.25, endSizeFactor=0.1, startColor="#ffd34f",
            endColor="#ffffff00", drag=2, maxParticles=32)]),
    ]))
    objs += [face_canvas, count, goal]

    # Counted pearls stay in the bin, so the collector's "pearls still to
    # come" test subtracts the middle overflow area: it covers the counting
    # strip and the whole pile below it. The top area is the last band under the strip;
    # once the pile reaches it, the cleanup zones in its corners thin the pile
    # out before pearls can jiggle back into the strip and be counted twice.
    # The area reaches a little above the strip, so a pearl is in it before
    # it is counted and never counts twice while it drops onto the pile.
    floor_top = floor_y + 0.4
    strip_bottom = mouth_y - 0.85
    mid_top = mouth_y - 0.2
    objs.append(trigger_zone("overflowMid", "Overflow Mid", 0, (floor_top + mid_top) / 2, 2 * bin_half,
                             mid_top - floor_top, [{"type": "Overflow"}]))
    objs.append(trigger_zone("overflowTop", "Overflow Top", 0, strip_bottom - 0.35, 2 * bin_half, 0.7,
                             [{"type": "Overflow"}]))
    for side, sx in (("L", -1), ("R", 1)):
        objs.append(trigger_zone("cleanup" + side, "Pearl Cleanup " + side, sx * (bin_half - 0.8),
                                 strip_bottom - 0.35, 1.6, 0.7, [
            {"type": "DeleteBoba", "c_OverflowTop": ref("overflowTop"), "c_OverflowMid": ref("overflowMid")}]))
    objs.append(trigger_zone("teaDrain", "Tea Cleanup", 0, floor_y + 0.9, 2 * bin_half, 1.0, [{"type": "DeleteWater"}]))
    return objs


def lost_pearl_catch():
    """A hit can throw pearls over the frame. Out of sight below the board, a
    floor catches whatever falls past the outside of the bin and a cleanup
    zone on it removes it, so no stray pearl is still counted as on its way
    when the collector decides the level."""
    return [
        wall("lostFloor", (-40, -9.5), (40, -9.5), thickness=1.0, visible=False),
        trigger_zone("lostDrain", "Lost Pearls", 0, -8.0, 80, 2.2, [
            {"type": "DeleteBoba", "c_OverflowTop": ref("overflowMid"), "c_OverflowMid": ref("overflowMid")},
            {"type": "DeleteWater"}]),
    ]


# The side walls' centre lines. Their inner faces (x ±6.9) lie inside what
# the start camera sees of the board's plane (x ±7.14 on a 9:16 screen), so
# a pearl rolling down a side wall is in full sight, never cut in half by
# the screen's edge, and a strip of the wall shows where the board ends.
FRAME_X = 7.2


def frame(top=24.0, bottom=-3.3, funnel_y=3.6, bin_half=5.3, mouth_y=0.9, color="#ff9ec4"):
    """Side walls up past the top of the view, a lid over the board out of
    sight, and the lower funnel into the collector. A hit near the cups can
    throw pearls high: they come back down inside the board instead of
    sailing out over a side wall."""
    return [
        wall("frameL", (-FRAME_X, bottom), (-FRAME_X, top), color=color),
        wall("frameR", (FRAME_X, bottom), (FRAME_X, top), color=color),
        wall("frameTop", (-FRAME_X - 0.3, top), (FRAME_X + 0.3, top), visible=False),
        wall("funnelL", (-7.2, funnel_y), (-bin_half - 0.3, mouth_y + 0.1), color=color),
        wall("funnelR", (7.2, funnel_y), (bin_half + 0.3, mouth_y + 0.1), color=color),
    ]


def cup(oid, template, x, y, shelf=True, shelf_template="Shelf"):
    """A cup standing on its shelf; (x, y) is the shelf's centre."""
    objs = []
    if shelf:
        objs.append({"template": shelf_template, "id": oid + "Shelf", "name": "Shelf " + oid,
                     "position": r2([x, y, 0])})
    objs.append({"template": "Cups/" + template, "id": oid, "name": "Cup " + oid,
                 "position": r2([x, y + 1.2, 0])})
    return objs


def level_helpers(cups, hint="", hand=False, stars=(30, 60), pearls_per_shot=15):
    """Per-level pieces every level shares: the developer reload ("R"), the
    praise on good shots, the level's card (its line on the start panel,
    whether the tutorial hand shows, and the spare its stars ask for) and,
    where the hand shows, the cup it points at (the one nearest the middle)."""
    objects = [
        obj("devReset", "Developer Reset", components=[{"type": "ResetGame"}]),
        obj("praiseWatch", "Praise Watch", components=[{"type": "GoodShotPraise"}]),
        obj("levelCard", "Level Card", components=[
            {"type": "LevelIntro", "c_Hint": hint, "c_TutorialHand": hand},
            {"type": "LevelStars", "c_TwoStars": stars[0], "c_ThreeStars": stars[1],
             "c_PearlsPerShot": pearls_per_shot}]),
    ]
    if hand:
        target = min(cups, key=lambda c: abs(c[2]))
        objects.append(obj("tutorialTarget", "Tutorial Target", position=r2([target[2], target[3] + 1.2, 0]),
                           components=[{"type": "TutorialTarget"}]))
    return objects


# What a cup shows above its pivot (the straw's tip) and below it (its foot),
# and half its width: the box the HUD check projects.
CUP_TOP, CUP_BOTTOM, CUP_HALF_WIDTH, CUP_HALF_DEPTH = 1.82, -1.0, 0.5, 0.5


def project_to_canvas(p, camera=CAMERA_START, fov=60.0, canvas=REFERENCE):
    """A world point through the level's start camera (looking along +z) as
    a point of the 1080 x 1920 canvas, measured from its top-left corner."""
    w, h = canvas
    d = p[2] - camera[2]
    half_h = d * math.tan(math.radians(fov / 2))
    half_w = half_h * w / h
    return (w / 2 + (p[0] - camera[0]) / half_w * w / 2, h / 2 - (p[1] - camera[1]) / half_h * h / 2)


def cup_canvas_rect(pos):
    xs, ys = [], []
    for dx in (-CUP_HALF_WIDTH, CUP_HALF_WIDTH):
        for dy in (CUP_BOTTOM, CUP_TOP):
            for dz in (-CUP_HALF_DEPTH, CUP_HALF_DEPTH):
                x, y = project_to_canvas((pos[0] + dx, pos[1] + dy, pos[2] + dz))
                xs.append(x)
                ys.append(y)
    return min(xs), min(ys), max(xs), max(ys)


def placed_cups(objects, offset=(0, 0, 0)):
    """(name, world position) of every cup, children of moving props too
    (their parents' positions added; a prop's motion is not followed)."""
    for o in objects:
        p = o.get("position", [0, 0, 0])
        at = (offset[0] + p[0], offset[1] + p[1], offset[2] + p[2])
        if str(o.get("template", "")).startswith("Cups/"):
            yield o.get("name", o.get("id")), at
        yield from placed_cups(o.get("children", []), at)


def check_cups_clear_of_hud(name, objects):
    """No cup may stand where a HUD box covers it on the level's start view:
    every HUD box, with a margin, is a no-go area for the whole cup."""
    for cup_name, at in placed_cups(objects):
        x0, y0, x1, y1 = cup_canvas_rect(at)
        for box, (bx0, by0, bx1, by1) in HUD_BOXES.items():
            m = HUD_MARGIN
            if x0 < bx1 + m and x1 > bx0 - m and y0 < by1 + m and y1 > by0 - m:
                raise ValueError("%s: %s at %s reaches under the %s (canvas x %d..%d, y %d..%d from the top); "
                                 "keep cups below y %d of the canvas there" % (
                                     name, cup_name, list(at), box, x0, x1, y0, y1, by1 + m))


def level(name, cups, gates, walls, extra=None, clear="#ffe6cf"):
    objects = camera_and_light(clear) + [shooter(), backdrop()] + level_helpers(cups)
    for c in cups:
        objects += cup(*c)
    for g in gates:
        objects.append(gate(*g))
    for i, w in enumerate(walls):
        objects.append(wall("w%d" % i, *w))
    objects += frame()
    objects += collector()
    if extra:
        objects += extra
    check_cups_clear_of_hud(name, objects)
    write_json("scenes/%s.json" % name, {"objects": objects})
