#!/usr/bin/env python3
"""Checks of make_level.py: the shipped descriptions pass its checks, and the checks catch a
pick-up that no half can reach, an obstacle in a jump and movers too close to a turn."""
import os
import sys
import unittest

sys.dont_write_bytecode = True  # leave no cache in the source tree
sys.path.insert(0, os.path.dirname(__file__))
import make_level  # noqa: E402


def problems(events, length=120):
    return make_level.Level("Probe", length, (0.0, 1), events).problems()


class Checks(unittest.TestCase):
    def test_the_shipped_files_are_what_the_script_writes(self):
        # An edit made by hand to a written file would be lost at the next run of the script.
        import filecmp
        import shutil
        import subprocess
        import tempfile
        data = os.path.join(os.path.dirname(__file__), "..", "data")
        with tempfile.TemporaryDirectory() as scratch:
            copy = os.path.join(scratch, "data")
            shutil.copytree(data, copy)
            subprocess.run([sys.executable, os.path.join(os.path.dirname(__file__), "make_level.py"),
                            "--data", copy], check=True, stdout=subprocess.DEVNULL)
            for folder, _dirs, files in os.walk(copy):
                for name in files:
                    written = os.path.join(folder, name)
                    shipped = os.path.join(data, os.path.relpath(written, copy))
                    self.assertTrue(filecmp.cmp(written, shipped, shallow=False),
                                    os.path.relpath(written, copy))

    def test_shipped_descriptions_pass(self):
        for level in make_level.all_levels() + make_level.scene_levels() + make_level.pieces():
            self.assertEqual(level.problems(), [], level.name)

    def test_arc_pick_ups_lie_on_the_jump_the_engine_flies(self):
        self.assertEqual(problems("40T"), [])
        # where the old layout hung them: a symmetric jump peaking past the trampoline
        level = make_level.Level("Probe", 120, (0.0, 1), "40T")
        self.assertIsNotNone(level.unreachable(42.2, -0.5, 2.2))
        self.assertIsNone(level.unreachable(*self.first_arc_coin(level)))

    @staticmethod
    def first_arc_coin(level):
        z, x, y = [c for c in level.coins if c[2] is not None][0]
        return z, x, y

    def test_unreachable_and_misplaced_pick_ups_are_reported(self):
        self.assertTrue(any("pick-up" in p for p in problems("30c<2  60T  58c>2")),
                        "a ground pick-up at the take-off spot")
        level = make_level.Level("Probe", 120, (0.0, 1), "")
        self.assertIsNotNone(level.unreachable(50, 1.3, None), "beyond a half's reach")
        self.assertIsNone(level.unreachable(50, 0.95, None))

    def test_obstacles_in_jumps_and_near_movers_are_reported(self):
        self.assertTrue(any("jump" in p for p in problems("40T  42Y<")))
        self.assertTrue(any("mover" in p for p in problems("40M<Y  52G>")))
        self.assertTrue(any("time to turn" in p for p in problems("40Y<  43G>")))
        self.assertTrue(any("one colour" in p for p in problems("40YY")))


if __name__ == "__main__":
    unittest.main()
