#!/usr/bin/env python3
"""The ground the generator lights itself must look as the player would light it: a rolling
terrain with a fold (a hollow, as round a pit) is drawn once unlit with the generator's colours
(terrain()) and once as the same ElevationGrid under a Material of the ground's colour, and
view3dscene's two pictures must agree but for a few pixels.
Usage: baked_light_check.py TOOLS_SCENES_DIR
"""
import math
import os
import pathlib
import subprocess
import sys
import tempfile

sys.path.insert(0, sys.argv[1])
import scenery  # noqa: E402
from vrml.build import material, shape  # noqa: E402
from vrml.nodes import Node, Scene  # noqa: E402
from vrml.writer import write  # noqa: E402

COLOUR = (0.4, 0.55, 0.25)
SIZE = "400x300"
FUZZ, MOST_DIFFERING = "3%", 0.01  # how far a pixel may be off, and the share of pixels that may


def height(x, z, rnd):
    """Rolling ground, and a square hollow two metres deep in the middle (its walls steeper
    than the terrain's crease)."""
    if abs(x) < 4 and abs(z) < 4:
        return -2.0
    return 0.6 * math.sin(x * 0.4) * math.cos(z * 0.3)


def world(lit_by_player):
    ground = scenery.terrain(24, 24, 1, height, COLOUR, (-12, -12), 1)
    if lit_by_player:
        grid = ground.fields["children"][0].fields["geometry"]
        del grid.fields["color"], grid.fields["colorPerVertex"]
        ground.fields["children"] = [shape(grid, material(COLOUR, specular=(0, 0, 0), shininess=0.05))]
    view = scenery.viewpoint((14, 16, 14), (0, -1, 0), "Вид")
    return write(Scene("baked light check", [], [scenery.navigation(), view, *scenery.sky(), ground]))


def picture(text, workdir, name):
    path = workdir / f"{name}.wrl"
    path.write_text(text, encoding="utf-8")
    env = dict(os.environ, LIBGL_ALWAYS_SOFTWARE="1", XDG_CONFIG_HOME=str(workdir / "config"))
    subprocess.run(["xvfb-run", "-a", "-s", "-screen 0 1280x1024x24", "view3dscene", str(path), "--hide-extras",
                    "--geometry", SIZE, "--screenshot", "0", str(workdir / f"{name}.png")],
                   env=env, check=True, capture_output=True)
    return workdir / f"{name}.png"


def main():
    with tempfile.TemporaryDirectory() as tmp:
        workdir = pathlib.Path(tmp)
        baked, lit = (picture(world(by_player), workdir, name) for by_player, name in ((False, "baked"), (True, "lit")))
        counted = subprocess.run(["compare", "-metric", "AE", "-fuzz", FUZZ, str(baked), str(lit), "null:"],
                                 capture_output=True, text=True)
        differing = float(counted.stderr.split()[0])
    width, high = (int(n) for n in SIZE.split("x"))
    share = differing / (width * high)
    print(f"{differing:.0f} pixels of {width * high} differ by more than {FUZZ} ({share:.2%}; at most {MOST_DIFFERING:.0%})")
    return 0 if share <= MOST_DIFFERING else 1


if __name__ == "__main__":
    sys.exit(main())
