#!/usr/bin/env python3
"""The generator's own checks on a level's layout: each must fail a layout
that shows the fault and pass the shared pieces as they are built."""

import json
import math
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import gen_board  # noqa: E402
import gen_common  # noqa: E402
import gen_scene0  # noqa: E402
import level_looks  # noqa: E402


def load_scene(name):
    with open(os.path.join(gen_common.ROOT, "assets", "scenes", name + ".json")) as f:
        return json.load(f)


def load_material(name):
    with open(os.path.join(gen_common.ROOT, "assets", "materials", name + ".json")) as f:
        return json.load(f)


def walk(objects, offset=(0, 0, 0)):
    """(object, world position) of every object, children too (parents'
    positions added; rotations and scales ignored)."""
    for o in objects:
        p = o.get("position", [0, 0, 0])
        at = (offset[0] + p[0], offset[1] + p[1], offset[2] + p[2])
        yield o, at
        yield from walk(o.get("children", []), at)


def by_id(scene, oid):
    return next(o for o, _ in walk(scene["objects"]) if o.get("id") == oid)


class CupsClearOfTheHud(unittest.TestCase):
    def check(self, objects):
        gen_board.check_cups_clear_of_hud("Test", objects)

    def test_cups_under_a_hud_box_fail_generation(self):
        cases = [
            ("a high cup in the top-left corner", gen_board.cup("c1", "Mango", -5.8, 16.0), "SHOTS box"),
            ("a high cup in the top-right corner", gen_board.cup("c6", "Pink", 5.8, 16.0), "LEVEL box"),
            ("a cup riding a prop high on the right",
             [{"id": "mover", "position": [0, 15.8, 0], "children": gen_board.cup("c5", "Pink", 3.5, 0)}],
             "LEVEL box"),
        ]
        for what, objects, box in cases:
            with self.subTest(what):
                with self.assertRaises(ValueError) as caught:
                    self.check(objects)
                self.assertIn(box, str(caught.exception))
                self.assertIn("Test", str(caught.exception))

    def test_cups_clear_of_the_boxes_pass(self):
        for what, objects in [
            ("the same corner, a shelf lower", gen_board.cup("c1", "Mango", -5.8, 14.6)),
            ("high in the middle, between the boxes", gen_board.cup("c3", "Pink", 0.0, 16.0)),
        ]:
            with self.subTest(what):
                self.check(objects)

    def test_the_check_projects_as_the_start_camera_sees(self):
        # The camera's own axis lands in the middle of the canvas; a point at
        # the top of its view (30 degrees up at 22 units) on the top edge.
        x, y = gen_board.project_to_canvas(gen_board.CAMERA_START[:2] + [0])
        self.assertAlmostEqual(x, 540, places=3)
        self.assertAlmostEqual(y, 960, places=3)
        top = gen_board.CAMERA_START[1] + 22 * math.tan(math.radians(30))
        self.assertAlmostEqual(gen_board.project_to_canvas((0, top, 0))[1], 0, places=3)


class BoardPieces(unittest.TestCase):
    def test_the_backdrop_and_its_stripes_lie_behind_the_splats(self):
        back = gen_board.backdrop()
        faces = [back["position"][2] - back["components"][0]["size"][2] / 2]
        for stripe in back["children"][1:]:
            faces.append(back["position"][2] + stripe["position"][2] - stripe["scale"][2] / 2)
        self.assertGreater(min(faces), gen_board.SPLAT_Z)

    def test_a_backdrop_in_front_of_the_splats_fails_generation(self):
        saved = gen_board.STRIPE_OFFSET
        gen_board.STRIPE_OFFSET = -0.32  # stripes at z 16.67: over the stains
        try:
            with self.assertRaises(ValueError):
                gen_board.backdrop()
        finally:
            gen_board.STRIPE_OFFSET = saved

    def test_the_board_is_closed_above_the_view(self):
        walls = {w["id"]: w for w in gen_board.frame()}
        view_top = gen_board.CAMERA_START[1] + (0 - gen_board.CAMERA_START[2]) * math.tan(math.radians(30))
        for side in ("frameL", "frameR"):
            w = walls[side]
            half = w["components"][0]["size"][0] / 2  # a vertical wall's length lies along its x
            self.assertGreater(w["position"][1] + half, view_top, side)
        lid = walls["frameTop"]
        self.assertGreater(lid["position"][1], view_top)
        self.assertGreaterEqual(lid["components"][0]["size"][0], 14.9, "the lid spans the whole board")


class Looks(unittest.TestCase):
    def look_of_scene(self, level):
        """What a player sees of a level's look: the backdrop's colour, its
        stripes' colour, pattern and tilt, the shelves' wood and trim, the
        frame and the collector's bin."""
        scene = load_scene("Scene%d" % level)
        back = by_id(scene, "backdrop")
        wall = back["children"][0]["components"][0]["material"]["material"]
        stripes = back["children"][1:]
        stripe_mat = stripes[0]["components"][0]["material"]["material"]
        shelf = next(o["template"] for o, _ in walk(scene["objects"]) if str(o.get("template", "")).startswith("Shelf"))
        with open(os.path.join(gen_common.ROOT, "assets", "templates", shelf + ".json")) as f:
            shelf_parts = {c["id"]: c for c in json.load(f)["root"]["children"]}
        wood = shelf_parts["board"]["components"][0]["material"]["material"]
        trim = shelf_parts["trim"]["components"][0]["material"]["material"]
        color = lambda o: next(c["color"] for c in o["components"] if c["type"] == "SpriteRenderer")  # noqa: E731
        return (load_material(wall)["colors"]["_Color"], load_material(stripe_mat)["colors"]["_Color"],
                len(stripes), stripes[0]["scale"][0], stripes[0].get("rotation", [0, 0, 0])[2],
                load_material(wood)["colors"]["_Color"], load_material(trim)["colors"]["_Color"],
                color(by_id(scene, "frameL")), color(by_id(scene, "binFloor")),
                scene["objects"][0]["components"][0]["clearColor"])

    def test_the_look_changes_every_three_levels_and_four_looks_differ_in_every_part(self):
        looks = [self.look_of_scene(level) for level in range(1, 13)]
        for level in range(1, 13):
            with self.subTest(level=level):
                group = (level - 1) // 3
                self.assertEqual(looks[level - 1], looks[group * 3], "a look lasts three levels")
        distinct = [looks[i] for i in (0, 3, 6, 9)]
        self.assertEqual(len(set(distinct)), 4)
        for part, name in [(0, "backdrop"), (1, "stripes"), (5, "shelf wood"), (6, "shelf trim"), (7, "frame"),
                           (8, "collector's bin")]:
            with self.subTest(part=name):
                self.assertEqual(len({look[part] for look in distinct}), 4, "each look has its own " + name)

    def test_a_look_keeps_the_layout(self):
        """Two levels built with different looks differ in colour only: the
        same colliders in the same places."""
        def colliders(scene):
            return sorted((o.get("id"), tuple(round(v, 3) for v in at)) for o, at in walk(scene["objects"])
                          if any("Collider" in c["type"] for c in o.get("components", [])))
        import level_pieces
        import gen_levels
        import shutil
        import tempfile
        saved = gen_common.ASSETS
        out = tempfile.mkdtemp(prefix="pearlfall-looks-")
        try:
            gen_common.ASSETS = out
            results = []
            for look in (level_looks.LOOKS[0], level_looks.LOOKS[2]):
                original = level_pieces.look_of
                level_pieces.look_of = lambda level, look=look: look
                try:
                    level_pieces.build_level("Scene4", gen_levels.LEVELS["Scene4"])
                finally:
                    level_pieces.look_of = original
                with open(os.path.join(gen_common.ASSETS, "scenes", "Scene4.json")) as f:
                    results.append(json.load(f))
        finally:
            gen_common.ASSETS = saved
            shutil.rmtree(out, ignore_errors=True)
        self.assertEqual(colliders(results[0]), colliders(results[1]))
        self.assertNotEqual(json.dumps(results[0]), json.dumps(results[1]))


class LevelFaults(unittest.TestCase):
    def test_the_side_walls_inner_faces_are_in_the_start_view(self):
        # The start camera's view of the board's plane on a 9:16 screen.
        half_height = -gen_board.CAMERA_START[2] * math.tan(math.radians(30))
        half_width = half_height * 9 / 16
        for side in ("frameL", "frameR"):
            w = next(o for o in gen_board.frame() if o["id"] == side)
            inner = abs(w["position"][0]) - w["components"][0]["size"][1] / 2
            with self.subTest(side):
                self.assertLess(inner + 0.02, half_width, "a pearl against the wall is in full sight")
                self.assertGreater(abs(w["position"][0]) + w["components"][0]["size"][1] / 2, half_width,
                                   "the wall reaches past the screen's edge: nothing falls out beside it")

    def test_level_fives_sign_hides_its_cup_whole(self):
        scene = load_scene("Scene5")
        sign = by_id(scene, "sign")
        sx, sy, sz = sign["position"]
        hw, hh = sign["scale"][0] / 2, sign["scale"][1] / 2
        cam = gen_board.CAMERA_START
        hidden = []
        for o, at in walk(scene["objects"]):
            if not str(o.get("template", "")).startswith("Cups/"):
                continue
            # The cup's corners, shelf below and straw above, seen from the
            # camera on the sign's plane.
            covered = True
            for dx in (-0.75, 0.75):
                for dy in (-0.3 - 1.2, gen_board.CUP_TOP):
                    k = (sz - cam[2]) / (at[2] - cam[2])
                    px, py = cam[0] + (at[0] + dx - cam[0]) * k, cam[1] + (at[1] + dy - cam[1]) * k
                    covered = covered and abs(px - sx) < hw and abs(py - sy) < hh
            if covered:
                hidden.append(o["id"])
        self.assertEqual(hidden, ["c2"], "the sign hides one cup, all of it, and no other")


class HudBoxes(unittest.TestCase):
    def test_the_boxes_match_the_badges_the_boot_scene_draws(self):
        with open(os.path.join(gen_common.ROOT, "assets", "scenes", "Scene0.json")) as f:
            scene = json.load(f)

        def find(objects, name):
            for o in objects:
                if o.get("id") == name:
                    return o
                hit = find(o.get("children", []), name)
                if hit:
                    return hit
            return None

        for badge, box in (("ShotBadge", "SHOTS box"), ("LevelBadge", "LEVEL box")):
            rect = find(scene["objects"], badge)["components"][0]
            x0, y0, x1, _ = gen_scene0.HUD_BOXES[box]
            anchor_x = rect["anchorMin"][0] * gen_scene0.REFERENCE[0]
            centre = anchor_x + rect["anchoredPosition"][0]
            self.assertAlmostEqual(x1 - x0, rect["sizeDelta"][0])
            self.assertAlmostEqual((x0 + x1) / 2, centre)
            self.assertAlmostEqual(y0, -rect["anchoredPosition"][1] - rect["sizeDelta"][1] / 2)


if __name__ == "__main__":
    unittest.main()
