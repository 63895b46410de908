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
