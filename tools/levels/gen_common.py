"""Shared pieces of the level generator: object builders, materials and the
templates every level reuses. Run gen_levels.py to rewrite assets/."""

import json
import os
import sys

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
# Where the committed assets are (what generators read), and where
# write_json writes: the same folder unless --out names another.
SOURCE_ASSETS = os.path.join(ROOT, "assets")
ASSETS = SOURCE_ASSETS

PEARL_RADIUS = 0.11
TEA_RADIUS = 0.075
# Board walls stay at least this thick: a falling pearl moves up to ~0.4
# units per physics step and would slip through anything thinner.
WALL = 0.6


def take_out_option(argv, script):
    """`script [--out DIR]`: with --out, write_json writes below DIR instead
    of assets/ (the generator check compares that folder with the committed
    one)."""
    global ASSETS
    if len(argv) == 3 and argv[1] == "--out":
        ASSETS = os.path.abspath(argv[2])
    elif len(argv) != 1:
        sys.exit("usage: %s [--out DIR]" % script)


def write_json(rel, data):
    path = os.path.join(ASSETS, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(data, f, indent=1)
        f.write("\n")


def obj(oid, name=None, components=None, children=None, **kw):
    o = {"id": oid, "name": name or oid}
    o.update(kw)
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    return o


def ref(i):
    return {"ref": i}


def mat(name):
    return {"material": name}


def r2(v):
    return [round(float(x), 4) for x in v]


# ---------------------------------------------------------------- materials

MATERIALS = {
    "BobaPearl": {"kind": "lit", "colors": {"_Color": "#2a1610", "_FresnelColor": "#8a5a48"}, "glossiness": 0.95},
    "CupPink": {"kind": "lit", "colors": {"_Color": "#ff9ec4a0", "_FresnelColor": "#ffffff"}, "glossiness": 0.6},
    "CupMint": {"kind": "lit", "colors": {"_Color": "#8fe3c8a0", "_FresnelColor": "#ffffff"}, "glossiness": 0.6},
    "CupTaro": {"kind": "lit", "colors": {"_Color": "#c3a3f0a0", "_FresnelColor": "#ffffff"}, "glossiness": 0.6},
    "CupMango": {"kind": "lit", "colors": {"_Color": "#ffc86ba0", "_FresnelColor": "#ffffff"}, "glossiness": 0.6},
    "CupFlash": {"kind": "flat", "colors": {"_Color": "#ffffff"}},
    "CupLid": {"kind": "lit", "colors": {"_Color": "#fff6ee", "_FresnelColor": "#ffffff"}, "glossiness": 0.7},
    "Shelf": {"kind": "lit", "colors": {"_Color": "#e8a86c", "_FresnelColor": "#ffe2c2"}, "glossiness": 0.2},
    "ShelfTrim": {"kind": "lit", "colors": {"_Color": "#ff7fa8", "_FresnelColor": "#ffd2e2"}, "glossiness": 0.3},
    "Backdrop": {"kind": "flat", "colors": {"_Color": "#ffe6cf"}},
    "BackdropStripe": {"kind": "flat", "colors": {"_Color": "#ffd3dd"}},
    "Skin": {"kind": "lit", "colors": {"_Color": "#f2c29b", "_FresnelColor": "#ffe4cc"}, "glossiness": 0.3},
    "Sleeve": {"kind": "lit", "colors": {"_Color": "#47b3c8", "_FresnelColor": "#e6fbff"}, "glossiness": 0.55},
    "SleeveCuff": {"kind": "lit", "colors": {"_Color": "#fff6ee", "_FresnelColor": "#ffffff"}, "glossiness": 0.4},
    "Straw": {"kind": "lit", "colors": {"_Color": "#ff5c8a", "_FresnelColor": "#ffffff"}, "glossiness": 0.8},
    "StrawStripe": {"kind": "lit", "colors": {"_Color": "#ffffff", "_FresnelColor": "#ffffff"}, "glossiness": 0.8},
    "Obstacle": {"kind": "lit", "colors": {"_Color": "#7fb7ff", "_FresnelColor": "#e6f1ff"}, "glossiness": 0.4},
    "SignFace": {"kind": "lit", "colors": {"_Color": "#fff1dc", "_FresnelColor": "#ffffff"}, "glossiness": 0.2},
    "SignFrame": {"kind": "lit", "colors": {"_Color": "#e8739a", "_FresnelColor": "#ffd2e2"}, "glossiness": 0.4},
    "SignInk": {"kind": "flat", "colors": {"_Color": "#b9785c"}},
    "Post": {"kind": "lit", "colors": {"_Color": "#b48ce6", "_FresnelColor": "#efe2ff"}, "glossiness": 0.3},
}


def write_materials():
    for name, m in MATERIALS.items():
        write_json(os.path.join("materials", name + ".json"), m)


# ---------------------------------------------------------------- effects

def particles(**kw):
    p = {"type": "ParticleSystem", "playOnAwake": False, "looping": False, "duration": 0.1,
         "worldSpace": True, "shapeKind": "Sphere", "shapeRadius": 0.1}
    p.update(kw)
    return p


def pearl_object(oid, pos, name="Boba Pearl", tag="2D_Boba"):
    """A pearl: a dark glossy disc with a 2D body."""
    return obj(oid, name, tag=tag, layer="Board", position=r2(pos), components=[
        {"type": "Rigidbody2D", "mass": 1, "linearDrag": 0.05, "angularDrag": 0.5, "bullet": True,
         "interpolation": "Interpolate"},
        {"type": "CircleCollider2D", "radius": PEARL_RADIUS, "friction": 0.05, "bounciness": 0.15},
        {"type": "SpriteRenderer", "shape": "Disc", "color": "#2e1912", "size": [0.25, 0.25], "shine": 0.9,
         "sortingOrder": 2},
        {"type": "Boba"}])


def tea_object(oid, pos):
    """A tea drop: a small translucent caramel blob with a 2D body."""
    return obj(oid, "Tea Drop", tag="Metaball_liquid", layer="Board", position=r2(pos), components=[
        {"type": "Rigidbody2D", "mass": 0.4, "linearDrag": 0.3, "bullet": True},
        {"type": "CircleCollider2D", "radius": TEA_RADIUS, "friction": 0.0, "bounciness": 0.0},
        {"type": "SpriteRenderer", "shape": "Disc", "color": "#d99a5ecc", "size": [0.2, 0.2], "shine": 0.3,
         "sortingOrder": 1}])


def write_effect_templates():
    write_json("templates/BobaPearl.json", {"root": pearl_object("pearl", [0, 0, 0])})
    write_json("templates/TeaDrop.json", {"root": tea_object("tea", [0, 0, 0])})
    write_json("templates/BobaProjectile.json", {"root": obj(
        "shot", "Boba Projectile", layer="Projectile", scale=[0.42, 0.42, 0.42], components=[
            {"type": "MeshRenderer", "mesh": "Sphere", "material": mat("BobaPearl")},
            {"type": "Rigidbody", "mass": 0.2, "useGravity": False, "drag": 0},
            {"type": "SphereCollider", "radius": 0.5},
            {"type": "Projectile", "c_Layers": ["3D", "Hitable", "Board"]}],
        children=[obj("trail", "Trail", components=[particles(
            looping=True, duration=1, rateOverTime=40, startLifetimeMin=0.15, startLifetimeMax=0.25,
            startSpeedMin=0, startSpeedMax=0.3, startSizeMin=0.12, startSizeMax=0.2, endSizeFactor=0.2,
            startColor="#ffffffaa", endColor="#ffd6e600", maxParticles=32, playOnAwake=True)])])})
    write_json("templates/BobaHit.json", {"root": obj("hit", "Boba Hit", components=[particles(
        burstCount=28, startLifetimeMin=0.35, startLifetimeMax=0.7, startSpeedMin=3, startSpeedMax=7,
        startSizeMin=0.15, startSizeMax=0.35, endSizeFactor=0.3, startColor="#5a3322", endColor="#f3c99a00",
        gravity=9, drag=1.5, maxParticles=40)])})
    write_json("templates/Impact.json", {"root": obj("impact", "Impact", components=[particles(
        burstCount=10, startLifetimeMin=0.2, startLifetimeMax=0.4, startSpeedMin=1.5, startSpeedMax=3.5,
        startSizeMin=0.08, startSizeMax=0.18, endSizeFactor=0.2, startColor="#fff4e0", endColor="#ffb6c800",
        gravity=4, drag=2, maxParticles=16)])})
    write_json("templates/Tap.json", {"root": obj("tap", "Tap", components=[particles(
        burstCount=12, shapeKind="Point", startLifetimeMin=0.2, startLifetimeMax=0.3, startSpeedMin=2,
        startSpeedMax=3, startSizeMin=0.12, startSizeMax=0.2, endSizeFactor=0.1, startColor="#ffffff",
        endColor="#ff9ec400", drag=4, maxParticles=16)])})
    splats = [("Splat1", "#6b3b26d8", [2.2, 2.0], 0), ("Splat2", "#b07ad8c8", [1.8, 2.3], 40),
              ("Splat3", "#e88a5ad0", [2.5, 1.9], -25)]
    for name, color, size, rot in splats:
        write_json("templates/%s.json" % name, {"root": obj(
            name.lower(), name, rotation=[0, 0, rot], components=[
                {"type": "SpriteRenderer", "shape": "Splat", "color": color, "size": size, "shine": 0,
                 "sortingOrder": -5}])})


# ---------------------------------------------------------------- cups

CUP_MATERIALS = ["CupPink", "CupMint", "CupTaro", "CupMango"]


def cup_template(name, material, pearls, drops):
    """A tall see-through cup with pearls and tea inside. The two side walls
    are 2D colliders riding with the cup; the floor under the contents is the
    shelf's saddle, so once the cup is knocked away the contents spill out."""
    children = [
        obj("lid", "Lid", position=[0, 0.98, 0], scale=[0.98, 0.06, 0.98],
            components=[{"type": "MeshRenderer", "mesh": "Cylinder", "material": mat("CupLid")}]),
        obj("straw", "Straw", position=[0.14, 1.35, 0], rotation=[0, 0, -12], scale=[0.08, 0.45, 0.08],
            components=[{"type": "MeshRenderer", "mesh": "Cylinder", "material": mat("Straw")}]),
        obj("wallL", "Wall L", layer="Board", position=[-0.5, -0.05, 0],
            components=[{"type": "BoxCollider2D", "size": [0.14, 1.9], "friction": 0.05}]),
        obj("wallR", "Wall R", layer="Board", position=[0.5, -0.05, 0],
            components=[{"type": "BoxCollider2D", "size": [0.14, 1.9], "friction": 0.05}]),
    ]
    contents = []
    cols = [-0.27, 0.0, 0.27]
    y = -0.5
    n = 0
    while n < pearls:
        for x in cols:
            if n >= pearls:
                break
            pid = "p%d" % n
            children.append(pearl_object(pid, [x + (0.03 if (n // 3) % 2 else -0.03), y, -0.05]))
            contents.append(ref(pid))
            n += 1
        y += 0.24
    for d in range(drops):
        did = "t%d" % d
        children.append(tea_object(did, [-0.25 + 0.17 * d, y + 0.05, -0.08]))
        contents.append(ref(did))
    root = obj("cup", name, tag="Cup", layer="3D", components=[
        {"type": "MeshRenderer", "mesh": "Cup", "material": mat(material)},
        {"type": "Rigidbody", "mass": 0.22, "drag": 0.05, "angularDrag": 0.1},
        {"type": "BoxCollider", "size": [0.9, 2.0, 0.9], "friction": 0.4},
        {"type": "BobaCup", "c_CupContents": ref("cup"), "c_CupMat": mat(material),
         "c_FlashColor": mat("CupFlash"), "c_MeshRenderer": ref("cup")},
        {"type": "CupContents", "c_Contents": contents}], children=children)
    return {"root": root}


def write_cup_templates():
    for m in CUP_MATERIALS:
        short = m[3:]
        write_json("templates/Cups/%s.json" % short, cup_template("Cup " + short, m, 15, 4))
        write_json("templates/Cups/%sBig.json" % short, cup_template("Big Cup " + short, m, 21, 3))


def shelf_template(board="Shelf", trim="ShelfTrim"):
    """A small floating shelf for one cup, with the 2D saddle the contents rest on.
    The body of the shelf shows impacts; its top face, where the cup stands,
    is a separate collider without them, so a level does not open with every
    cup settling into a puff of dust."""
    return {"root": obj("shelf", "Shelf", layer="Hitable", components=[
        {"type": "BoxCollider", "size": [1.5, 0.3, 1.0], "center": [0, -0.05, 0]},
        {"type": "CollideParticles"}], children=[
        obj("top", "Top", layer="Hitable", position=[0, 0.15, 0],
            components=[{"type": "BoxCollider", "size": [1.5, 0.1, 1.0]}]),
        obj("board", "Board", scale=[1.5, 0.4, 1.0],
            components=[{"type": "MeshRenderer", "mesh": "Box", "material": mat(board)}]),
        obj("trim", "Trim", position=[0, -0.16, -0.52], scale=[1.54, 0.1, 0.06],
            components=[{"type": "MeshRenderer", "mesh": "Box", "material": mat(trim)}]),
        obj("saddle", "Saddle", layer="Board", position=[0, 0.28, 0], components=[
            {"type": "PolygonCollider2D", "points": [[-0.46, 0], [0.46, 0], [0, 0.26]], "friction": 0.02}]),
    ])}


def obstacle_template():
    """What hides a cup: a tea-shop menu board hanging on two cords, not a
    bare block. Built in a unit box (the level scales it): a cream face, a
    pink frame, a header band and menu lines on the side facing the player."""
    def box(oid, pos, scale, material):
        return obj(oid, oid, position=pos, scale=scale,
                   components=[{"type": "MeshRenderer", "mesh": "Box", "material": mat(material)}])
    front = -0.51
    parts = [
        box("face", [0, 0, 0], [1, 1, 1], "SignFace"),
        box("frameTop", [0, 0.5, 0], [1.08, 0.08, 1.08], "SignFrame"),
        box("frameBottom", [0, -0.5, 0], [1.08, 0.08, 1.08], "SignFrame"),
        box("frameLeft", [-0.5, 0, 0], [0.08, 1.0, 1.08], "SignFrame"),
        box("frameRight", [0.5, 0, 0], [0.08, 1.0, 1.08], "SignFrame"),
        box("header", [0, 0.33, front], [0.78, 0.14, 0.02], "SignFrame"),
    ] + [box("line%d" % i, [-0.05 if i % 2 else 0, 0.12 - 0.16 * i, front], [0.62 if i % 2 else 0.72, 0.045, 0.02],
             "SignInk") for i in range(4)] + [
        box("cord%s" % side, [sx * 0.34, 1.2, 0], [0.03, 1.4, 0.03], "SignInk") for side, sx in (("L", -1), ("R", 1))]
    return {"root": obj("obstacle", "Obstacle", layer="Hitable", components=[
        {"type": "BoxCollider", "size": [1, 1, 1]},
        {"type": "CollideParticles"}, {"type": "BuildingObstacle"}], children=parts)}


def write_prop_templates():
    # The shelves come with the levels' looks (level_looks.py).
    write_json("templates/Obstacle.json", obstacle_template())
