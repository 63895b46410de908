#!/usr/bin/env python3
"""Writes the boot scene, the twelve level scenes, their templates and
materials into assets/. The JSON it writes is committed; rerun after edits."""

import sys

import gen_board
import gen_common
from gen_common import r2
from gen_common import write_cup_templates, write_effect_templates, write_materials, write_prop_templates
import gen_debug
import gen_storm
import gen_scene0
from level_looks import write_look_assets

PINK, MINT, TARO, MANGO = "#ff9ec4", "#8fe3c8", "#c3a3f0", "#ffc86b"


def full_row(y, mult, prefix, parts=1, left=-6.9, right=6.9):
    """A row of gates across the whole board (one gate per part: a pearl that
    crosses two neighbouring parts is multiplied by both)."""
    width = (right - left) / parts
    return [("%s%d" % (prefix, i), left + width * (i + 0.5), y, width - 0.05, mult) for i in range(parts)]


def centre_funnel(y_top=9.6, y_low=7.4, gap=2.2, color=MINT):
    return [((-7.2, y_top), (-gap, y_low), color), ((7.2, y_top), (gap, y_low), color)]


def splitter(y=6.2, color=TARO):
    # A small roof that splits the stream from the funnel into two channels.
    return [(0.0, y + 0.35, color)]


def side_chutes(y=6.5, color=TARO):
    """Slanted ledges on both sides that catch pearls drifting wide of the
    gates and roll them back towards the middle, past the gates, into the
    lower funnel. Nothing ever comes to rest on a ledge: a pearl lying in a
    pocket would still count as on its way when the collector decides a
    level, so every pearl on the board reaches the collector."""
    return [((sx * 7.2, y - 0.6), (sx * 5.0, y - 2.0), color) for sx in (-1, 1)]


def sign_in_front_of(shelf, z=-8.0, margin=0.25):
    """A sign hanging at depth z that covers, as the start camera sees it,
    the whole cup standing on the shelf at `shelf` (its shelf, the cup and
    its straw) with `margin` to spare on every side. It hangs well in front
    of the cup: a shot that strikes it pushes the pearls around the point it
    strikes, and on a sign close to the cup that point would lie near the
    hidden cup's pearls and throw them out."""
    cam = gen_board.CAMERA_START
    k = (z - cam[2]) / (0 - cam[2])  # a length at z = 0 seen at depth z
    x0, x1 = shelf[0] - 0.75 - margin, shelf[0] + 0.75 + margin
    y0, y1 = shelf[1] - 0.3 - margin, shelf[1] + 1.2 + gen_board.CUP_TOP + margin

    def at(v, c):
        return c + (v - c) * k
    return obstacle("sign", (at(x0, cam[0]) + at(x1, cam[0])) / 2, (at(y0, cam[1]) + at(y1, cam[1])) / 2, z,
                    at(x1, cam[0]) - at(x0, cam[0]), at(y1, cam[1]) - at(y0, cam[1]), 0.4)


def obstacle(oid, x, y, z, sx, sy, sz):
    return {"template": "Obstacle", "id": oid, "name": "Obstacle " + oid, "position": r2([x, y, z]),
            "scale": r2([sx, sy, sz])}


from level_pieces import build_level, write_small_cup_templates, bumper, sliding_cup, sliding_gate, spinning_gate

LEVELS = {}
# Each level's `stars` are the spare (pearls over the target, and 15 for
# each shot left) its two and three stars ask for: about a third and three
# quarters of what the aiming bot has to spare there (docs/balance.md).

# 1 "Plain sight": four cups in a row, a x2 that every pearl crosses and a
#   second x2 for the half of the stream that falls left of the splitter.
LEVELS["Scene1"] = dict(
    stars=(40, 85),
    hint='', hand=True,
    cups=[("c1", "Pink", -5.0, 14.0), ("c2", "Mint", -1.7, 14.0), ("c3", "Taro", 1.7, 14.0), ("c4", "Mango", 5.0, 14.0)],
    gates=full_row(11.5, 2, "g") + [("gs", -1.6, 5.2, 2.4, 2)],
    walls=centre_funnel(y_top=10.2, y_low=7.0), roofs=splitter())

# 2 "Big cups": three big cups; x2 across the board and x2 again at the
#   funnel's exit, which every pearl crosses.
LEVELS["Scene2"] = dict(
    stars=(45, 90),
    hint='Big cups hold the most pearls!', hand=True,
    cups=[("c1", "PinkBig", -4.6, 14.5), ("c2", "MintBig", 0.0, 13.6), ("c3", "TaroBig", 4.6, 14.5)],
    gates=full_row(11.0, 2, "g") + [("gs", 0.9, 6.6, 1.4, 2)],
    walls=centre_funnel(y_low=7.6, gap=2.0))

# 3 "Two heights": four cups on two heights; the x2 row for everyone, a x3
#   on the left channel only.
LEVELS["Scene3"] = dict(
    stars=(40, 85),
    hint='Two heights: tap high and low!',
    cups=[("c1", "Mango", -5.2, 13.2), ("c2", "Pink", -1.8, 15.0), ("c3", "Mint", 1.8, 15.0), ("c4", "Taro", 5.2, 13.2)],
    gates=full_row(10.6, 2, "g") + [("gs", -1.6, 5.2, 2.4, 2)],
    walls=centre_funnel(y_top=9.8, y_low=6.8), roofs=splitter(y=5.7))

# 4 "Sliding shelf": the big cup in the middle rides a shelf that slides
#   from side to side; the still cups beside it are the easy part.
LEVELS["Scene4"] = dict(
    stars=(35, 70),
    hint='NEW: this shelf slides!',
    cups=[("c1", "Pink", -5.6, 13.4), ("c4", "Mango", 5.6, 13.4)],
    moving=[sliding_cup("c2", "MintBig", -3.4, 3.4, 14.8, speed=0.2)],
    gates=full_row(11.0, 2, "g") + [("gs", -1.6, 5.2, 2.4, 2)],
    walls=centre_funnel(), roofs=splitter())

# 5 "Behind the sign": a menu board hangs in front of one of the four cups
#   and hides it whole, shelf and straw included: a tap there hits the sign.
#   Only a knocked neighbour flying into it frees that cup, so the other
#   three carry the level.
LEVELS["Scene5"] = dict(
    stars=(12, 25),
    hint='NEW: a sign hides a cup!',
    cups=[("c1", "Mint", -4.8, 14.2), ("c2", "Pink", -1.6, 14.2), ("c3", "Mango", 1.6, 14.2),
          ("c4", "Taro", 4.8, 14.2)],
    gates=full_row(11.0, 2, "g", parts=2) + [("gs", -1.0, 6.2, 0.7, 2)],
    walls=centre_funnel(y_top=10.2, y_low=7.2, gap=2.0),
    extra=[sign_in_front_of((-1.6, 14.2))])

# 6 "Half and half": the left half of the board doubles, the right half
#   triples; the cups on the right are worth more.
LEVELS["Scene6"] = dict(
    stars=(25, 55),
    hint='The right half triples!',
    cups=[("c1", "Pink", -5.4, 14.0), ("c2", "Mint", -2.4, 14.8), ("c3", "Taro", 2.4, 14.8), ("c4", "Mango", 5.4, 14.0)],
    gates=[("gl", -3.475, 11.0, 6.85, 2), ("gr", 3.475, 11.0, 6.85, 3)],
    walls=centre_funnel(y_top=10.4, y_low=6.8, gap=2.4) + [((0.0, 12.6), (0.0, 10.0), "#c3a3f0")])

# 7 "Narrow x3": only pearls that fall down the middle are tripled; the
#   cups at the sides go through x2.
LEVELS["Scene7"] = dict(
    stars=(40, 85),
    hint='Only the middle x3 triples!',
    cups=[("c1", "Taro", -4.8, 14.0), ("c2", "Mango", -1.2, 15.2), ("c3", "Pink", 1.2, 15.2), ("c4", "Mint", 4.8, 14.0),
          ("c5", "Pink", -6.0, 15.0)],
    gates=[("g0", 0.0, 11.0, 3.0, 3), ("gl", -4.6, 11.0, 4.4, 2), ("gr", 4.6, 11.0, 4.4, 2)],
    walls=centre_funnel(y_top=10.4, y_low=6.9), roofs=splitter(y=5.9))

# 8 "Spinning gate": a x3 bar turns under the funnel; pearls that meet it
#   end-on slip past untripled.
LEVELS["Scene8"] = dict(
    stars=(25, 50),
    hint='NEW: a spinning gate!',
    cups=[("c1", "PinkSmall", -5.3, 14.0), ("c2", "TaroSmall", -2.6, 15.0), ("c3", "Mint", 0.0, 14.0),
          ("c4", "MangoSmall", 2.6, 15.0), ("c5", "PinkSmall", 5.3, 14.0)],
    gates=[],
    walls=centre_funnel(y_top=11.0, y_low=7.0, gap=2.0),
    extra=[spinning_gate("spin", 0.0, 5.6, 3.6, 3, speed=80)])

# 9 "Bumpers": five cups over a field of posts that scatter the stream;
#   only the middle of the board doubles.
LEVELS["Scene9"] = dict(
    stars=(15, 30),
    hint='NEW: bumpers scatter pearls!',
    cups=[("c1", "Pink", -5.6, 13.6), ("c2", "Mint", -2.8, 15.0), ("c3", "Mango", 0.0, 13.6), ("c4", "Taro", 2.8, 15.0),
          ("c5", "Pink", 5.6, 13.6)],
    gates=[("g0", 0.0, 7.6, 6.4, 2), ("gs", 0.0, 5.0, 3.6, 2)],
    walls=side_chutes(y=9.0),
    extra=[bumper("b%d" % i, x, y) for i, (x, y) in enumerate([(-4.2, 11.0), (-1.4, 11.0), (1.4, 11.0), (4.2, 11.0)])])

# 10 "Precise x5": a x5 in a narrow slot that only the stream of the cup
#    right above it feeds, and a x2 that slides to and fro under the others.
LEVELS["Scene10"] = dict(
    stars=(15, 30),
    hint='NEW: a x5 under the big cup!',
    cups=[("c1", "PinkSmall", -5.2, 14.0), ("c2", "Mint", -2.6, 15.0), ("c3", "TaroBig", 0.4, 13.6),
          ("c4", "MangoSmall", 3.2, 15.0), ("c5", "PinkSmall", 5.6, 14.0)],
    moving=[sliding_gate("gm", -4.5, 3.5, 11.4, 4.0, 2, speed=0.35)],
    gates=[("g5", 0.4, 9.2, 1.2, 5)],
    walls=[((-1.0, 10.4), (-0.5, 8.6), "#c3a3f0"), ((1.8, 10.4), (1.3, 8.6), "#c3a3f0")] + side_chutes(y=9.4)
    + centre_funnel(y_top=8.4, y_low=5.6, gap=2.3))

# 11 "More cups than shots": seven cups on two heights and six shots; a x2
#    row, and a x3 that only part of the funnel's stream crosses.
LEVELS["Scene11"] = dict(
    stars=(20, 45),
    hint='NEW: more cups than shots!',
    cups=[("c1", "MangoSmall", -6.0, 13.4), ("c2", "PinkSmall", -4.0, 14.9), ("c3", "MintSmall", -2.0, 13.4),
          ("c4", "TaroBig", 0.0, 15.2), ("c5", "MangoSmall", 2.0, 13.4), ("c6", "PinkSmall", 4.0, 14.9),
          ("c7", "MintSmall", 6.0, 13.4)],
    gates=full_row(11.0, 2, "g", parts=2),
    walls=centre_funnel(y_top=10.2, y_low=6.8, gap=1.9))

# 12 "Finale": six cups and six shots, one of them on a sliding shelf, a
#    spinning x3 under the funnel and a narrow x2 above it.
LEVELS["Scene12"] = dict(
    stars=(10, 22),
    hint='Finale: six cups, six shots!',
    cups=[("c1", "MangoSmall", -5.8, 13.0), ("c2", "TaroSmall", -2.6, 13.0), ("c4", "MintSmall", 2.6, 13.0),
          ("c5", "PinkSmall", 5.8, 13.0), ("c6", "TaroSmall", -4.6, 15.0)],
    moving=[sliding_cup("c3", "Pink", -1.6, 1.6, 15.8, speed=0.3)],
    gates=[],
    walls=side_chutes(y=10.4) + centre_funnel(y_top=9.8, y_low=6.2, gap=2.0),
    extra=[spinning_gate("spin", 0.0, 5.0, 2.4, 2, speed=110)])


def main(argv):
    gen_common.take_out_option(argv, "gen_levels.py")
    write_look_assets()
    write_materials()
    write_effect_templates()
    write_cup_templates()
    write_prop_templates()
    write_small_cup_templates()
    gen_scene0.build()
    for name, spec in LEVELS.items():
        build_level(name, spec)
    gen_debug.build()
    gen_storm.build()


if __name__ == "__main__":
    main(sys.argv)
