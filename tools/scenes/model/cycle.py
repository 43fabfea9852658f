"""Row 1's work cycle as a model: the pit, the heap beside it, the excavator's moves, the earth
it carries and drops, and the truck's round trip to the dump place.

One truck load a cycle. The truck comes back empty; the excavator, holding a bucket it dug
while the truck was away, swings it over the bed and empties it, digs a second from the pit and
scoops a third from the heap beside it; each lands in the bed as a visible step. The truck
drives off along the road, backs onto the dump place, tips its bed (the earth slides out under
the tailgate into a mound) and comes back. Meanwhile the excavator digs two more buckets: the
first it casts onto the heap, the second it holds ready for the truck.

Every channel of the world's animation (the joints, each heap of earth, the falling earth, the
pit's surface, the truck) is a table of (second, value) keys here; worlds/work_cycle.py writes
the interpolators from them, and the kinematics test samples the same tables against the
ground, the pit, the heap and the truck, so a key that digs into the ground or drops earth past
the bed fails before anyone sees it.
"""
import functools
import math

from model import excavator, truck

PI = math.pi
JOINTS = ("swing", "boom", "stick", "bucket")
EMPTY = 0.01  # the scale of earth that is not there: a speck out of sight

# ---------------------------------------------------------------- the ground

# The pit: a bowl in front of the excavator, along its arm, dug before the cycle begins. Each
# bite cuts a strip of the bucket's width along a line from the machine, `CUT` deep.
PIT_CENTRE, PIT_RADIUS, PIT_DEPTH = (6.2, -0.35), 1.8, 0.7
CUT = 0.22
# Each bite: the swing that puts its line under the arm, where the teeth go in and come out
# (their distance from the machine's swing axis in its plane, metres).
BITES = {"first": (0.09, 7.3, 4.9), "second": (-0.09, 7.25, 4.95), "third": (0.0, 7.2, 4.85)}
STRIP_HALF, STRIP_EDGE = 0.55, 0.4  # the strip's flat half width and its sloping sides
# The fine ground of the work area (the pit's shape needs it), on lines of the coarse terrain,
# and the patch of it whose surface the cycle moves (on lines of the work area's grid).
WORK_AREA = ((2.0, 14.0), (-6.0, 6.0))
PIT_PATCH, PIT_SPACING = ((4.0, 8.5), (-2.5, 2.0)), 0.25
DUG_PATCH = ((4.25, 7.75), (-2.0, 1.5))  # the part of it the bites cut (on the patch's grid)

# The heap beside the pit that the excavator casts one bucket onto and scoops it back from:
# its foot's centre, its radius and height before that bucket, and after it.
HEAP = (5.5, -3.5)
HEAP_LOW, HEAP_HIGH = (1.1, 0.55), (1.3, 0.75)

# The dump place at the end of a spur off the road's far end: the truck backs onto it and
# tips; the earth makes a mound behind it beside the mounds tipped before.
# The mound a load leaves: how far behind the truck's tail its middle is, and its half length,
# height and half width.
MOUND_BEHIND, MOUND_SIZE = 1.9, (1.7, 0.85, 1.5)
OLD_MOUNDS = [((-36.4, -16.4), 1.7, 0.8), ((-35.6, -19.9), 1.5, 0.7), ((-39.2, -18.3), 1.9, 0.9)]


def bowl_depth(x, z):
    """How far below the surrounding ground the pit's floor was when the cycle began."""
    r = math.hypot(x - PIT_CENTRE[0], z - PIT_CENTRE[1]) / PIT_RADIUS
    return PIT_DEPTH * max(0.0, 1 - r * r)


def under_arm(swing, along):
    """The ground point (x, z) under the arm's plane at `swing`, `along` metres out: the plane
    is PIVOTS["boom"] z off the swing axis."""
    offset = excavator.PIVOTS["boom"][2]
    return along * math.cos(swing) + offset * math.sin(swing), -along * math.sin(swing) + offset * math.cos(swing)


def arm_towards(x, z):
    """The swing that puts the arm's plane over the ground point (x, z), and how far out it is."""
    offset = excavator.PIVOTS["boom"][2]
    along = math.sqrt(x * x + z * z - offset * offset)
    return math.atan2(-z, x) - math.atan2(-offset, along), along


def in_arm_plane(x, z, swing):
    """(distance along the arm, distance aside) of a ground point, for the arm's plane at
    `swing`: the plane is PIVOTS["boom"] z off the swing axis."""
    c, s = math.cos(swing), math.sin(swing)
    along = x * c - z * s
    aside = x * s + z * c - excavator.PIVOTS["boom"][2]
    return along, aside


def smooth(u):
    u = min(1.0, max(0.0, u))
    return u * u * (3 - 2 * u)


def line_point(bite, along):
    """The ground point on the bite's line `along` metres out (its x, z)."""
    return under_arm(BITES[bite][0], along)


def pit_surface(x, z, fronts, upto=None):
    """The pit's floor at (x, z) with each bite's teeth come in to its `fronts[bite]` (the
    bites before `upto` only, if given). A bite cuts a strip of the bucket's width to a flat
    floor, `CUT` below where its line's floor was: where its teeth have been, and in a short
    wedge ahead of them rising to the uncut ground; its ends slope up to where the teeth go in
    and come out."""
    surface = -bowl_depth(x, z)
    for bite, (swing, far, near) in BITES.items():
        if bite == upto:
            break
        along, aside = in_arm_plane(x, z, swing)
        across = 1 - smooth((abs(aside) - STRIP_HALF) / STRIP_EDGE)
        reached = smooth((along - fronts[bite] + 0.35) / 0.35)
        ends = smooth((far + 0.3 - along) / 0.3) * smooth((along - near + 0.5) / 0.5)
        if across * reached * ends <= 0:
            continue
        lengthwise = smooth((far - along) / 1.0) * smooth((along - near) / 0.5)
        line = pit_surface(*line_point(bite, along), fronts, upto=bite) - CUT * lengthwise
        surface -= across * reached * ends * max(0.0, surface - line)
    return surface


def line_floor(bite, along, fronts):
    """The pit's floor on the bite's line `along` metres out."""
    return pit_surface(*line_point(bite, along), fronts)


def strip_of(bite, x, z):
    """Whether (x, z) lies in the bite's strip (where its bucket may be in the ground)."""
    swing, far, near = BITES[bite]
    along, aside = in_arm_plane(x, z, swing)
    return abs(aside) < STRIP_HALF + STRIP_EDGE and near - 0.5 < along < far + 0.5


def heap_height(x, z, size):
    """The heap's surface above the ground at (x, z): half an ellipsoid of `size` (radius,
    height); 0 off its foot."""
    radius, height = size
    r = math.hypot(x - HEAP[0], z - HEAP[1]) / radius
    return height * math.sqrt(max(0.0, 1 - r * r))


# ---------------------------------------------------------------- the excavator's reach


def reach(point, attitude):
    """The joint values that put the teeth at `point` (x, y, z in the world) with the bucket
    turned to `attitude` (boom + stick + bucket), within the joints' limits; None if none."""
    pivots = excavator.PIVOTS
    x, y, z = point
    swing, along = arm_towards(x, z)
    tip_x, tip_y, _ = excavator.BUCKET_TIP
    c, s = math.cos(attitude), math.sin(attitude)
    # The bucket's pin, then the boom and stick that put it there (two links, the boom's bent).
    vx = along - (tip_x * c - tip_y * s) - pivots["boom"][0]
    vy = y - pivots["swing"][1] - (tip_x * s + tip_y * c) - pivots["boom"][1]
    boom_link, stick_link = pivots["stick"][:2], pivots["bucket"][:2]
    a1, a2 = math.hypot(*boom_link), math.hypot(*stick_link)
    bend = (vx * vx + vy * vy - a1 * a1 - a2 * a2) / (2 * a1 * a2)
    if abs(bend) > 1:
        return None
    for sign in (1, -1):
        g = sign * math.acos(bend)
        first = math.atan2(vy, vx) - math.atan2(a2 * math.sin(g), a1 + a2 * math.cos(g))
        boom = first - math.atan2(boom_link[1], boom_link[0])
        stick = first + g - math.atan2(stick_link[1], stick_link[0]) - boom
        pose = (swing, boom, stick, attitude - boom - stick)
        if all(lo - 1e-9 <= v <= hi + 1e-9 for v, (lo, hi) in
               zip(pose[1:], (excavator.LIMITS[j] for j in JOINTS[1:]))):
            return pose
    return None


def teeth(bite, along, height, attitude):
    """The pose with the teeth over the bite's line `along` metres out, `height` up."""
    x, z = line_point(bite, along)
    pose = reach((x, height, z), attitude)
    assert pose, (bite, along, height, attitude)
    return pose


# ---------------------------------------------------------------- channels of keys


class Channel:
    """One animated value's keys, (second, value); values are numbers or tuples."""

    def __init__(self, value):
        self.keys = [(0.0, value)]

    @property
    def value(self):
        return self.keys[-1][1]

    @property
    def end(self):
        return self.keys[-1][0]

    def hold(self, until):
        if until > self.end + 1e-9:
            self.keys.append((until, self.value))

    def to(self, at, value):
        """Straight to `value` at second `at` (from where the last key left it)."""
        assert at > self.end - 1e-9, (at, self.end)
        if at - self.end < 1e-9:
            self.keys[-1] = (at, value)
        else:
            self.keys.append((at, value))

    def ease(self, start, at, value, steps=4):
        """From its value at `start` to `value` at `at`, starting and stopping gently."""
        self.hold(start)
        begin = self.value
        for k in range(1, steps + 1):
            u = k / steps
            self.to(start + (at - start) * u, mix(begin, value, smooth(u)))


def mix(a, b, f):
    if isinstance(a, tuple):
        return tuple(p + (q - p) * f for p, q in zip(a, b))
    return a + (b - a) * f


def interpolate(keys, t):
    """The value at second t, between the keys in a straight line, as an interpolator gives it."""
    if t <= keys[0][0]:
        return keys[0][1]
    for (t0, v0), (t1, v1) in zip(keys, keys[1:]):
        if t0 <= t <= t1:
            return mix(v0, v1, 0 if t1 == t0 else (t - t0) / (t1 - t0))
    return keys[-1][1]


# ---------------------------------------------------------------- the truck's trip

TRUCK_PARK = (-0.35, -6.0)  # facing -X, beside the excavator
TURN_RADIUS = 6.0  # the road's U-turns
SPUR = 6.0  # how far the truck backs up the spur onto the dump place
TRUCK_TOP_SPEED = 25 / 3.6  # on the straights, m/s (the site's limit is 30 km/h)
SITE_LIMIT = 30 / 3.6
TRUCK_CORNERING = 2.5  # the most sideways pull in a turn, m/s^2: a loaded truck takes it slowly
TRUCK_PULL = 1.5  # how fast it speeds up and slows down, m/s^2
BACKING_SPEED = 1.5  # m/s
# The bed's tip at the dump place and how long it takes up, stays and comes down.
TIP_ANGLE, TIP_UP, TIP_STAYS, TIP_DOWN = 0.85, 4.0, 2.0, 4.0


def _u_turn(step=1.0):
    """A U-turn's points relative to its start, about `step` apart."""
    turns = max(1, round(PI * TURN_RADIUS / step))
    return [(-TURN_RADIUS * math.sin(PI * i / turns), TURN_RADIUS * math.cos(PI * i / turns) - TURN_RADIUS)
            for i in range(turns + 1)]


def _loop_west(nominal):
    """The road's far end near `nominal`, so that the loop is a whole number of half turns of
    the truck's wheels: their spokes look the same when the cycle starts again."""
    x0, _ = TRUCK_PARK
    turn = 2 * sum(math.hypot(b[0] - a[0], b[1] - a[1]) for a, b in zip(_u_turn(), _u_turn()[1:]))
    half = PI * truck.WHEEL_RADIUS
    straights = round((2 * (x0 - nominal) + turn) / half) * half - turn
    return x0 - straights / 2


LOOP_WEST = _loop_west(-22.0)


def loop_path(step=1.0):
    """Points (x, z, heading, radius of the turn there or 0) along the road, about `step` apart:
    west from the excavator, a U-turn, east on the other lane, a U-turn back to the start."""
    x0, z0 = TRUCK_PARK
    points = []
    n = max(1, round((x0 - LOOP_WEST) / step))
    points += [(x0 - i * (x0 - LOOP_WEST) / n, z0, PI, 0.0) for i in range(n + 1)]
    turns = max(1, round(PI * TURN_RADIUS / step))
    for i in range(1, turns + 1):  # the west U-turn, about (LOOP_WEST, z0 - R)
        a = PI * i / turns
        points.append((LOOP_WEST - TURN_RADIUS * math.sin(a), z0 - TURN_RADIUS + TURN_RADIUS * math.cos(a), PI - a,
                       TURN_RADIUS))
    z1 = z0 - 2 * TURN_RADIUS
    points += [(LOOP_WEST + i * (x0 - LOOP_WEST) / n, z1, 0.0, 0.0) for i in range(1, n + 1)]
    for i in range(1, turns + 1):  # the east U-turn, about (x0, z0 - R)
        a = PI * i / turns
        points.append((x0 + TURN_RADIUS * math.sin(a), z0 - TURN_RADIUS - TURN_RADIUS * math.cos(a), -a, TURN_RADIUS))
    return points


def dump_spur(step=1.0):
    """The spur the truck backs along onto the dump place, from the road's far lane west."""
    _, z0 = TRUCK_PARK
    z1 = z0 - 2 * TURN_RADIUS
    n = max(2, round(SPUR / step))  # a drive from standing to standing needs a step between
    return [(LOOP_WEST - i * SPUR / n, z1, 0.0, 0.0) for i in range(n + 1)]


def speeds(path, top):
    """The speed at each point of a path that starts and ends standing: at most `top`, slow
    enough in each turn, speeding up and slowing down at TRUCK_PULL."""
    lengths = [math.hypot(b[0] - a[0], b[1] - a[1]) for a, b in zip(path, path[1:])]
    limit = [min(top, math.sqrt(TRUCK_CORNERING * p[3])) if p[3] else top for p in path]
    limit[0] = limit[-1] = 0.0
    for i in range(1, len(path)):  # speeding up
        limit[i] = min(limit[i], math.sqrt(limit[i - 1] ** 2 + 2 * TRUCK_PULL * lengths[i - 1]))
    for i in range(len(path) - 2, -1, -1):  # slowing down in time for what comes
        limit[i] = min(limit[i], math.sqrt(limit[i + 1] ** 2 + 2 * TRUCK_PULL * lengths[i]))
    return lengths, limit


def drive(path, start, top, wheel, backwards=False):
    """Keys (second, x, z, heading, wheel turn) along the path from standing to standing,
    leaving at `start` with the wheels at `wheel`; the wheels roll the distance."""
    lengths, v = speeds(path, top)
    keys, t = [(start, path[0][0], path[0][1], path[0][2], wheel)], start
    for i, length in enumerate(lengths):
        t += 2 * length / max(v[i] + v[i + 1], 1e-6)  # even speeding up along each step
        wheel += (length if backwards else -length) / truck.WHEEL_RADIUS
        keys.append((t, path[i + 1][0], path[i + 1][1], path[i + 1][2], wheel))
    return keys


# ---------------------------------------------------------------- the excavator's moves

# The earth a bucket holds as the PROTO draws it (the Excavator's `load` 1 1 1): its middle
# is excavator.BUCKET_LOAD; where it lands, in the bed (the DumpTruck's `load`, a step each
# bucket), on the heap, on the dump place.
BUCKET_CURLED = -1.3  # the bucket's turn (boom + stick + bucket) holding its load
BUCKET_OPEN = 0.4  # opened over the bed or the heap: the load has slid out
# Three buckets fill the bed level with its walls: the bucket, held as high as the arm reaches
# over the bed's middle and opened, comes down to some 2 m, below a heaped load's top.
LOADED = 0.6  # of a heaped bed
BED_STEPS = [(EMPTY,) * 3] + [truck.load_scale(LOADED * buckets / 3) for buckets in (1, 2, 3)]
GRAVITY = 9.81


def world_truck_point(place, heading, point):
    """A point of the truck (its frame) in the world, the truck at `place` (x, z) facing `heading`."""
    x, y, z = point
    c, s = math.cos(heading), math.sin(heading)
    return (place[0] + x * c + z * s, y, place[1] - x * s + z * c)


def bed_top(step):
    """Where the earth in the parked truck's bed is highest after `step` buckets (world x, y, z)."""
    x, _, z = world_truck_point(TRUCK_PARK, PI, (truck.BED_HINGE[0] + truck.LOAD_MIDDLE[0], 0, 0))
    return (x, truck.load_top(LOADED * step / 3), z)


def holding(point, attitude):
    """The pose that holds the bucket's load at `point` (world) with the bucket at `attitude`."""
    lx, ly, _ = excavator.BUCKET_LOAD
    tx, ty, _ = excavator.BUCKET_TIP
    c, s = math.cos(attitude), math.sin(attitude)
    dx, dy = (lx - tx) * c - (ly - ty) * s, (lx - tx) * s + (ly - ty) * c
    x, y, z = point
    # The load is beside the teeth in the arm's plane: first the swing that puts the plane
    # through the point, then the teeth that far short of it along the plane.
    swing, along = arm_towards(x, z)
    tx, tz = under_arm(swing, along - dx)
    pose = reach((tx, y - dy, tz), attitude)
    assert pose, (point, attitude)
    return pose


def load_point(pose):
    return excavator.points(dict(zip(JOINTS, pose)))["load"]


class Cycle:
    """The whole cycle, move by move: each method adds one move of the excavator (and what its
    earth does) from where the last left it, and returns when it ends."""

    def __init__(self, waiting):
        self.arm = Channel(waiting)
        self.bucket = Channel((1.0,) * 3)  # the earth in the bucket
        self.bed = Channel(BED_STEPS[0])
        self.heap = Channel(HEAP_HIGH)
        self.spill = Channel((EMPTY,) * 3)  # falling earth: its scale
        self.spill_at = Channel(load_point(waiting))  # and where it is
        self.fronts = {bite: Channel(BITES[bite][1] + 1.0) for bite in BITES}  # each bite's teeth
        self.t = 0.0
        self.heap_size = HEAP_HIGH

    def move(self, duration, pose, steps=4, arm=(0.0, 1.0), swing=(0.0, 1.0)):
        """To `pose` in `duration`, starting and stopping gently; the boom, stick and bucket
        move in the share `arm` of that time, the swing in the share `swing` (swing clear
        first, then lower; or raise first, then swing over)."""
        start, begin = self.t, self.arm.value
        if (arm, swing) != ((0.0, 1.0), (0.0, 1.0)):
            steps = max(steps, 8)
        for k in range(1, steps + 1):
            u = k / steps
            lifted = smooth((u - arm[0]) / (arm[1] - arm[0]))
            turned = smooth((u - swing[0]) / (swing[1] - swing[0]))
            self.arm.to(start + duration * u, (mix(begin[0], pose[0], turned),
                                               *mix(begin[1:], pose[1:], lifted)))
        self.t += duration
        return self.t

    def path(self, duration, poses):
        """Through the poses evenly in `duration` (the teeth along a cut)."""
        for k, pose in enumerate(poses, 1):
            self.arm.to(self.t + duration * k / len(poses), pose)
        self.t += duration
        return self.t

    def bite(self, name):
        """Teeth in at the far slope, dragged in along the new floor as the bucket curls and
        fills, out at the near slope, curled full."""
        _, far, near = BITES[name]
        before = {b: c.value for b, c in self.fronts.items()}
        after = dict(before, **{name: near - 1.0})
        level = functools.partial(line_floor, name)
        self.move(3.2, teeth(name, far + 0.25, level(far, before) + 0.6, 0.9), arm=(0.45, 1.0))
        self.move(0.8, teeth(name, far, level(far, before), 0.85), steps=2)
        start, drag, count = self.t, 3.0, 9
        poses = []
        for k in range(1, count + 1):
            u = k / count
            along = far + (near + 0.15 - far) * u
            front = dict(before, **{name: along})
            # The bucket's heel stays above its teeth (its turn no lower than level) while
            # they cut; it curls as they come up.
            poses.append(teeth(name, along, level(along, front), 0.85 * (1 - u)))
            if k % 3 == 0 or k == count:  # the pit's surface keyed at thirds: a smaller file
                self.fronts[name].to(start + drag * u, along)
        self.bucket.hold(start)
        self.bucket.ease(start, start + drag, (1.0,) * 3, steps=3)
        self.path(drag, poses)
        self.fronts[name].to(self.t + 1.0, near - 1.0)
        self.curl_out(functools.partial(teeth, name), near + 0.15, level(near + 0.15, after))

    def empty_over(self, landing, grows, duration=1.5):
        """Opens the bucket where it is: the earth slides out and falls onto `landing` (a
        point), where `grows(start, end)` adds it to what lies there."""
        before = self.arm.value
        swing, boom, stick, bucket = before
        opened = (swing, boom, stick, bucket + (BUCKET_OPEN - (boom + stick + bucket)))
        start = self.t
        self.move(duration, opened, steps=4)
        # The earth leaves as the bucket's mouth turns past level, from where it was.
        leaves = start + duration * 0.45
        at = load_point(mix(before, opened, smooth(0.45)))
        self.bucket.hold(leaves - 0.1)
        self.bucket.to(leaves + 0.2, (EMPTY,) * 3)
        fall = math.sqrt(2 * max(0.05, at[1] - landing[1]) / GRAVITY)
        self.spill_at.hold(leaves - 0.1)
        self.spill_at.to(leaves - 0.05, at)
        self.spill.hold(leaves - 0.1)
        self.spill.to(leaves + 0.05, (0.9, 0.8, 0.9))
        for k in range(1, 5):
            u = k / 4
            y = at[1] - 0.5 * GRAVITY * (fall * u) ** 2
            self.spill_at.to(leaves + fall * u, (mix(at[0], landing[0], u), y, mix(at[2], landing[2], u)))
            self.spill.to(leaves + fall * u, mix((0.9, 0.8, 0.9), (0.75, 1.3, 0.75), u))
        lands = leaves + fall
        self.spill.to(lands + 0.15, (1.2, 0.35, 1.1))
        self.spill.to(lands + 0.35, (EMPTY,) * 3)
        grows(lands, lands + 0.35)
        return self.t

    def over(self, point, duration):
        """Raised, then swung round, to hold the load over `point`."""
        return self.move(duration, holding(point, BUCKET_CURLED), arm=(0.0, 0.55), swing=(0.3, 1.0))

    def scoop(self, heap_after):
        """Teeth in at the heap's far side, dragged in along the ground under it as the bucket
        curls and fills and the heap goes down, out at its near side, curled full."""
        radius = self.heap_size[0]
        swing, middle = arm_towards(*HEAP)

        def pose(along, y, attitude):
            x, z = under_arm(swing, along)
            return reach((x, y, z), attitude)
        far, near = middle + 0.75 * radius, middle - radius
        self.move(3.0, pose(far + 0.2, heap_height_along(far, self.heap_size) + 0.6, 0.5), arm=(0.55, 1.0))
        self.move(0.7, pose(far, heap_height_along(far, self.heap_size), 0.4), steps=2)
        start, drag, count = self.t, 3.0, 8
        poses = []
        for k in range(1, count + 1):
            u = k / count
            along = far + (near - far) * u
            poses.append(pose(along, 0.08, 0.4 * (1 - u)))
        self.bucket.hold(start)
        self.bucket.ease(start, start + drag, (1.0,) * 3, steps=3)
        # The heap goes down until the bucket is out of it.
        self.heap.hold(start)
        self.heap.ease(start, start + drag + 1.0, heap_after, steps=4)
        self.path(drag, poses)
        self.heap_size = heap_after
        self.curl_out(pose, near, heap_after[1])

    def curl_out(self, pose, along, floor):
        """From the end of a cut at `along`, the bucket curls as its teeth rise, its heel
        clear of the `floor` it leaves."""
        for duration, attitude in ((0.45, -0.55), (0.55, BUCKET_CURLED)):
            lowest = min(0.0, heel_below_teeth(attitude))
            self.move(duration, pose(along + 0.1, floor - lowest + 0.12, attitude), steps=2)


def heel_below_teeth(attitude):
    """How far the bucket's lowest point is above its teeth (negative: below) at `attitude`."""
    tx, ty, _ = excavator.BUCKET_TIP
    c, s = math.cos(attitude), math.sin(attitude)
    return min((px - tx) * s + (py - ty) * c for px, py in excavator.BUCKET_PROFILE)


def heap_height_along(along, size):
    """The heap's height under the arm turned to it, `along` metres out."""
    return heap_height(*under_arm(arm_towards(*HEAP)[0], along), size)


# ---------------------------------------------------------------- the whole cycle

# Where the excavator waits for the truck, its bucket full: swung towards the truck's place,
# clear of its road.
WAITING_OVER = (4.2, 3.4, -3.4)


def _build():
    """The excavator's cycle and when the truck, loaded, leaves."""
    waiting = holding(WAITING_OVER, BUCKET_CURLED)
    cycle = Cycle(waiting)
    bed_over = bed_top(0)[0], 3.3, bed_top(0)[2]
    heap = [HEAP_LOW, mix(HEAP_LOW, HEAP_HIGH, 0.5), HEAP_HIGH]  # the heap with 0, 1, 2 buckets cast
    loaded = [0]

    def into_bed(start, end):
        loaded[0] += 1
        cycle.bed.hold(start)
        cycle.bed.to(end, BED_STEPS[loaded[0]])

    def load_truck(duration=3.0):
        cycle.over(bed_over, duration)
        cycle.empty_over(bed_top(loaded[0]), into_bed)
        # Curled back and drawn in, clear of the walls for the swing away.
        swing, boom, stick, bucket = cycle.arm.value
        cycle.move(1.0, (swing, boom, stick - 0.2, bucket - 1.5), steps=3)

    # The truck stands empty at the cycle's start: first the bucket dug while it was away, then
    # two scooped back from the heap.
    load_truck(2.5)
    for cast in (1, 0):
        cycle.scoop(heap[cast])
        load_truck()
    leaves = cycle.t + 0.5
    # While the truck is away: two bites cast onto the heap, the third held for the truck.
    for cast, bite in enumerate(BITES):
        cycle.bite(bite)
        if cast == 2:
            break

        def onto_heap(start, end, size=heap[cast + 1]):
            cycle.heap.hold(start)
            cycle.heap.to(end, size)
            cycle.heap_size = size
        top = (HEAP[0], heap[cast][1] + 0.05, HEAP[1])
        cycle.over((top[0], top[1] + 1.6, top[2]), 2.5)
        cycle.empty_over(top, onto_heap)
    cycle.move(3.5, waiting)
    return cycle, leaves


def _trip(leaves):
    """The truck's keys (second, x, z, heading, wheels), its bed's tip, the earth in its bed
    as it tips, the earth pouring out under the tailgate, and the mound it leaves."""
    road = loop_path()
    far_end = next(i for i, p in enumerate(road) if abs(p[0] - LOOP_WEST) < 1e-6 and p[2] == 0.0)
    keys = drive(road[:far_end + 1], leaves, TRUCK_TOP_SPEED, 0.0)
    # Each drive starts with a key where the truck stands: it waits there till then.
    keys += drive(dump_spur(), keys[-1][0] + 0.6, BACKING_SPEED, keys[-1][4], backwards=True)
    tip = Channel(0.0)
    tips = keys[-1][0] + 0.3
    tip.ease(tips, tips + TIP_UP, TIP_ANGLE)
    tip.ease(tips + TIP_UP + TIP_STAYS, tips + TIP_UP + TIP_STAYS + TIP_DOWN, 0.0)
    back = list(reversed(dump_spur())) + road[far_end + 1:]
    keys += drive(back, tips + TIP_UP + TIP_STAYS + 1.0, TRUCK_TOP_SPEED, keys[-1][4])
    # The earth slides out once the bed is steep enough, and is all out before it is at its
    # steepest; it pours from under the tailgate onto the ground behind the truck.
    slides, out = tips + 0.45 * TIP_UP, tips + 0.95 * TIP_UP
    bed = Channel(BED_STEPS[-1])
    bed.hold(slides)
    bed.ease(slides, out, (EMPTY,) * 3, steps=3)
    x, z = dump_spur()[-1][:2]
    tail = world_truck_point((x, z), 0.0, (truck.REAR - 0.3, 0, 0))
    pour = Channel((EMPTY,) * 3)
    pour.hold(slides - 0.2)
    pour.to(slides + 0.3, (0.45, 0.75, 0.8))
    pour.hold(out - 0.3)
    pour.to(out + 0.2, (EMPTY,) * 3)
    mound = Channel((EMPTY,) * 3)
    mound.hold(slides + 0.2)
    mound.ease(slides + 0.2, out + 0.3, (1.0,) * 3, steps=3)
    return keys, tip, bed, pour, mound, tail


CYCLE, TRUCK_LEAVES = _build()
TRUCK_KEYS, TIP, BED_TIPPING, POUR, MOUND, POUR_AT = _trip(TRUCK_LEAVES)
TRUCK_BACK = TRUCK_KEYS[-1][0]
PERIOD = math.ceil(TRUCK_BACK + 2.0)


def _closed(keys, period=None):
    """The keys run to the cycle's end, the last value held there."""
    period = PERIOD if period is None else period
    keys = list(keys)
    if keys[-1][0] < period - 1e-9:
        keys.append((period, keys[-1][1]))
    return keys


# The channels as the world plays them, each from the cycle's start to its end.
EXCAVATOR_KEYS = _closed(CYCLE.arm.keys)
BUCKET_LOAD_KEYS = _closed(CYCLE.bucket.keys)
BED_LOAD_KEYS = _closed(CYCLE.bed.keys + [k for k in BED_TIPPING.keys if k[0] > CYCLE.bed.end])
HEAP_KEYS = _closed(CYCLE.heap.keys)
SPILL_KEYS, SPILL_AT_KEYS = _closed(CYCLE.spill.keys), _closed(CYCLE.spill_at.keys)
TIP_KEYS, POUR_KEYS, MOUND_KEYS = _closed(TIP.keys), _closed(POUR.keys), _closed(MOUND.keys)


def truck_keys():
    """(second, x, z, heading, wheel turn) keys: parked, the trip, parked again."""
    first, last = TRUCK_KEYS[0], TRUCK_KEYS[-1]
    return [(0.0, *first[1:])] + TRUCK_KEYS + [(PERIOD, *last[1:])]


def pit_keys():
    """(second, {bite: its teeth's front}) whenever a front moves: the pit's surface then."""
    times = sorted({t for c in CYCLE.fronts.values() for t, _ in c.keys} | {0.0, PERIOD})
    return [(t, {b: interpolate(c.keys, t) for b, c in CYCLE.fronts.items()}) for t in times]


def excavator_at(t):
    """The excavator's joint values at second t, as the interpolators give them."""
    return dict(zip(JOINTS, interpolate(EXCAVATOR_KEYS, t)))
