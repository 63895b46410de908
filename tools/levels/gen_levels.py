#!/usr/bin/env python3
"""Writes the boot scene, the twelve level scenes, their templates and
materials into assets/. The JSON it writes is committed; rerun after edits."""

import os
import sys

import gen_common
from gen_board import gate, level, wall
from gen_common import write_cup_templates, write_effect_templates, write_materials, write_prop_templates
import gen_debug
import gen_scene0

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
    return [((-0.8, y - 0.5), (0, y), color), ((0, y), (0.8, y - 0.5), color)]


def side_chutes(y=6.5, color=TARO):
    """Slanted ledges on both sides that catch pearls drifting wide of the
    gates and roll them back towards the middle, past the gates, into the
    lower funnel. Nothing ever comes to rest on a ledge: a pearl lying in a
    pocket would still count as on its way when the collector decides a
    level, so every pearl on the board reaches the collector."""
    return [((sx * 7.2, y - 0.9), (sx * 5.0, y - 1.6), color) for sx in (-1, 1)]


def obstacle(oid, x, y, z, sx, sy, sz):
    return {"template": "Obstacle", "id": oid, "name": "Obstacle " + oid, "position": [x, y, z],
            "scale": [sx, sy, sz]}


LEVELS = {}

# 1: four cups in plain sight, one x2 row that every pearl crosses, and an
#    extra x2 for the half of the stream that falls left of the splitter.
LEVELS["Scene1"] = dict(
    cups=[("c1", "Pink", -5.0, 14.0), ("c2", "Mint", -1.7, 14.0), ("c3", "Taro", 1.7, 14.0), ("c4", "Mango", 5.0, 14.0)],
    gates=full_row(11.5, 2, "g") + [("gs", -1.6, 5.2, 2.4, 2)],
    walls=centre_funnel() + splitter())

# 2: three big cups, x2 across the board, x2 at the funnel exit for everyone.
LEVELS["Scene2"] = dict(
    cups=[("c1", "PinkBig", -4.6, 14.5), ("c2", "MintBig", 0.0, 13.6), ("c3", "TaroBig", 4.6, 14.5)],
    gates=full_row(11.0, 2, "g") + [("gs", 0.0, 6.6, 3.6, 2)],
    walls=centre_funnel(y_low=7.6, gap=2.0))

# 3: four cups on two heights; x2 row and x3 on the left channel only.
LEVELS["Scene3"] = dict(
    cups=[("c1", "Mango", -5.2, 13.2), ("c2", "Pink", -1.8, 15.0), ("c3", "Mint", 1.8, 15.0), ("c4", "Taro", 5.2, 13.2)],
    gates=full_row(10.6, 2, "g") + [("gs", -1.6, 5.2, 2.4, 3)],
    walls=centre_funnel(y_top=9.0, y_low=7.0) + splitter(y=5.9))

# 4: the x2 only covers the middle of the board; side pearls miss it.
LEVELS["Scene4"] = dict(
    cups=[("c1", "Pink", -5.3, 14.0), ("c2", "Taro", -2.0, 14.8), ("c3", "Mint", 2.0, 14.8), ("c4", "Mango", 5.3, 14.0)],
    gates=[("g0", 0.0, 11.2, 6.0, 2), ("gs", -1.6, 5.2, 2.4, 3), ("gr", 1.6, 5.2, 2.4, 2)],
    walls=centre_funnel() + splitter())

# 5: a cup hides behind a sign; the others must carry the level.
LEVELS["Scene5"] = dict(
    cups=[("c1", "MintBig", -4.8, 14.2), ("c2", "Pink", -1.6, 14.2), ("c3", "Mango", 1.6, 14.2),
          ("c4", "TaroBig", 4.8, 14.2)],
    gates=full_row(11.0, 2, "g", parts=2) + [("gs", -1.0, 6.6, 1.8, 2)],
    walls=centre_funnel(y_low=7.6, gap=2.0),
    extra=[obstacle("sign", -1.6, 16.4, -4.0, 1.2, 2.6, 0.4)])

# 6: one wide x3 in the middle; pearls that drift wide of it only roll back
#    off the side ledges, untripled.
LEVELS["Scene6"] = dict(
    cups=[("c1", "Pink", -4.2, 14.6), ("c2", "Mint", -1.4, 13.8), ("c3", "Taro", 1.4, 13.8), ("c4", "Mango", 4.2, 14.6)],
    gates=[("g0", 0.0, 11.0, 9.4, 3)],
    walls=side_chutes(y=9.0) + centre_funnel(y_top=7.4, y_low=5.6, gap=2.4))

# 7: five cups, a x2 row, side ledges, and a x2 that only the left half of
#    the funnel's stream crosses.
LEVELS["Scene7"] = dict(
    cups=[("c1", "Pink", -5.6, 13.6), ("c2", "Mint", -2.8, 15.0), ("c3", "Mango", 0.0, 13.6), ("c4", "Taro", 2.8, 15.0),
          ("c5", "Pink", 5.6, 13.6)],
    gates=full_row(11.0, 2, "g") + [("gs", -0.9, 6.2, 1.4, 2)],
    walls=side_chutes(y=9.6) + centre_funnel(y_top=8.0, y_low=7.0, gap=1.8))

# 8: a narrow x3 in the middle: only pearls that fall centrally are tripled.
LEVELS["Scene8"] = dict(
    cups=[("c1", "TaroBig", -4.8, 14.0), ("c2", "MangoBig", 0.0, 15.2), ("c3", "MintBig", 4.8, 14.0)],
    gates=[("g0", 0.0, 11.0, 3.0, 3), ("gl", -4.6, 11.0, 4.4, 2), ("gr", 4.6, 11.0, 4.4, 2), ("gs", 1.6, 5.2, 2.4, 2)],
    walls=centre_funnel() + splitter())

# 9: six cups, a cup behind a pillar, a single x2 row.
LEVELS["Scene9"] = dict(
    cups=[("c1", "Pink", -5.8, 13.4), ("c2", "Mint", -3.5, 15.2), ("c3", "Taro", -1.2, 13.4), ("c4", "Mango", 1.2, 15.2),
          ("c5", "Pink", 3.5, 13.4), ("c6", "Mint", 5.8, 15.2)],
    gates=full_row(11.0, 2, "g", parts=2),
    walls=centre_funnel(y_top=9.0, y_low=7.2, gap=2.6),
    extra=[obstacle("pillar", 3.5, 16.2, -4.0, 1.2, 2.6, 0.4)])

# 10: more cups than shots: six cups, six shots, a x3 that only part of the
#     funnel's stream crosses.
LEVELS["Scene10"] = dict(
    cups=[("c1", "Mango", -5.8, 15.0), ("c2", "Pink", -3.5, 13.4), ("c3", "Mint", -1.2, 15.0), ("c4", "Taro", 1.2, 13.4),
          ("c5", "Mango", 3.5, 15.0), ("c6", "Pink", 5.8, 13.4)],
    gates=[("gs", 0.6, 6.4, 1.8, 3)],
    walls=side_chutes(y=10.6) + centre_funnel(y_top=9.0, y_low=7.4, gap=1.9))

# 11: a narrow x2 that the outer cups miss, and a x5 in a narrow slot of the
#     left channel.
LEVELS["Scene11"] = dict(
    cups=[("c1", "PinkBig", -4.2, 14.2), ("c2", "MintBig", 0.0, 15.0), ("c3", "TaroBig", 4.2, 14.2)],
    gates=[("g0", 0.0, 11.2, 3.2, 2), ("gs", -1.9, 5.2, 1.6, 5)],
    walls=side_chutes(y=9.4) + centre_funnel(y_top=7.8, y_low=7.0, gap=2.3) + splitter(y=6.0))

# 12: the finale: five cups, a wide x2 above the side ledges, x3 in the left
#     channel.
LEVELS["Scene12"] = dict(
    cups=[("c1", "Mango", -5.6, 15.0), ("c2", "Taro", -2.8, 13.6), ("c3", "PinkBig", 0.0, 15.2),
          ("c4", "Mint", 2.8, 13.6), ("c5", "Mango", 5.6, 15.0)],
    gates=[("g0", 0.0, 11.0, 8.0, 2), ("gs", -1.6, 5.2, 2.4, 3)],
    walls=side_chutes(y=9.6) + centre_funnel(y_top=8.2, y_low=7.2, gap=2.2) + splitter(y=6.0))


def main(argv):
    # --out DIR writes the assets into another folder (the generator check
    # compares that folder with the committed one).
    if len(argv) == 3 and argv[1] == "--out":
        gen_common.ASSETS = os.path.abspath(argv[2])
    elif len(argv) != 1:
        sys.exit("usage: gen_levels.py [--out DIR]")
    write_materials()
    write_effect_templates()
    write_cup_templates()
    write_prop_templates()
    gen_scene0.build()
    for name, spec in LEVELS.items():
        level(name, spec["cups"], spec["gates"], spec["walls"], extra=spec.get("extra"))
    gen_debug.build()


if __name__ == "__main__":
    main(sys.argv)
