#!/usr/bin/env python3
"""Writes copies of the simulators' worlds whose work script also writes its state to the
player's log at every frame: with CastleScript's writeln (view3dscene logs it as
"CastleScript: Writeln: pose ...") and, in FreeWRL, with Browser.println from the ECMAScript
(a line "pose ..." on its console), for the players' task robots to read the pose, the bucket
and the load the way X_ITE's robot reads the script's fields. X_ITE prints nothing: it runs the
url's first entry, whose CastleScript is a comment to ECMAScript, and the line is written only
where the browser's name is FreeWRL's. The shipped worlds print nothing anywhere.
Usage: probe_worlds.py TOOLS_SCENES_DIR OUT_DIR"""
import pathlib
import sys

# What the copies write, in this order after SAID: the joints' angles (swing, boom, stick,
# bucket), the bucket full, the load in the bed or on the heap, the pit's stage, and whether
# the script has settled the last request.
FIELDS = ("s", "b", "k", "u", "full", "bed", "stage", "fresh")
SAID = "pose "
# The start of the CastleScript text of the work script's per-frame function; the same text
# then goes on in ECMAScript, and the url's second entry (FreeWRL's) repeats it all.
TICK = "function tick(value, time) {/*} "
ECMASCRIPT = '"javascript:'
BODY = "{*/ "  # where a function's ECMAScript starts, after its CastleScript in a comment
# FreeWRL's name for itself (Browser.getName()); X_ITE would print to the page's console.
FREEWRL = "FreeWRL"


def probed(text):
    """The world's text with the work script's frame also writing its state."""
    work = text.index("DEF Work Script {")
    at = text.index(TICK, work) + len(TICK)
    said = " + ' ' + ".join(f"string({field})" for field in FIELDS)
    text = text[:at] + f"writeln('{SAID}' + {said}); " + text[at:]
    at = text.index(BODY, text.index(TICK, text.index(ECMASCRIPT, work))) + len(BODY)
    said = " + ' ' + ".join(FIELDS)
    return (text[:at] + f"if (Browser.getName().indexOf('{FREEWRL}') == 0) Browser.println('{SAID}' + {said}); "
            + text[at:])


def state(line):
    """The state a copy wrote in this line after SAID (its FIELDS by name), or None where the
    line says no such thing."""
    if not line.startswith(SAID):
        return None
    try:
        values = [float(v) for v in line[len(SAID):].split()]
    except ValueError:
        return None
    return dict(zip(FIELDS, values)) if len(values) == len(FIELDS) else None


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
