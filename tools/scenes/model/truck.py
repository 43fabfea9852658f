"""The dump truck, in its own frame (it faces +X): its bed, its body's outline and heights."""
WHEEL_RADIUS = 0.55
# The bed: its floor and the inner faces of its walls.
BED = {"x": (-3.0, 1.7), "z": (-1.1, 1.1), "floor": 1.3, "top": 2.2}
# The earth in the bed as the PROTO draws it at `load` 1 1 1: half an ellipsoid on the floor,
# its middle (along the bed from the bed's hinge, 1.15 m up at x -3.1, and up from it), its
# half length, height and half width. `load` scales it about its middle.
BED_HINGE = (-3.1, 1.15)
LOAD_MIDDLE, LOAD_SIZE = (2.45, 0.15), (2.2, 0.75, 1.0)
# Its length (rear and front ends), half width, where the cab starts, the heights of the cab
# and the walls.
REAR, FRONT, HALF_WIDTH, CAB, CAB_TOP, WALL_TOP = -3.3, 3.7, 1.3, 1.85, 2.9, 2.35

