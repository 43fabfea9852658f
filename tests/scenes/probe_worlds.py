#!/usr/bin/env python3
"""Writes copies of the simulators' worlds whose work script also writes its state to the
player's log at every frame, with CastleScript's writeln (view3dscene logs it as
"CastleScript: Writeln: pose ..."): for view3dscene's task robot to read the pose, the bucket
and the load the way X_ITE's robot reads the script's fields. The shipped worlds print nothing.
Usage: probe_worlds.py TOOLS_SCENES_DIR OUT_DIR"""
import pathlib
import sys

# What the copies write, in this order after "pose": the joints' angles (swing, boom, stick,
# bucket), the bucket full, the load in the bed or on the heap, the pit's stage, and whether
# the script has settled the last request.
FIELDS = ("s", "b", "k", "u", "full", "bed", "stage", "fresh")
# The start of the CastleScript text of the work script's per-frame function (the same text
# then goes on in ECMAScript, which X_ITE and FreeWRL run: that part is left as it is).
TICK = "function tick(value, time) {/*} "


def probed(text):
    """The world's text with the work script's frame also writing its state."""
    work = text.index("DEF Work Script {")
    at = text.index(TICK, work) + len(TICK)
    said = " + ' ' + ".join(f"string({field})" for field in FIELDS)
    return text[:at] + f"writeln('pose ' + {said}); " + text[at:]


def main():
    sys.path.insert(0, sys.argv[1])
    from vrml.writer import write
    from worlds import WORLDS
    out = pathlib.Path(sys.argv[2])
    out.mkdir(parents=True, exist_ok=True)
    for world in WORLDS:
        if world.controls:
            (out / f"{world.name}.wrl").write_text(probed(write(world.module.scene())), encoding="utf-8")


if __name__ == "__main__":
    main()
