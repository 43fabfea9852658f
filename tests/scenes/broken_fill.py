#!/usr/bin/env python3
"""Writes copies of the simulators' worlds whose work script never fills the bucket (its curl
thresholds out of reach), for the task robots to fail on: a robot that passes these checks
nothing. Like probe_worlds.py's, they write their state to the players' logs.
Usage: broken_fill.py TOOLS_SCENES_DIR OUT_DIR"""
import pathlib
import sys

from probe_worlds import probed

sys.path.insert(0, sys.argv[1])
from rules import work  # noqa: E402
from vrml.writer import write  # noqa: E402
from worlds import WORLDS  # noqa: E402

work.CURLED, work.CURL_ASKED = -100.0, 100.0
out = pathlib.Path(sys.argv[2])
out.mkdir(parents=True, exist_ok=True)
for world in WORLDS:
    if world.controls:
        (out / f"{world.name}.wrl").write_text(probed(write(world.module.scene())), encoding="utf-8")
