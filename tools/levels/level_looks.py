"""The looks of the twelve levels: every three levels the board changes its
clothes (backdrop and its stripes, the walls' palette, the shelves and their
trim, the collector's bin), so a player sees the cycle move on. A look is
colour and pattern only: the layout and every collider stay the level's
own."""

from gen_common import MATERIALS, shelf_template, write_json

# The board colours the layouts are written in; each look maps them onto
# its own palette.
PINK, MINT, TARO, MANGO = "#ff9ec4", "#8fe3c8", "#c3a3f0", "#ffc86b"


class Look:
    def __init__(self, name, backdrop, stripe, stripes, shelf, trim, frame, bin_trim, bin_back, walls):
        self.name = name
        self.backdrop = backdrop
        self.stripe = stripe
        # (count, spacing, width, tilt in degrees) of the backdrop's stripes
        self.stripes = stripes
        self.shelf = shelf
        self.trim = trim
        self.frame = frame
        self.bin_trim = bin_trim
        self.bin_back = bin_back
        self.walls = walls

    def suffix(self):
        # The first look keeps the names the materials always had.
        return "" if self is LOOKS[0] else self.name

    def material(self, base):
        return base + self.suffix()

    def shelf_template_name(self):
        return "Shelf" + self.suffix()

    def wall_color(self, color):
        return self.walls.get(color.lower(), color)


LOOKS = [
    Look("Strawberry", backdrop="#ffe6cf", stripe="#ffd3dd", stripes=(7, 5.0, 1.6, 0), shelf="#e8a86c",
         trim="#ff7fa8", frame="#ff9ec4", bin_trim="#ff7fa8", bin_back="#fff3e6", walls={}),
    Look("Matcha", backdrop="#e3f2d6", stripe="#cde8bd", stripes=(5, 7.0, 3.2, 0), shelf="#d8a97a",
         trim="#4fb57a", frame="#6cc48f", bin_trim="#45a870", bin_back="#f2faec",
         walls={MINT: "#f6a9c4", TARO: "#ffc25e", PINK: "#f6a9c4"}),
    Look("Taro", backdrop="#efe6fb", stripe="#dfd0f6", stripes=(13, 2.5, 0.7, 0), shelf="#caa27d",
         trim="#9879dc", frame="#ad92e8", bin_trim="#8a68d2", bin_back="#faf6ff",
         walls={MINT: "#72d3bd", TARO: "#ffab66", PINK: "#ff9ec4"}),
    Look("BrownSugar", backdrop="#fdebd0", stripe="#f9d6a4", stripes=(11, 4.0, 1.5, 24), shelf="#8c5b3e",
         trim="#ff9b42", frame="#f5a65a", bin_trim="#e9853a", bin_back="#fff8ea",
         walls={MINT: "#86cfe6", TARO: "#c3a3f0", PINK: "#ff8fb2"}),
]

LEVELS_PER_LOOK = 3


def look_of(level):
    """Levels 1-3 the first look, 4-6 the second, and so on round."""
    return LOOKS[((level - 1) // LEVELS_PER_LOOK) % len(LOOKS)]


def write_look_assets():
    """Each look's materials and its shelf template."""
    for look in LOOKS:
        s = look.suffix()
        MATERIALS["Backdrop" + s] = {"kind": "flat", "colors": {"_Color": look.backdrop}}
        MATERIALS["BackdropStripe" + s] = {"kind": "flat", "colors": {"_Color": look.stripe}}
        MATERIALS["Shelf" + s] = {"kind": "lit", "colors": {"_Color": look.shelf, "_FresnelColor": "#ffe2c2"},
                                  "glossiness": 0.2}
        MATERIALS["ShelfTrim" + s] = {"kind": "lit", "colors": {"_Color": look.trim, "_FresnelColor": "#ffd2e2"},
                                      "glossiness": 0.3}
        write_json("templates/%s.json" % look.shelf_template_name(),
                   shelf_template(look.material("Shelf"), look.material("ShelfTrim")))
