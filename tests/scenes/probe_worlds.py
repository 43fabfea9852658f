#!/usr/bin/env python3
"""Writes copies of the simulators' worlds whose work script (and crane's lift script) also
writes its state to the player's log at every frame: with CastleScript's writeln (view3dscene
logs it as "CastleScript: Writeln: pose ...") and, in FreeWRL, with Browser.println from the ECMAScript
(a line "pose ..." on its console), for the players' task robots to read the pose, the bucket
and the load the way X_ITE's robot reads the script's fields. X_ITE prints nothing: it runs the
url's first entry, whose CastleScript is a comment to ECMAScript, and the line is written only
where the browser's name is FreeWRL's. The shipped worlds print nothing anywhere.
Usage: probe_worlds.py TOOLS_SCENES_DIR OUT_DIR"""
import pathlib
import sys

# What the copies write of each script, in this order after the word its line starts with.
# The work script: the joints' angles (swing, boom, stick, bucket), the bucket full, the load in
# the bed or on the heap, the pit's stage, and whether the script has settled the last request.
# The lift script: the crane's slew, trolley and hook and where they are asked to go, whether
# the slab hangs from the hook or lies on the mark, and the notice it shows.
SCRIPTS = {"Work": ("pose", ("s", "b", "k", "u", "full", "bed", "stage", "fresh")),
           "Lift": ("lift", ("s", "t", "d", "cs", "ct", "cd", "held", "laid", "shown"))}
# The start of the CastleScript text of the work script's per-frame function; the same text
# then goes on in ECMAScript, and the url's second entry (FreeWRL's) repeats it all.
TICK = "function tick(value, time) {/*} "
ECMASCRIPT = '"javascript:'
BODY = "{*/ "  # where a function's ECMAScript starts, after its CastleScript in a comment
# FreeWRL's name for itself (Browser.getName()); X_ITE would print to the page's console.
FREEWRL = "FreeWRL"


def probed(text):
    """The world's text with its scripts' frames also writing their state."""
    for script, (said, fields) in SCRIPTS.items():
        if f"DEF {script} Script {{" in text:
            text = _probed(text, script, said, fields)
    return text


def _probed(text, script, said, fields):
    node = text.index(f"DEF {script} Script {{")
    at = text.index(TICK, node) + len(TICK)
    values = " + ' ' + ".join(f"string({field})" for field in fields)
    text = text[:at] + f"writeln('{said} ' + {values}); " + text[at:]
    at = text.index(BODY, text.index(TICK, text.index(ECMASCRIPT, node))) + len(BODY)
    values = " + ' ' + ".join(fields)
    return (text[:at] + f"if (Browser.getName().indexOf('{FREEWRL}') == 0) Browser.println('{said} ' + {values}); "
            + text[at:])


def state(line, said="pose"):
    """The state a copy wrote in this line after `said` (the fields of the script that says it,
    by name), or None where the line says no such thing."""
    fields = next(f for s, f in SCRIPTS.values() if s == said)
    if not line.startswith(said + " "):
        return None
    try:
        values = [float(v) for v in line[len(said) + 1:].split()]
    except ValueError:
        return None
    return dict(zip(fields, values)) if len(values) == len(fields) else None


def any_state(line):
    """Whether the line is a state line of any script's."""
    return any(state(line, said) is not None for said, _ in SCRIPTS.values())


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
