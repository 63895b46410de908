"""The pearl storm: a bonus board after the twelve levels (it is not one of
the cycle, whose rules stay as they are). Three cups stand close together,
so a good shot knocks all three; their 45 pearls cross a x5 row and then a
x10 row, about 2,250 pearls, which pile up in a bin twice as deep as a
level's. The pile rests as it settles (PearlRest on the bin's area), so the
board keeps its frame rate with thousands of pearls on screen."""

from gen_board import backdrop, camera_and_light, check_cups_clear_of_hud, collector, cup, frame, gate, \
    level_helpers, lost_pearl_catch, shooter, wall
from gen_common import ref, write_json
from level_looks import LOOKS
from level_pieces import keep_cups_in_end_view, low_roof

# A bin as wide as the board and deep enough for the storm: about 2,300
# pearls fit below its counting strip.
BIN_HALF, MOUTH_Y = 6.7, 4.4
LOOK = LOOKS[-1]


def rest_the_pile(objects):
    """The bin's area lets its pile rest; the cleanup zones in its top
    corners go on acting on the pearls in them."""
    for o in objects:
        if o.get("id") == "overflowMid":
            o["components"].append({
                "type": "PearlRest",
                "c_StayAwakeIn": [{"ref": "cleanupL", "component": "BoxCollider2D"},
                                  {"ref": "cleanupR", "component": "BoxCollider2D"}]})
            return
    raise ValueError("storm: the collector has no overflowMid area")


def build():
    cups = [("c1", "Pink", -0.95, 14.2), ("c2", "Mango", 0.0, 14.2), ("c3", "Mint", 0.95, 14.2)]
    objects = camera_and_light(LOOK.backdrop) + [
        shooter(), backdrop(LOOK.material("Backdrop"), LOOK.material("BackdropStripe"), LOOK.stripes)]
    # Stars from what is to spare: a storm brings a lot, so they ask for a
    # lot (a good shot alone spares about 700).
    objects += level_helpers(cups, hint="Pearl storm! One good shot can fill the bin.", stars=(500, 1500))
    # Not a level: NEXT goes back to the level the player has reached.
    objects.append({"id": "bonus", "name": "Bonus Board", "components": [{"type": "BonusBoard", "c_Title": "STORM"}]})
    for c in cups:  # three shelves side by side read as one long one
        objects += cup(*c, shelf_template=LOOK.shelf_template_name())
    objects.append(gate("gx5", 0.0, 11.0, 13.8, 5))
    objects.append(gate("gx10", 0.0, 7.4, 13.8, 10))
    # Ledges under the x5 row steer the stream inward, clear of the side
    # walls, before it spreads out again over the x10 row.
    objects.append(wall("ledgeL", (-7.2, 10.2), (-4.6, 9.0), LOOK.wall_color("#ff9ec4")))
    objects.append(wall("ledgeR", (7.2, 10.2), (4.6, 9.0), LOOK.wall_color("#ff9ec4")))
    objects += frame(funnel_y=MOUTH_Y + 1.0, bin_half=BIN_HALF, mouth_y=MOUTH_Y, color=LOOK.frame)
    objects += [low_roof()] + lost_pearl_catch()
    board = collector(bin_half=BIN_HALF, mouth_y=MOUTH_Y, trim=LOOK.bin_trim, back=LOOK.bin_back)
    rest_the_pile(board)
    for o in board:  # the win panel waits for the storm to settle
        if o.get("id") == "collector":
            o["components"].append({"type": "WinShownWhenSettled"})
    objects += board
    keep_cups_in_end_view(objects)
    check_cups_clear_of_hud("Storm", objects)
    write_json("scenes/Storm.json", {"objects": objects})
