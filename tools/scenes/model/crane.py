"""The tower crane, in its own frame (metres): the mast stands on a concrete foot (side,
height) up to `top`, where the slewing part turns; the hook hangs from the trolley, `hook_top`
above the jib's frame less its drop. From the hook two slings spread to a lifting beam whose
underside, `beam` below the hook, is the empty hook's lowest point; a carried slab (length
along the jib, height, width) hangs under the beam."""
from model.frames import add, turn
from script.tree import cos, sin

CRANE = {"foot": (4.0, 0.8), "mast_half": 0.75, "top": 12.8, "jib": 20.0, "hook_top": 0.3,
         "beam": -2.0, "slab": (2.2, 0.5, 0.9)}
AXES = ("slew", "trolley", "hook")  # the slew (radians), the trolley's run, the hook's drop (m)
HOOK_Y = CRANE["top"] + CRANE["hook_top"]  # the hook's height at no drop


def over_ground(place, slew, trolley, height=0.0):
    """The point under the trolley at `height`, for the crane standing at `place` (numbers or
    expressions)."""
    return add(place, turn((trolley, height, 0), cos(slew), sin(slew)))
