"""Row 1's work cycle as a model: the pit, the excavator's key poses, the truck's round trip.

worlds/work_cycle.py writes the interpolators from these tables, and the kinematics test
checks the same tables against the ground, the pit and the truck's bed, so a key that digs
into the ground or dumps past the bed fails before anyone sees it.
"""
import math

from model import truck

PI = math.pi
PERIOD = 40.0  # seconds for one truck load

# The pit: a bowl in front of the excavator, along its arm.
PIT_CENTRE, PIT_RADIUS, PIT_DEPTH = (6.2, -0.35), 1.8, 0.7
# The fine ground of the work area (the pit's shape needs it), on lines of the coarse terrain.
WORK_AREA = ((2.0, 14.0), (-6.0, 6.0))


def pit_depth(x, z):
    """How far below the surrounding ground the pit's surface is at (x, z), metres."""
    r = math.hypot(x - PIT_CENTRE[0], z - PIT_CENTRE[1]) / PIT_RADIUS
    return PIT_DEPTH * max(0.0, 1 - r * r)


def ground(x, z):
    """The ground's height where the excavator works (flat round it, the pit dug into it)."""
    return -pit_depth(x, z)


# The excavator: (second, (swing, boom, stick, bucket)); bucket load 0 empty .. 1 full.
# Backhoe digging: the teeth go in at the pit's far slope and the stick drags them in along its
# bottom while the bucket curls (solved from the machine's model for teeth at the pit's surface).
DIG = (0, -0.155, 0.64, -0.185)  # teeth on the pit's far slope, bucket open
BITE = (0, -0.26, 0.7, -0.64)
DRAG = (0, -0.335, 0.62, -0.885)  # teeth along the pit's bottom
CURL = (0, -0.38, 0.415, -1.035)
FULL = (0, -0.35, -0.125, -1.225)  # dragged in and curled, coming up out of the pit
LIFTED = (0, 0.35, -0.55, -1.4)
OVER = (PI / 2, 0.49, -0.54, -1.55)  # over the truck's bed, clear of its walls
DUMPED = (PI / 2, 0.49, -0.14, 0.85)  # opened: the load drops into the bed
CLEAR = (PI / 2, 0.49, -0.54, -1.25)  # stick and bucket drawn in, over the walls again
SWUNG = (0.4, 0.49, -0.54, -1.25)  # turned back, clear of the truck
BACK = (0, 0.2, 0.5, -0.4)
EXCAVATOR_KEYS = [(0, DIG), (0.75, BITE), (1.5, DRAG), (2.25, CURL), (3, FULL), (5, LIFTED), (8, OVER),
                  (10, DUMPED), (11, DUMPED), (12.5, CLEAR), (14.5, SWUNG), (16, BACK), (17.5, DIG),
                  (PERIOD, DIG)]
BUCKET_LOAD_KEYS = [(0, 0), (1.5, 0), (3, 1), (9.5, 1), (10.5, 0), (PERIOD, 0)]

# The truck: parked by the excavator facing -X, it drives a loop (west along the road, a
# U-turn, back east on the other lane, a U-turn) and stops where it started.
TRUCK_PARK = (-0.35, -6.0)
TRUCK_LEAVES, TRUCK_BACK = 13.0, 38.0
TRUCK_LOAD_KEYS = [(0, 0), (9.5, 0), (10.5, 1), (24, 1), (26, 0), (PERIOD, 0)]
LOOP_WEST, TURN_RADIUS = -26.0, 6.0
TRUCK_TOP_SPEED = 30 / 3.6  # site speed limit, m/s


def loop_path(step=1.0):
    """Points (x, z, heading) along the loop, about `step` apart; heading as Ry's angle."""
    x0, z0 = TRUCK_PARK
    east = x0
    points = []
    for i in range(int((east - LOOP_WEST) / step) + 1):
        points.append((east - i * (east - LOOP_WEST) / int((east - LOOP_WEST) / step), z0, PI))
    turns = int(PI * TURN_RADIUS / step)
    for i in range(1, turns + 1):  # west U-turn, centre (LOOP_WEST, z0 - R)
        a = PI * i / turns
        points.append((LOOP_WEST - TURN_RADIUS * math.sin(a), z0 - TURN_RADIUS + TURN_RADIUS * math.cos(a),
                       PI - a))
    z1 = z0 - 2 * TURN_RADIUS
    n = int((east - LOOP_WEST) / step)
    for i in range(1, n + 1):
        points.append((LOOP_WEST + i * (east - LOOP_WEST) / n, z1, 0.0))
    for i in range(1, turns + 1):  # east U-turn, centre (east, z0 - R)
        a = PI * i / turns
        points.append((east + TURN_RADIUS * math.sin(a), z0 - TURN_RADIUS - TURN_RADIUS * math.cos(a),
                       -a))
    return points


def truck_keys():
    """(second, x, z, heading, wheel angle) keys: parked, the loop at an eased speed, parked."""
    path = loop_path()
    lengths = [0.0]
    for a, b in zip(path, path[1:]):
        lengths.append(lengths[-1] + math.hypot(b[0] - a[0], b[1] - a[1]))
    total, span = lengths[-1], TRUCK_BACK - TRUCK_LEAVES
    keys = [(0.0, *path[0], 0.0)]
    for (x, z, heading), s in zip(path, lengths):
        # Eased: the time share follows a smooth step of the distance share, so the truck
        # starts and stops gently; its top speed is 1.5 times the mean.
        u = s / total
        t = TRUCK_LEAVES + span * eased_inverse(u)
        keys.append((t, x, z, heading, -s / truck.WHEEL_RADIUS))
    keys.append((PERIOD, *path[-1], keys[-1][4]))
    return keys


def eased_inverse(u):
    """The time share at which a smooth step of time, 3t^2 - 2t^3, reaches distance share u."""
    lo, hi = 0.0, 1.0
    for _ in range(40):
        mid = (lo + hi) / 2
        if 3 * mid * mid - 2 * mid ** 3 < u:
            lo = mid
        else:
            hi = mid
    return (lo + hi) / 2


def truck_bed_walls(x, z, heading):
    """The bed's inner walls in the world for the truck at (x, z) facing `heading`."""
    bed = truck.BED
    corners = []
    for bx in bed["x"]:
        for bz in bed["z"]:
            corners.append((x + bx * math.cos(heading) + bz * math.sin(heading),
                            z - bx * math.sin(heading) + bz * math.cos(heading)))
    return corners


def excavator_at(t):
    """The excavator's joint values at second t, as the interpolators give them."""
    return dict(zip(("swing", "boom", "stick", "bucket"), interpolate(EXCAVATOR_KEYS, t)))


def interpolate(keys, t):
    for (t0, v0), (t1, v1) in zip(keys, keys[1:]):
        if t0 <= t <= t1:
            f = 0 if t1 == t0 else (t - t0) / (t1 - t0)
            return tuple(a + (b - a) * f for a, b in zip(v0, v1))
    return keys[-1][1]
