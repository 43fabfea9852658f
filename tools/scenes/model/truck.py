"""The dump truck, in its own frame (it faces +X): its bed, its body's outline and heights."""
from script.tree import fmin

WHEEL_RADIUS = 0.55
# The bed: its floor and the inner faces of its walls.
BED = {"x": (-3.0, 1.7), "z": (-1.1, 1.1), "floor": 1.3, "top": 2.2}
# The earth in the bed as the PROTO draws it at `fill` 1 1 1: half an ellipsoid on the floor,
# its middle (along the bed from the bed's hinge, 1.15 m up at x -3.1, and up from it), its
# half length, height and half width. `fill` scales it about its middle. A full bed is heaped,
# its top some 0.2 m above the walls, where a view from beside the truck, level with the bed,
# still sees it; two buckets' worth stays low enough for an opened bucket held over it.
BED_HINGE = (-3.1, 1.15)
LOAD_MIDDLE, LOAD_SIZE = (2.45, 0.15), (2.2, 1.15, 1.0)
# Its length (rear and front ends), half width, where the cab starts, the heights of the cab
# and the walls.
REAR, FRONT, HALF_WIDTH, CAB, CAB_TOP, WALL_TOP = -3.3, 3.7, 1.3, 1.85, 2.9, 2.35


def load_scale(fraction):
    """The `fill` of a bed holding `fraction` of a full load (a number or a script expression):
    the earth spreads over the floor with the first buckets and heaps up with the last."""
    spread = fmin(1, 0.6 + 0.6 * fraction)
    return (spread, fraction, spread)


def load_top(fraction):
    """How high the earth stands in the middle of a bed holding `fraction` of a full load, in
    the truck's frame (the bed's floor where it is empty)."""
    return BED_HINGE[1] + LOAD_MIDDLE[1] + LOAD_SIZE[1] * load_scale(fraction)[1]
