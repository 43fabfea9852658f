#!/usr/bin/env python3
"""The machines' work against the ground, the pits and the trucks, from the generator's own model.

Row 1: its fixed work cycle. Rows 2-4: the work scripts' rule (rules/work.py), run in Python with
the same statements the players run, against the machine's model. Row 3's crane: its own
script driven through its job, against the site as the world draws it.

The excavator's parts come from model/excavator.py (the PROTO's pivots and frames), the poses
and the truck's trip from model/cycle.py (what the interpolators are written from). The cycle
is sampled as the players play it (joint angles between keys in a straight line). The crane's
`Lift` script runs here as in the players (the same statements, in Python), and what it lets
the crane do is held to the site's boxes and the excavator's reach as the world draws them.
Usage: kinematics_check.py TOOLS_SCENES_DIR
"""
import bisect
import math
import random
import sys

sys.path.insert(0, sys.argv[1])
from model import crane as crane_model, cycle, excavator, truck as truck_model  # noqa: E402
from rules import lift as crane, work  # noqa: E402
from worlds import WORLDS, simulator, site  # noqa: E402

SAMPLES = 2000
TEETH_INTO_GROUND = 0.05  # how far the teeth may cut below the surface they dig, metres


def truck_at(t):
    """The truck's (x, z, heading) at second t, between its keys."""
    keys = cycle.truck_keys()
    for a, b in zip(keys, keys[1:]):
        if a[0] <= t <= b[0]:
            f = 0 if b[0] == a[0] else (t - a[0]) / (b[0] - a[0])
            return tuple(p + (q - p) * f for p, q in zip(a[1:4], b[1:4]))
    return keys[-1][1:4]


def in_bed(point, truck, inner):
    """Whether the point's ground position lies within the bed (inner walls, or their outside)."""
    x, z, heading = truck
    dx, dz = point[0] - x, point[2] - z
    bx = dx * math.cos(heading) - dz * math.sin(heading)
    bz = dx * math.sin(heading) + dz * math.cos(heading)
    margin = 0 if inner else 0.1
    (x0, x1), (z0, z1) = truck_model.BED["x"], truck_model.BED["z"]
    return x0 - margin <= bx <= x1 + margin and z0 - margin <= bz <= z1 + margin


def simulators_work():
    """Rows 2-4: the work script's own rule, run in Python as the players run it, against the
    machine's model: the bucket stays out of the ground and the truck, and the work gets done."""
    problems = []
    for world in WORLDS:
        if not world.controls:
            continue
        rule, steps, world = world.module.rule(), world.module.STEPS, world.name
        env = rule.request(rule.fields())
        if env["ok"] < 0.5:
            problems.append(f"{world}: the opening pose is refused")
        for step in steps:
            env = rule.request(env, **step)
        if env["stage"] < 2 or env["bed"] < 0.68 or env["full"] > 0.5:
            problems.append(f"{world}: two buckets dug and emptied leave pit stage {env['stage']}, "
                            f"load {env['bed']:.2f}, bucket {'full' if env['full'] > 0.5 else 'empty'}")
        problems += [f"{world}: {p}" for p in stops_at_the_ground(rule)]
        problems += [f"{world}: {p}" for p in random_walk(rule, random.Random(world))]
        problems += [f"{world}: {p}" for p in truck_kept_clear(rule)]
    return problems


def lowest_gap(rule, env):
    """How far the bucket's lowest point is above the ground, outside the dig area."""
    gaps = []
    for x, y, z in rule.points(env):
        if not rule.pit.inside(x, z):
            gaps.append(y - rule.ground(x, z))
    return min(gaps, default=math.inf)


def stops_at_the_ground(rule):
    """Swung away from the dig area, the bucket lowered as far as it goes ends on the ground."""
    problems = []
    for swing in (math.pi, 2.4):
        env = rule.request(rule.fields(), swing=swing)
        if env["ok"] < 0.5:
            problems.append(f"the raised arm cannot swing to {swing:.2f}")
            continue
        # Down to the boom's limit, which would take the bucket well into the ground.
        while env["b"] > excavator.LIMITS["boom"][0] + 1e-9:
            before = env["b"]
            env = rule.request(env, boom=max(excavator.LIMITS["boom"][0], before - 0.01))
            if env["b"] == before:
                break
        gap = lowest_gap(rule, env)
        if not -0.005 <= gap <= 0.08:
            problems.append(f"swung to {swing:.2f} and lowered, the bucket stops {gap:.2f} m above the ground")
    return problems


def random_walk(rule, rnd, moves=3000):
    """Random small moves of every joint (and of the truck): whatever is taken keeps the bucket
    above the ground, the pit's floor and the truck, and most moves are taken."""
    problems, taken = [], 0
    axes = dict(excavator.LIMITS) | {"swing": (-math.pi, math.pi)}
    if rule.truck and rule.truck.mode == "drive":
        axes |= {"drive": site.TRUCK_DRIVE, "tip": site.TRUCK_TIP}
    field = work.FIELD
    env = rule.request(rule.fields())
    for n in range(moves):
        axis = rnd.choice(sorted(axes))
        lo, hi = axes[axis]
        size = 0.3 if axis in ("travel", "drive") else 0.04
        before = env[field[axis]]
        env = rule.request(env, **{axis: min(hi, max(lo, before + rnd.uniform(-size, size)))})
        taken += env[field[axis]] != before
        for x, y, z in drawn_bucket(rule, env):
            inside = rule.pit.inside(x, z)
            floor = rule.surface(x, z, env["pit"]) - (work.DIG_REACH if inside else 0)
            if y < floor - SHAPE_DIP:
                problems.append(f"move {n}: a point of the bucket at ({x:.2f}, {y:.2f}, {z:.2f}) is "
                                f"{floor - y:.2f} m under the {'pit' if inside else 'ground'}")
            if rule.truck and in_truck(rule.truck, env, x, y + SHAPE_DIP, z):
                problems.append(f"move {n}: a point of the bucket at ({x:.2f}, {y:.2f}, {z:.2f}) is in the truck")
        if len(problems) > 5:
            break
    if taken < moves * 0.3:
        problems.append(f"only {taken} of {moves} random moves were taken")
    return problems


# The bucket as drawn: its outline and its teeth, on both sides; the rule checks a few of
# these, and the drawn bucket may dip below its floor by no more than this, metres.
BUCKET_SHAPE = [(x, y, z) for x, y in excavator.BUCKET_PROFILE + [excavator.BUCKET_TIP[:2]]
                for z in (-excavator.BUCKET_HALF_WIDTH, excavator.BUCKET_HALF_WIDTH)]
SHAPE_DIP = 0.1


def drawn_bucket(rule, env):
    pose = {j: env[work.FIELD[j]] for j in work.JOINTS}
    return [excavator.bucket_point(point, pose, rule.place) for point in BUCKET_SHAPE]


def in_truck(truck, env, x, y, z):
    """Whether a point is inside the truck's body: its cab, its bed's walls or under its floor."""
    if truck.mode == "trip" and env["gone"] > 0.5:
        return False
    bx, bz = x - truck.place[0] - env["d"], z - truck.place[2]
    if not (truck_model.REAR < bx < truck_model.FRONT and abs(bz) < truck_model.HALF_WIDTH):
        return False
    (x0, x1), (z0, z1) = truck_model.BED["x"], truck_model.BED["z"]
    if x0 < bx < x1 and z0 < bz < z1 and env["t"] < 0.02:
        return y < truck_model.BED["floor"]
    return y < (truck_model.CAB_TOP if bx > truck_model.CAB else truck_model.WALL_TOP)


def truck_kept_clear(rule):
    """The truck does not drive into a bucket held low over its road (row 3), nor leave on a
    trip while the bucket is over its road (row 4)."""
    if not rule.truck:
        return []
    problems = []
    # The bucket held low on the truck's road, just ahead of its cab.
    cx, _, cz = rule.truck.place
    ahead = (cx + truck_model.FRONT + 1.2, cz)
    swing = math.atan2(-(ahead[1] - rule.place[2]), ahead[0] - rule.place[0])
    env = None
    for stick in (-0.4, -0.2, 0.0, 0.2, 0.4, 0.6):
        env = rule.request(rule.fields(), swing=swing, boom=0.1, stick=stick, bucket=0.0)
        if env["ok"] > 0.5 and min(abs(z - cz) for _, _, z in rule.points(env)) < truck_model.HALF_WIDTH \
                and min(x for x, _, _ in rule.points(env)) > cx + truck_model.FRONT:
            break
    else:
        return [f"the bucket cannot be held on the truck's road ahead of it (swing {swing:.2f})"]
    if rule.truck.mode == "drive":
        for _ in range(200):
            env = rule.request(env, drive=env["d"] + 0.05)
        front = cx + env["d"] + truck_model.FRONT
        nearest = min(x for x, y, z in rule.points(env) if abs(z - cz) < truck_model.HALF_WIDTH)
        if front > nearest + 0.01 or env["d"] < 0.3:
            problems.append(f"the truck drove {env['d']:.2f} m, its front to {front:.2f}, "
                            f"the bucket held on its road at {nearest:.2f}")
    elif env["free"] > 0.5:
        problems.append("the truck may leave while the bucket is over its road")
    env = rule.request(env, swing=0.0, boom=0.3)
    if rule.truck.mode == "trip" and env["free"] < 0.5:
        problems.append("the truck may not leave with the bucket swung away")
    # Swung over the truck (where row 3 parks it for loading) and lowered as far as it goes,
    # the bucket rests on the truck, not in it.
    drive = site.TRUCK_STOP if rule.truck.mode == "drive" else 0.0
    env = rule.request(rule.fields(), drive=drive) if rule.truck.mode == "drive" else rule.request(rule.fields())
    for along in (truck_model.REAR + 0.5, -0.65):
        x, z = cx + drive + along, cz
        swing = math.atan2(-(z - rule.place[2]), x - rule.place[0])
        over = rule.request(rule.request(dict(env), **simulator.RAISED_POSE), swing=swing)
        while over["b"] > excavator.LIMITS["boom"][0] + 1e-9:
            before = over["b"]
            over = rule.request(over, boom=max(excavator.LIMITS["boom"][0], before - 0.01))
            if over["b"] == before:
                break
        inside = [p for p in drawn_bucket(rule, over) if in_truck(rule.truck, over, p[0], p[1] + SHAPE_DIP, p[2])]
        if over["s"] != swing or inside or over["b"] <= excavator.LIMITS["boom"][0] + 1e-9:
            problems.append(f"lowered over the truck {along:.2f} m along it, the bucket stops with the boom "
                            f"at {over['b']:.2f}, {len(inside)} of its points in the truck")
    return problems


# ---------------------------------------------------------------- the rams


def rams_hold_together():
    """Over every angle its joint allows, each ram's rod stays in its barrel and never pokes
    out behind it; the bucket's links meet with room to spare, their meeting point (the rod's
    end) stays beside the stick, short of its end, and the bucket link clears the bucket's pin."""
    problems = []
    stick_end = excavator.PIVOTS["bucket"][:2]
    length = math.hypot(*stick_end)
    along, outward = (stick_end[0] / length, stick_end[1] / length), (-stick_end[1] / length, stick_end[0] / length)
    if outward[0] < 0:
        outward = (-outward[0], -outward[1])
    links = excavator.BUCKET_LINKS
    for name, anchor, _, barrel, rod, radius, _ in excavator.RAMS:
        lo, hi = excavator.LIMITS[name]
        for k in range(201):
            angle = lo + (hi - lo) * k / 200
            if name == "bucket":
                lug = excavator.bucket_lug(angle)
                gap = math.hypot(lug[0] - links["pin"][0], lug[1] - links["pin"][1])
                if not abs(links["guide"] - links["link"]) + 0.05 < gap < links["guide"] + links["link"] - 0.05:
                    problems.append(f"bucket at {angle:.2f}: the links barely meet ({gap:.2f} m from pin to lug)")
                    continue
            _, end = excavator.ram_span(name, angle)
            span = math.hypot(end[0] - anchor[0], end[1] - anchor[1])
            if not (0 <= span - rod and span - rod <= barrel - 0.1 and barrel <= span - 0.05):
                problems.append(f"{name} at {angle:.2f}: a {rod} m rod and a {barrel} m barrel over {span:.2f} m")
            if name != "bucket":
                continue
            u = end[0] * along[0] + end[1] * along[1]
            v = end[0] * outward[0] + end[1] * outward[1]
            # The stick narrows from 0.5 m at its pin to 0.32 m at its end.
            half = (0.5 + (0.32 - 0.5) * u / length) / 2
            if u > length - 0.05 or v < half + radius:
                problems.append(f"bucket at {angle:.2f}: the rod's end is {u - length:+.2f} m from the stick's end, "
                                f"{v - half:.2f} m off its side")
            if point_segment_gap(stick_end, end, lug) < 0.18:
                problems.append(f"bucket at {angle:.2f}: the bucket link passes through the bucket's pin")
    return problems


# ---------------------------------------------------------------- row 3's crane

CRANE_RATES = {"slew": 0.25, "trolley": 2.0, "hook": 1.5}  # the buttons' rates a second
FRAME = 1 / 30
LIMITS = {"slew": site.CRANE_SLEW, "trolley": site.CRANE_TROLLEY, "hook": site.CRANE_DROP}


def rectangle(x, z, half_length, half_width, turn=0.0):
    """The corners of a rectangle on the ground, its length along the jib at slew `turn`."""
    u, v = (math.cos(turn), -math.sin(turn)), (math.sin(turn), math.cos(turn))
    return [(x + a * half_length * u[0] + b * half_width * v[0], z + a * half_length * u[1] + b * half_width * v[1])
            for a, b in ((-1, -1), (1, -1), (1, 1), (-1, 1))]


def overlap(a, b):
    """Whether two convex polygons on the ground overlap (more than touch)."""
    for poly in (a, b):
        for i in range(len(poly)):
            (x0, z0), (x1, z1) = poly[i], poly[(i + 1) % len(poly)]
            axis = (z0 - z1, x1 - x0)
            pa = [p[0] * axis[0] + p[1] * axis[1] for p in a]
            pb = [p[0] * axis[0] + p[1] * axis[1] for p in b]
            if max(pa) <= min(pb) + 1e-9 or max(pb) <= min(pa) + 1e-9:
                return False
    return True


def solid(size, middle):
    """A box of the world: its footprint and its heights."""
    (sx, sy, sz), (x, y, z) = size, middle
    return rectangle(x, z, sx / 2, sz / 2), y - sy / 2, y + sy / 2


def site_solids(env):
    """What stands on the site as the world draws it, named: the building's floor, columns
    and roof, the stack, the slab on it or on the roof, the crane's foot and mast, the parked
    truck."""
    length, high, wide = crane_model.CRANE["slab"]
    foot, height = crane_model.CRANE["foot"]
    out = [("floor", solid(*site.FLOOR)), ("roof", solid(*site.ROOF)), ("stack", solid(*site.STACK)),
           ("crane's foot", solid((foot, height, foot), (site.CRANE_AT[0], height / 2, site.CRANE_AT[2]))),
           ("mast", solid((2 * crane_model.CRANE["mast_half"], crane_model.CRANE["top"], 2 * crane_model.CRANE["mast_half"]),
                          (site.CRANE_AT[0], crane_model.CRANE["top"] / 2, site.CRANE_AT[2])))]
    out += [(f"column at {middle[0]}, {middle[2]}", solid(size, middle)) for size, middle in site.COLUMNS]
    x0, x1, z0, z1, top = site.PARKED_TRUCK
    out.append(("parked truck", ([(x0, z0), (x1, z0), (x1, z1), (x0, z1)], 0.0, top)))
    stack_x, stack_z = site.STACK[1][0], site.STACK[1][2]
    if env["stacked"] > 0.5:
        area = rectangle(stack_x, stack_z, length / 2, wide / 2, site.slew_over(stack_x, stack_z))
        out.append(("slab on the stack", (area, site.STACK_TOP, site.STACK_TOP + high)))
    if env["laid"] > 0.5:
        x, y, z = env["laidAt"]
        area = rectangle(x, z, length / 2, wide / 2, env["laidTurn"][3])
        out.append(("laid slab", (area, y - high / 2, y + high / 2)))
    return out


def digger_profile():
    """How far the excavator reaches from its swing axis at or above each height, from its
    own model over its joints' limits: (heights, highest first; the reach above each)."""
    def spread(joint, n):
        lo, hi = excavator.LIMITS[joint]
        return [lo + (hi - lo) * k / n for k in range(n + 1)]
    points = []
    for boom in spread("boom", 8):
        for stick in spread("stick", 8):
            for bucket in spread("bucket", 8):
                parts = excavator.points({"boom": boom, "stick": stick, "bucket": bucket})
                points += [(y, math.hypot(x, z)) for x, y, z in parts.values()]
    # The upper structure turns round: its counterweight's and cab's corners too.
    points += [(1.14 + 1.3, math.hypot(2.7, 1.3)), (1.14 + 1.9, math.hypot(1.4, 1.3))]
    points.sort(reverse=True)
    heights, reach, farthest = [], [], 0.0
    for y, r in points:
        farthest = max(farthest, r)
        heights.append(-y)
        reach.append(farthest)
    return heights, reach


def digger_reach_above(profile, height):
    """The farthest the excavator reaches at or above `height`."""
    heights, reach = profile
    k = bisect.bisect_right(heights, -height)
    return reach[k - 1] if k else 0.0


def load_at(env):
    """What hangs from the hook for the script's pose: its footprint (the slab's, or the beam's
    and the slings') and its underside and top; the hook's place."""
    s, t, d = env["s"], env["t"], env["d"]
    x, _, z = crane_model.over_ground(site.CRANE_AT, s, t)
    hook = crane_model.CRANE["top"] + crane_model.CRANE["hook_top"] - d
    length, high, wide = crane_model.CRANE["slab"]
    beam = hook + crane_model.CRANE["beam"]
    if env["held"] > 0.5:
        return rectangle(x, z, length / 2, wide / 2, s), beam - high, hook, (x, z)
    return rectangle(x, z, 1.0, 0.1, s), beam, hook, (x, z)


def point_segment_gap(p, a, b):
    """The distance from the point p to the segment a-b, in a plane."""
    dx, dz = b[0] - a[0], b[1] - a[1]
    k = max(0.0, min(1.0, ((p[0] - a[0]) * dx + (p[1] - a[1]) * dz) / max(dx * dx + dz * dz, 1e-12)))
    return math.hypot(p[0] - a[0] - k * dx, p[1] - a[1] - k * dz)


def segment_gap(polygon, a, b):
    """The least distance from a polygon on the ground to the segment a-b (0 if they cross)."""
    if overlap(polygon, [a, b, (b[0], b[1] + 1e-6), (a[0], a[1] + 1e-6)]):
        return 0.0
    gaps = [point_segment_gap(p, a, b) for p in polygon]
    edges = list(zip(polygon, polygon[1:] + polygon[:1]))
    gaps += [point_segment_gap(q, p0, p1) for q in (a, b) for p0, p1 in edges]
    return min(gaps)


def crane_clash(env, profile):
    """What the crane's load runs into for the pose in `env` (None when clear)."""
    foot, low, high, (x, z) = load_at(env)
    for name, (area, bottom, top) in site_solids(env):
        if low < top - 1e-6 and high > bottom and overlap(foot, area):
            return f"the load ({low:.2f} m up) is in the {name}"
    ground = 0.0 if min(p[1] for p in foot) > -24 else 0.6
    if low < ground - 1e-6:
        return f"the load is {ground - low:.2f} m in the ground"
    travel = excavator.LIMITS["travel"]
    dx, dz = site.DIGGER_AT[0], site.DIGGER_AT[2]
    gap = segment_gap(foot, (dx + travel[0], dz), (dx + travel[1], dz))
    if gap < digger_reach_above(profile, low):
        return f"the load ({low:.2f} m up) is within the excavator's reach ({gap:.2f} m from its track)"
    road_z = site.TRUCK_AT[2]
    if any(abs(pz - road_z) < site.TRUCK_ROAD for _, pz in foot):
        return "the load is over the truck's road"
    return None


def hold(lift, env, axis, target, watch, frames=2000):
    """Holds the axis's button towards `target` (a frame at a time, at the button's rate,
    within its limits) until it is there or the crane stops it; `watch(env, told)` after each
    frame, `told`: whether the button's script heard where the axis is. Returns the frames
    held."""
    f = crane.FIELD[axis]
    lo, hi = LIMITS[axis]
    target = max(lo, min(hi, target))
    for frame in range(frames):
        now = env[f]
        if abs(now - target) < 1e-9:
            return frame
        step = CRANE_RATES[axis] * FRAME
        env.pop(f"{axis}At", None)
        lift.request(env, **{axis: now + max(-step, min(step, target - now))})
        # The button's script hears where the axis is after every move, a refused or a cut
        # short one's too (else it would ask from further and further off).
        watch(env, abs(env.get(f"{axis}At", math.nan) - env[f]) < 1e-9)
        if abs(env[f] - now) < 1e-12:
            return frame
    return frames


def crane_work():
    """The crane's job through its own script: from the opening pose to the stack, lower,
    hook the slab, lift it clear, over the mark on the roof, lower, lay it. Every frame the
    load must be clear of what the world draws; then the refusals, and a long random drive."""
    problems = []
    lift = site.crane_rule()
    profile = digger_profile()
    env = lift.fields()
    lo, hi = site.CRANE_SLEW
    if not lo <= site.CRANE_START["slew"] <= hi:
        problems.append("the crane's opening slew is outside its limits")
    clashes = []

    def drive(axis, target):
        def watch(env, told):
            clash = crane_clash(env, profile)
            if not told:
                clash = f"the {axis} button's script did not hear where the {axis} is"
            if clash:
                clashes.append(f"{axis} to {env[crane.FIELD[axis]]:.2f}: {clash}")
        return hold(lift, env, axis, target, watch)

    def check(condition, text):
        if not condition:
            problems.append("crane: " + text)

    stack = (site.STACK[1][0], site.STACK[1][2])
    over = lambda x, z: (site.slew_over(x, z), math.hypot(x - site.CRANE_AT[0], z - site.CRANE_AT[2]))
    lowest, highest = LIMITS["hook"][1], LIMITS["hook"][0]  # the drops
    start = dict(env)
    # Over the excavator's reach the empty hook goes down only so far.
    drive("hook", lowest)
    check(load_at(env)[1] >= -profile[0][0], "the hook goes down into the excavator's reach")
    env = dict(start)
    for axis, target in (("slew", over(*stack)[0]), ("trolley", over(*stack)[1]), ("hook", lowest)):
        drive(axis, target)
    low = load_at(env)[1]
    check(env["held"] == 1 and env["stacked"] == 0 and env.get("hookSlab") == 0 and env.get("slab") == -1,
          f"the hook lowered onto the slab on the stack did not take it (stopped {low:.2f} m up)")
    # The slab hangs where it lay.
    check(abs(low - site.STACK_TOP) < 0.01, f"the slab is hooked {low - site.STACK_TOP:.2f} m off the stack")
    # Lowered again on the stack, it stays on the hook.
    drive("hook", lowest)
    check(env["held"] == 1, "the slab came off the hook on the stack")

    # A slab below the roof's top runs into the building neither by a slew nor by the trolley.
    crane_top, slab_high = crane_model.CRANE["top"] + crane_model.CRANE["hook_top"], crane_model.CRANE["slab"][1]
    hooked = dict(env)
    drive("hook", crane_top + crane_model.CRANE["beam"] - slab_high - 2.0)
    drive("trolley", 14.2)
    before = env["s"]
    drive("slew", hi)
    check(env["s"] < site.slew_over(-4, -23) - 0.2 and env["s"] > before,
          f"a slab 2 m up slewed from {before:.2f} to {env['s']:.2f} rad towards the building")
    drive("trolley", LIMITS["trolley"][0])
    check(env["t"] > 10, f"a slab 2 m up ran in to {env['t']:.2f} m, through the building")

    # Lowered from high up, the load stops on what is under it: (what, where, the slab or the
    # empty hook, the height it stops at). Off the mark the slab is not let go.
    stops = [("the roof off the mark", (-1.5, -21.5), hooked, site.ROOF_TOP),
             ("the ground", (4.0, -22.0), start, 0.0),
             ("the rolling ground", (3.0, -27.0), start, 0.6),
             ("the crane's foot", (site.CRANE_AT[0] + 2.5, site.CRANE_AT[2] + 1.7), start,
              crane_model.CRANE["foot"][1]),
             # The parked truck stands in the excavator's reach: the hook stops above that.
             ("the parked truck", (8.6, -15.5), start, next(k.top for k in lift.keeps if k.name == "excavator"))]
    for name, place, state, height in stops:
        env = dict(state)
        for axis, target in (("hook", highest), ("slew", over(*place)[0]), ("trolley", over(*place)[1]),
                             ("hook", lowest)):
            drive(axis, target)
        low = load_at(env)[1]
        check(abs(low - height) < 0.01 and env["held"] == state["held"],
              f"the {'slab' if state['held'] else 'hook'} lowered on {name} stops {low:.2f} m up"
              f"{'' if env['held'] == state['held'] else ', and it changed hands'}")
    env = dict(hooked)
    for axis, target in (("hook", highest), ("slew", over(*site.MARK)[0]), ("trolley", over(*site.MARK)[1]),
                         ("hook", lowest)):
        drive(axis, target)
    check(env["held"] == 0 and env["laid"] == 1 and env.get("hookSlab") == -1 and env.get("slab") == 1,
          "the slab lowered onto the mark is not laid")
    if env["laid"] == 1:
        x, y, z = env["laidAt"]
        check(math.hypot(x - site.MARK[0], z - site.MARK[1]) < crane.TOLERANCE * 1.5
              and abs(y - site.ROOF_TOP - slab_high / 2) < 0.01,
              f"the slab lies at ({x:.2f}, {y:.2f}, {z:.2f}), not on the mark")
        check(abs(env["laidTurn"][3] - env["s"]) < 1e-9, "the laid slab is not turned as it hung")
    # Raised and lowered again, the empty hook stops on the laid slab.
    drive("hook", highest)
    drive("hook", lowest)
    low = load_at(env)[1]
    check(abs(low - site.ROOF_TOP - slab_high) < 0.01, f"the empty hook stops {low:.2f} m up on the laid slab")

    laid = env.get("laidAt", (math.nan,) * 3)
    # A long drive of random presses from the opening pose: the load stays clear throughout.
    rnd = random.Random(3)
    env = lift.fields()
    frames = 0
    for _ in range(600):
        axis = rnd.choice(crane_model.AXES)
        frames += drive(axis, rnd.uniform(*LIMITS[axis]))
    problems += [f"crane: {c}" for c in clashes[:10]]
    if len(clashes) > 10:
        problems.append(f"crane: ... {len(clashes) - 10} more clashes")
    print(f"crane: the slab laid at ({laid[0]:.2f}, {laid[1]:.2f}, {laid[2]:.2f}); {frames} frames of random presses")
    return problems


def main():
    problems = simulators_work()
    problems += rams_hold_together()
    problems += crane_work()
    deepest = (0.0, None)
    for i in range(SAMPLES + 1):
        t = cycle.PERIOD * i / SAMPLES
        parts = excavator.points(cycle.excavator_at(t))
        tip = parts["tip"]
        gap = tip[1] - cycle.ground(tip[0], tip[2])
        if gap < -TEETH_INTO_GROUND:
            problems.append(f"{t:5.2f} s: the teeth are {-gap:.2f} m below the ground at "
                            f"({tip[0]:.2f}, {tip[2]:.2f})")
        deepest = min(deepest, (tip[1], t))
        truck = truck_at(t)
        for name in ("tip", "bucket", "load"):
            point = parts[name]
            if in_bed(point, truck, inner=False) and not in_bed(point, truck, inner=True) \
                    and point[1] < truck_model.BED["top"]:
                problems.append(f"{t:5.2f} s: the bucket's {name} passes through the bed's wall")
            if in_bed(point, truck, inner=True) and point[1] < truck_model.BED["floor"]:
                problems.append(f"{t:5.2f} s: the bucket's {name} is under the bed's floor")

    # Work is done: the teeth go into the pit, and the load drops into the bed.
    if deepest[0] > -0.3 * cycle.PIT_DEPTH:
        problems.append(f"the teeth never go into the pit (lowest {deepest[0]:.2f} m)")
    dump = next(t for t, pose in cycle.EXCAVATOR_KEYS if pose == cycle.DUMPED)
    load = excavator.points(cycle.excavator_at(dump))["load"]
    if not in_bed(load, truck_at(dump), inner=True):
        problems.append(f"at {dump} s the load empties at ({load[0]:.2f}, {load[2]:.2f}), outside the bed")
    empties = next(t for t, v in cycle.BUCKET_LOAD_KEYS if t > 0 and v == 0)
    fills = next(t for t, v in cycle.TRUCK_LOAD_KEYS if v == 1)
    if not (empties <= fills + 0.5 and fills <= dump + 1):
        problems.append(f"the bed fills at {fills} s, the bucket empties at {empties} s, over it at {dump} s")

    # The truck: parked while loaded, then a trip at site speed, forwards, with rolling wheels.
    keys = cycle.truck_keys()
    fastest = 0.0
    for a, b in zip(keys, keys[1:]):
        dt = b[0] - a[0]
        dx, dz = b[1] - a[1], b[2] - a[2]
        run = math.hypot(dx, dz)
        if dt <= 0 or run < 1e-6:
            continue
        fastest = max(fastest, run / dt)
        # Forwards: the way it moves is the way it faces (Ry(heading) turns +X to cos, -sin).
        heading = (a[3] + b[3]) / 2
        if dx * math.cos(heading) - dz * math.sin(heading) < 0.9 * run:
            problems.append(f"{a[0]:.1f} s: the truck moves sideways or backwards")
        turn = abs(b[4] - a[4])
        if abs(turn * truck_model.WHEEL_RADIUS - run) > 0.02 * run or turn >= math.pi:
            problems.append(f"{a[0]:.1f} s: the wheels turn {turn:.2f} rad for {run:.2f} m")
    if fastest > cycle.TRUCK_TOP_SPEED:
        problems.append(f"the truck reaches {fastest * 3.6:.0f} km/h")
    away = lambda k: math.hypot(k[1] - keys[0][1], k[2] - keys[0][2]) > 0.01
    if any(away(k) for k in keys if k[0] <= dump + 1):
        problems.append("the truck moves while it is loaded")
    if away(keys[-1]):
        problems.append("the truck does not come back to where it is loaded")

    print(f"{SAMPLES + 1} moments of a {cycle.PERIOD:.0f} s cycle: teeth down to {deepest[0]:.2f} m "
          f"at {deepest[1]:.1f} s; truck up to {fastest * 3.6:.1f} km/h")
    for line in problems[:20]:
        print(line)
    if len(problems) > 20:
        print(f"... {len(problems) - 20} more")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
