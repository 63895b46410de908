"""Pieces the twelve level layouts are built from, on top of the shared
builders: a level's own shot count, shelves that slide, gates that slide or
spin, bumpers, small cups, and the level builder."""

import math

from gen_board import backdrop, camera_and_light, check_cups_clear_of_hud, collector, cup, frame, gate, \
    level_helpers, lost_pearl_catch, shooter, wall, world_label, GATE_COLORS, BOARD_Z, LABEL_Z, sprite
from gen_common import CUP_MATERIALS, WALL, cup_template, obj, ref, r2, write_json
from level_looks import look_of

# The span the sliding props measure their limits in (fractions of it).
SLIDE_MIN_X, SLIDE_MAX_X = -7.2, 6.3


def write_small_cup_templates():
    """Cups with ten pearls, for the late levels where every cup counts."""
    for m in CUP_MATERIALS:
        short = m[3:]
        write_json("templates/Cups/%sSmall.json" % short, cup_template("Small Cup " + short, m, 10, 3))


def slide_fraction(x):
    return (x - SLIDE_MIN_X) / (SLIDE_MAX_X - SLIDE_MIN_X)


def sliding(oid, name, x0, x1, y, speed, children):
    """A holder that slides its children between x0 and x1 and back, at
    `speed` sweeps per second. It starts at x0."""
    return obj(oid, name, position=r2([x0, y, 0]), components=[
        {"type": "ObjectMove", "c_Speed": speed, "c_MoveRight": True,
         "c_MinRight": round(slide_fraction(x0), 4), "c_MaxRight": round(slide_fraction(x1), 4)}],
        children=children)


def sliding_cup(oid, template, x0, x1, y, speed=0.22):
    """A cup on a shelf that slides along the top of the board (a builder
    that takes the level's look)."""
    def build(look):
        parts = cup(oid, template, 0, 0, shelf_template=look.shelf_template_name())
        return sliding(oid + "Slide", "Sliding Shelf " + oid, x0, x1, y, speed, parts)
    return build


def sliding_gate(oid, x0, x1, y, width, mult, speed=0.3):
    def build(look):
        g = gate(oid, 0, 0, width, mult)
        return sliding(oid + "Slide", "Sliding Gate " + oid, x0, x1, y, speed, [g])
    return build


def spinning_gate(oid, x, y, length, mult, speed=90, height=0.5):
    """A multiplier bar spinning about its middle; its label stays upright
    beside it so it can be read while the bar turns."""
    color = GATE_COLORS.get(mult, "#4fcf9a80")
    bar = obj(oid, "Spinning Gate x%d" % mult, layer="Board", components=[
        {"type": "BoxCollider2D", "size": r2([length, height]), "isTrigger": True},
        {"type": "MultiplyTrigger", "c_Multiply": mult, "c_Text": ref(oid + "LabelText")},
        sprite("RoundedSquare", color, r2([length, height]), order=0)], children=[
        obj(oid + "Hub", "Hub", position=[0, 0, -0.05],
            components=[sprite("Disc", "#ffffffd0", [0.45, 0.45], order=1)])])
    label = world_label(oid + "Label", "x%d" % mult, [0, 0, LABEL_Z], box=(240, 110), size=86)
    return obj(oid + "Spin", "Spinner " + oid, layer="Board", position=r2([x, y, BOARD_Z]), components=[
        {"type": "ObjectMove", "c_SpinLeft": True, "c_RotationSpeed": -abs(speed), "c_GateToRotate": ref(oid)}],
        children=[bar, label])


# A splitter's roof drops this far over each half of its width: steep enough
# (37 degrees) that a pearl landing on it rolls off at once.
ROOF_HALF_WIDTH, ROOF_DROP = 0.85, 0.65
# Its ridge sits this far right of the stream it splits (the funnel's
# middle): a pearl dropping down the middle lands on a slope, never
# balanced on the ridge itself.
ROOF_RIDGE_OFFSET = 0.07


def roof(oid, x, y, color, half_width=ROOF_HALF_WIDTH, drop=ROOF_DROP, ridge_offset=ROOF_RIDGE_OFFSET):
    """A splitter: a small roof under a funnel's exit that parts the stream
    into two channels. One convex collider, a triangle with its ridge at
    (x + ridge_offset, y), so the ridge is a single sharp point (two
    crossing bars left a notch at the top where a pearl could sit for the
    rest of the level); two thick bars draw it."""
    ridge = (ridge_offset, 0.0)
    left, right = (-half_width, -drop), (half_width, -drop)
    bars = []
    for side, (ex, ey) in (("L", left), ("R", right)):
        dx, dy = ex - ridge[0], ey - ridge[1]
        length = math.hypot(dx, dy)
        # The bar's top face is the triangle's edge: its middle lies half a
        # wall below the edge, along the edge's downward normal.
        nx, ny = (-dy / length, dx / length) if side == "L" else (dy / length, -dx / length)
        cx, cy = (ridge[0] + ex) / 2 + nx * WALL / 2, (ridge[1] + ey) / 2 + ny * WALL / 2
        bars.append(obj(oid + side, "Roof " + side, position=r2([cx, cy, 0]),
                        rotation=[0, 0, round(math.degrees(math.atan2(dy, dx)) + (180 if side == "L" else 0), 3)],
                        components=[sprite("RoundedSquare", color, r2([length, WALL]), order=3)]))
    return obj(oid, "Splitter", layer="Board", position=r2([x, y, BOARD_Z]), components=[
        {"type": "PolygonCollider2D", "points": [r2(left), r2(right), r2(ridge)], "friction": 0.1}],
        children=bars)


def bumper(oid, x, y, size=0.9, color="#ffb34f"):
    """A round static post that splits the stream around it."""
    return obj(oid, "Bumper " + oid, layer="Board", position=r2([x, y, BOARD_Z]), components=[
        {"type": "CircleCollider2D", "radius": size / 2, "friction": 0.05, "bounciness": 0.3},
        sprite("Disc", color, [size, size], order=3)])


# A hit pushes the pearls near it outward and up, hard enough to throw some
# high above the shelves. A roof just out of sight above the view sends them
# back down at once: from the frame's own lid higher up they come back so late
# that a level being won shows its lose panel first.
LOW_ROOF_Y = 21.8


def low_roof():
    return wall("roofLow", (-7.6, LOW_ROOF_Y), (7.6, LOW_ROOF_Y), thickness=1.0, visible=False)


def with_shots(controller_object, shots):
    if shots is None:
        return controller_object
    for c in controller_object["components"]:
        if c["type"] == "Controller":
            c["c_StartShotCount"] = shots
    return controller_object


# Where the camera glides when a level is over. The collector decides a level
# whose cups have all left the screen with the pearls still to come, and those
# include the pearls of cups never hit; a view that lost sight of the shelves
# would turn every loss into a win as soon as one more pearl arrived. So the
# glide only pulls back a little and keeps every shelf in the picture.
END_VIEW = dict(position=[0, 7.5, -23.0], rotation=[0, 0, 0])


def keep_cups_in_end_view(objects):
    for o in objects:
        if o.get("id") == "endView":
            o.update(END_VIEW)


def build_level(name, spec):
    """Writes scenes/<name>.json from a layout: cups (still or sliding),
    gates (still, sliding or spinning), walls, splitters, bumpers,
    obstacles, shots, dressed in the look of the level's number."""
    look = look_of(int(name[len("Scene"):]))
    objects = camera_and_light(look.backdrop) + [
        with_shots(shooter(), spec.get("shots")),
        backdrop(look.material("Backdrop"), look.material("BackdropStripe"), look.stripes)]
    objects += level_helpers(spec["cups"], hint=spec.get("hint", ""), hand=spec.get("hand", False),
                             stars=spec.get("stars", (30, 60)))
    for c in spec.get("cups", []):
        objects += cup(*c, shelf_template=look.shelf_template_name())
    objects += [m(look) for m in spec.get("moving", [])]
    for g in spec.get("gates", []):
        objects.append(gate(*g))
    for i, (p0, p1, color) in enumerate(spec.get("walls", [])):
        objects.append(wall("w%d" % i, p0, p1, look.wall_color(color)))
    for i, (x, y, color) in enumerate(spec.get("roofs", [])):
        objects.append(roof("roof%d" % i, x, y, look.wall_color(color)))
    objects += spec.get("extra", [])
    objects += frame(color=look.frame)
    objects += [low_roof()] + lost_pearl_catch()
    objects += collector(trim=look.bin_trim, back=look.bin_back)
    keep_cups_in_end_view(objects)
    check_cups_clear_of_hud(name, objects)
    write_json("scenes/%s.json" % name, {"objects": objects})
