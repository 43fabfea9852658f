#!/usr/bin/env python3
"""The machines' work against the ground, the pits and the trucks, from the generator's own model.

Row 1: its fixed work cycle: the bucket against the ground, the pit as it deepens, the heap and
the truck; where the earth falls and lands, the bed filling by steps and tipped at the dump
place; the excavator at work while the truck is away; the truck's speed, way and wheels;
nothing under the help band at any named view. Row 3: the truck, the building and the mark clear
of the help strip and the panels at every named view. Rows 2-4: the work scripts' rule
(rules/work.py), run in Python with the same statements the players run, against the machine's
model: one request across the truck or a box stops the bucket short of it; row 3's excavator
buttons held at several frame rates. Row 3's crane: its own script driven through its job,
against the site as the world draws it. Every excavator: its rams and the bucket's links over
the joints' limits.

The excavator's parts come from model/excavator.py (the PROTO's pivots and frames), row 1's
channels from model/cycle.py (what the interpolators are written from). The cycle is sampled
as the players play it (values between keys in a straight line). The crane's
`Lift` script runs here as in the players (the same statements, in Python), and what it lets
the crane do is held to the site's boxes and the excavator's reach as the world draws them.
Usage: kinematics_check.py TOOLS_SCENES_DIR
"""
import bisect
import math
import random
import sys

sys.path.insert(0, sys.argv[1])
import geometry  # noqa: E402
import hud  # noqa: E402
import scenery  # noqa: E402
from model import crane as crane_model, cycle, excavator, truck as truck_model  # noqa: E402
from rules import lift as crane, work  # noqa: E402
from vrml.nodes import Node  # noqa: E402
from worlds import WORLDS, close, simulator, site, slope, work_cycle  # noqa: E402

SAMPLES = 2000
TEETH_INTO_GROUND = 0.05  # how far the teeth may cut below the surface they dig, metres
SWUNG_OFF = 0.06  # radians a swing ends off the plan, as the task robots let it (scene_pointer.OFF_PLAN)


def simulators_work():
    """Rows 2-4: the work script's own rule, run in Python as the players run it, against the
    machine's model: the bucket stays out of the ground and the truck, and the work gets done."""
    problems = []
    for world in WORLDS:
        if not world.controls:
            continue
        rule, steps, dump, world = world.module.rule(), world.module.STEPS, world.module.DUMP_POSE, world.name
        env = rule.request(rule.fields())
        if env["ok"] < 0.5:
            problems.append(f"{world}: the opening pose is refused")
        for step in steps:
            env = rule.settle(env, **step)
        if env["stage"] < 2 or env["bed"] < 2 * rule.load_step - 1e-6 or env["full"] > 0.5:
            problems.append(f"{world}: two buckets dug and emptied leave pit stage {env['stage']}, "
                            f"load {env['bed']:.2f}, bucket {'full' if env['full'] > 0.5 else 'empty'}")
        problems += [f"{world}: {p}" for p in stops_at_the_ground(rule)]
        problems += [f"{world}: {p}" for p in any_speed(rule, dump)]
        problems += [f"{world}: {p}" for p in swung_off(rule, dump)]
        problems += [f"{world}: {p}" for p in whole_turns(rule)]
        problems += notices(world, rule, dump)
        problems += [f"{world}: {p}" for p in random_walk(rule, random.Random(world))]
        problems += [f"{world}: {p}" for p in truck_kept_clear(rule)]
    return problems


def drive(rule, env, targets, events, frame):
    """A drag of the joints to `targets` (joint: value) that arrives in `events` events, a
    frame of `frame` seconds each, then the frames until the script has settled it."""
    start = {joint: env[work.FIELD[joint]] for joint in targets}
    for i in range(1, events + 1):
        env = rule.request(env, frame, **{j: v + (targets[j] - v) * i / events for j, v in start.items()})
    return rule.settle(env, frame)


# How a user may drag, for the rules that must not care: events a drag arrives in, and the
# player's frame time (60, 5 and 1 frames a second).
SPEEDS = [(events, frame) for events in (1, 2, 7, 40) for frame in (1 / 60, 0.2, 1.0)]


def any_speed(rule, dump):
    """The same drags at any speed and frame rate end the same: the boom lowered over the dig
    area stops with the bucket at the pit's floor, the same pose each time; the curl there
    fills the bucket and deepens the pit; opened over the dump (at the world's `dump` pose) it
    empties a step."""
    problems, ends = [], {}
    for events, frame in SPEEDS:
        env = rule.settle(loading(rule), frame, stick=simulator.REACH_POSE["stick"])
        env = drive(rule, env, {"boom": excavator.LIMITS["boom"][0]}, events, frame)
        gap = min(y - rule.surface(x, z, env["pit"]) for x, y, z in rule.points(env) if rule.pit.inside(x, z))
        lowered = env["b"]
        env = drive(rule, env, {"bucket": excavator.LIMITS["bucket"][0]}, events, frame)
        filled = (env["full"], env["stage"])
        env = rule.settle(env, frame, boom=simulator.RAISED_POSE["boom"], stick=simulator.RAISED_POSE["stick"])
        env = rule.settle(env, frame, swing=dump["swing"])
        # The rest of the dump pose at once, as the work steps ask it: the bucket opens as the
        # arm reaches, clear of the truck's walls.
        env = drive(rule, env, {j: dump[j] for j in ("boom", "stick", "bucket")}, events, frame)
        ends[(events, frame)] = (round(lowered, 3), filled, env["full"], round(env["bed"], 3))
        if not -work.CUT - 0.005 <= gap <= 0.03:
            problems.append(f"{events} events at {1 / frame:.0f} fps: the boom lowered over the dig area leaves "
                            f"the bucket {gap:.2f} m above the pit's floor")
        if filled != (1.0, 1):
            problems.append(f"{events} events at {1 / frame:.0f} fps: the curl in the dig area leaves the bucket "
                            f"{'full' if filled[0] else 'empty'}, pit stage {filled[1]}")
        if env["full"] > 0.5 or abs(env["bed"] - rule.load_step) > 1e-6:
            problems.append(f"{events} events at {1 / frame:.0f} fps: opened over the dump, the bucket is "
                            f"{'full' if env['full'] else 'empty'} and the load {env['bed']:.2f}")
    if len(set(ends.values())) > 1:
        problems.append(f"the same drags end differently at different speeds: {ends}")
    return problems


def whole_turns(rule):
    """A sensor's turn that comes a whole turn off, as a player may give one just below nothing
    (6.279 about 0 1 0 for -0.004), moves the joint by the turn meant, not to a limit."""
    problems = []
    for given, meant in [((0, 1, 0, 2 * math.pi - 0.004), -0.004), ((0, -1, 0, 2 * math.pi - 0.3), 0.3),
                         ((0, 1, 0, 0.2), 0.2)]:
        env = rule.settle(rule.request(rule.fields()), boom=0.0)
        env = rule.settle(rule.script().run("boomDragged", env, given))
        if abs(env["b"] - meant) > 1e-3:
            problems.append(f"a drag that turns the level boom by {given} takes it to {env['b']:.3f}, not {meant}")
    return problems


def swung_off(rule, dump):
    """A user swings the cab back over the dig area by eye: a few degrees either side of the
    arm's line (as much as the task robots let a swing end off the plan), three buckets each
    still fill (and each empties over the world's `dump` pose)."""
    problems = []
    curled = excavator.LIMITS["bucket"][0]
    for off in (-SWUNG_OFF, SWUNG_OFF):
        env = loading(rule)
        for bucket in range(1, 4):
            env = rule.settle(env, swing=off)
            env = rule.settle(env, stick=simulator.RAISED_POSE["stick"], bucket=0.0)
            env = rule.settle(env, boom=excavator.LIMITS["boom"][0])
            env = rule.settle(env, bucket=curled)
            if env["full"] < 0.5:
                problems.append(f"with the cab {off:+.2f} rad off the arm's line, bucket {bucket} does not fill")
                break
            env = rule.settle(env, boom=simulator.RAISED_POSE["boom"])
            env = rule.settle(env, swing=dump["swing"])
            env = rule.settle(env, boom=dump["boom"], stick=dump["stick"], bucket=dump["bucket"])
            if env["full"] > 0.5:
                problems.append(f"with the cab {off:+.2f} rad off the arm's line, bucket {bucket} does not empty")
                break
            env = rule.settle(env, **simulator.RAISED_POSE)
            env = rule.settle(env, bucket=curled)
            env["bed"] = 0.0  # the truck, if any, taken the load away
    return problems


def loading(rule):
    """The script at its opening pose, a truck that the user drives (row 3) standing by the
    excavator to be loaded."""
    env = rule.request(rule.fields())
    return rule.settle(env, drive=site.TRUCK_STOP) if rule.truck and rule.truck.mode == "drive" else env


def notices(world, rule, dump):
    """A refused move or a load with nowhere to go is told on the strip (the reason's choice),
    which goes back to the help after a few seconds of the world's time."""
    problems = []
    if not rule.notices:
        return problems
    start = rule.request(rule.fields())
    # The arm raised with the bucket curled: it swings clear of the truck's cab.
    raised = simulator.RAISED_POSE | simulator.CURL_POSE
    cases = [("ground", [raised, {"swing": math.pi}, {"boom": excavator.LIMITS["boom"][0]}]),
             ("pit", [{"stick": 0.5}, {"boom": excavator.LIMITS["boom"][0]}]),
             ("travel", [{"travel": excavator.LIMITS["travel"][1]}]),
             ("dump", [{"stick": 0.5}, {"boom": excavator.LIMITS["boom"][0]}, {"bucket": -1.7}, raised,
                       {"swing": math.pi}, {"bucket": 0.0}])]
    if rule.truck:
        over = {"swing": dump["swing"]}
        dig = [{"stick": 0.5}, {"boom": excavator.LIMITS["boom"][0]}, {"bucket": -1.7}, raised, over, {"bucket": 0.0},
               {"bucket": -1.7}, {"swing": 0.0}]
        cases += [("truck", [raised, over, {"boom": excavator.LIMITS["boom"][0], "stick": 0.7}]),
                  ("full", dig * 3 + dig[:-2]),
                  ("road", [raised, over, {"bucket": 0.0}, "go"])]
    for reason, steps in cases:
        env = start.copy()
        for step in steps:
            if step == "go":
                env = rule.script().run("go", env, env["clock"], env["clock"])
            else:
                env = rule.settle(env, **step)
        told = work.REASONS[int(env["say"]) - 1] if env["say"] > 0.5 else None
        if told != reason:
            problems.append(f"{world}: {' then '.join(map(str, steps))[:80]}... tells {told}, not {reason}")
        for _ in range(3):
            env = rule.request(env, work.NOTICE_TIME / 2)
        if env["say"] > 0.5 or env.get("strip") != 0:
            problems.append(f"{world}: the strip still tells {reason} long after")
    return problems


def simulators_in_sight():
    """Rows 2 and 4 at every named view: the machine at its opening pose, the truck, the heap
    and the trench's pegs inside the window and clear of the help strip; each notice shows
    within the help's band; at the opening view the arm keeps clear of the truck's cab."""
    problems = []
    for module in (slope, close):
        rule, world = module.rule(), module.__name__.split(".")[-1]
        strip = hud.strip_on_screen(module.HINTS, module.HELP_TOP, 600, 404)
        for reason, lines in module.NOTICES.items():
            band = hud.strip_on_screen(lines, module.HELP_TOP, 600, 404)
            if band[0] < strip[0] or band[2] > strip[2] or band[3] > strip[3]:
                problems.append(f"{world}: the notice '{reason}' reaches out of the help's band")
        things = {"the excavator": list(excavator.points(work.OPENING).values())}
        if rule.truck:
            (tx, ty, tz), t = rule.truck.place, truck_model
            things["the truck"] = [(tx + x, ty + y, tz + z) for x in (t.REAR, t.FRONT) for y in (0.3, t.CAB_TOP)
                                   for z in (-t.HALF_WIDTH, t.HALF_WIDTH)]
        else:
            hx, hz, radius = rule.dump
            things["the heap"] = [(hx + dx, 0.3, hz + dz) for dx, dz in ((radius, 0), (-radius, 0), (0, radius), (0, -radius))]
            x0, x1 = rule.pit.x0, rule.pit.x1
            things["the trench"] = [(x, slope.ground(x, rule.pit.z), rule.pit.z) for x in (x0, x1)]
        for eye, target, name in module.VIEWS:
            for thing, points in things.items():
                for point in points:
                    seen = geometry.project(eye, target, point, 600, 404, scenery.FIELD_OF_VIEW)
                    if not seen or not (0 <= seen[0] <= 600 and 0 <= seen[1] <= 404):
                        problems.append(f"{world}, view {scenery.latin(name)}: {thing} is out of the window")
                        break
                    if strip[0] - 4 <= seen[0] <= strip[2] + 4 and strip[1] - 4 <= seen[1] <= strip[3] + 4:
                        problems.append(f"{world}, view {scenery.latin(name)}: {thing} is under the help strip")
                        break
        if rule.truck:
            # The arm's line at the opening pose, from its foot to the teeth, and the cab's middle.
            eye, target = module.OPENING
            seen = lambda p: geometry.project(eye, target, p, 600, 404, scenery.FIELD_OF_VIEW)
            pts = excavator.points(work.OPENING)
            arm = [seen(pts[k]) for k in ("boom_pivot", "boom", "stick_pivot", "stick", "bucket_pivot", "bucket", "tip")]
            cab = seen([p + c for p, c in zip(rule.truck.place, ((truck_model.CAB + truck_model.FRONT) / 2,
                                                                  truck_model.CAB_TOP - 0.6, 0))])
            gap = min(point_segment_gap(cab, a, b) for a, b in zip(arm, arm[1:]))
            if gap < 30:
                problems.append(f"{world}: the arm passes {gap:.0f} px from the middle of the truck's cab")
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
        # Raised, with the bucket curled: it swings over the truck.
        env = rule.settle(rule.request(rule.fields()), **simulator.RAISED_POSE, **simulator.CURL_POSE)
        env = rule.settle(env, swing=swing)
        if abs(env["s"] - swing) > 1e-9:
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
            floor = rule.surface(x, z, env["pit"]) - (work.CUT if inside else 0)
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
    # The bucket held low on the truck's road, two metres ahead of its cab.
    cx, _, cz = rule.truck.place
    ahead = (cx + truck_model.FRONT + 2.0, cz)
    swing = math.atan2(-(ahead[1] - rule.place[2]), ahead[0] - rule.place[0])
    env = None
    for stick in (-0.4, -0.2, 0.0, 0.2, 0.4, 0.6):
        # Reached out and lowered in front of the machine, then swung round: the bucket passes
        # ahead of the truck's cab.
        asked = {"boom": 0.1, "stick": stick, "bucket": 0.0}
        env = rule.settle(rule.settle(rule.request(rule.fields()), **asked), swing=swing)
        held = all(abs(env[work.FIELD[j]] - v) < 1e-9 for j, v in (asked | {"swing": swing}).items())
        if held and min(abs(z - cz) for _, _, z in rule.points(env)) < truck_model.HALF_WIDTH \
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
    env = rule.settle(env, swing=0.0, boom=0.3)
    if rule.truck.mode == "trip" and env["free"] < 0.5:
        problems.append("the truck may not leave with the bucket swung away")
    # Swung over the truck (where row 3 parks it for loading) and lowered as far as it goes,
    # the bucket rests on the truck, not in it.
    env = loading(rule)
    for along in (truck_model.REAR + 0.5, -0.65):
        x, z = cx + env["d"] + along, cz
        swing = math.atan2(-(z - rule.place[2]), x - rule.place[0])
        over = rule.settle(rule.settle(dict(env), **simulator.RAISED_POSE, **simulator.CURL_POSE), swing=swing)
        over = rule.settle(over, bucket=0.0)
        while over["b"] > excavator.LIMITS["boom"][0] + 1e-9:
            before = over["b"]
            over = rule.request(over, boom=max(excavator.LIMITS["boom"][0], before - 0.01))
            if over["b"] == before:
                break
        inside = [p for p in drawn_bucket(rule, over) if in_truck(rule.truck, over, p[0], p[1] + SHAPE_DIP, p[2])]
        if abs(over["s"] - swing) > 1e-9 or inside or over["b"] <= excavator.LIMITS["boom"][0] + 1e-9:
            problems.append(f"lowered over the truck {along:.2f} m along it, the bucket stops with the boom "
                            f"at {over['b']:.2f}, {len(inside)} of its points in the truck")
    return problems


# One request each that would carry the bucket through the truck or what stands on the site if
# only where it ends were checked: (the world, what, the truck's drive, the pose the bucket
# starts at beside the obstacle and below its top, the request to the far side).
LOW = {"swing": 0.0, "boom": 0.3, "stick": 0.0, "bucket": 0.0}  # the opening pose: the teeth 1.5 m up
IN_BED = {"boom": 0.2, "stick": -0.75, "bucket": -1.7}  # curled, its pin 1.9 m up over the bed's near half
THROUGH = [(close, "the cab swung from the dig area round past the truck", 0.0, LOW, {"swing": 2.6}),
           (close, "the stick out from the bed across its far wall", 0.0, IN_BED | {"swing": 1.4}, {"stick": 0.4}),
           (site, "the cab swung from the dig area across the parked truck", 0.0, LOW, {"swing": 1.2}),
           (site, "the cab swung from the dig area round past the truck", site.TRUCK_STOP, LOW, {"swing": -2.6}),
           (site, "the stick out from the bed across its far wall", site.TRUCK_STOP, IN_BED | {"swing": -1.4},
            {"stick": 0.4})]
WAY_SAMPLES = 400  # poses looked at along a request's way
NEAR = 1.0  # metres of the bucket's travel from where it stops to where it would first strike


def checked_points(rule, pose):
    """The points of the bucket the rule checks, in the world, at `pose` (joint values by name)."""
    return [excavator.bucket_point(point, pose, rule.place) for point in work.BUCKET_POINTS]


def struck(rule, env, pose):
    """What the bucket's checked points are inside at `pose`: the truck's body or a box."""
    out = set()
    for x, y, z in checked_points(rule, pose):
        if rule.truck and in_truck(rule.truck, env, x, y, z):
            out.add("the truck")
        out |= {"a box" for b in rule.boxes if b.x0 < x < b.x1 and b.z0 < z < b.z1 and y < b.top}
    return out


def placed(rule, drive, pose):
    """The script with the machine standing at `pose` (and the truck at `drive`), as taken."""
    env = rule.request(rule.fields())
    if drive:
        env = rule.settle(env, drive=drive)
    for joint, value in pose.items():
        env |= {prefix + work.FIELD[joint]: value for prefix in ("", "c", "g")}
    return rule.request(env)


def way_checked():
    """A single request is followed along its way: one that would take the bucket through the
    truck or a box stops it on the near side, close to where it would first strike."""
    problems, shorts = [], []
    for world, what, drive, start, request in THROUGH:
        rule, name = world.rule(), world.__name__.split(".")[-1]
        env = placed(rule, drive, start)
        (joint, target), = request.items()
        way = [start | {joint: start[joint] + (target - start[joint]) * i / WAY_SAMPLES} for i in range(WAY_SAMPLES + 1)]
        hits = [i for i, pose in enumerate(way) if struck(rule, env, pose)]
        # The case must hold: the start taken, the end taken on its own, something in between.
        if env["ok"] < 0.5 or placed(rule, drive, way[-1])["ok"] < 0.5 or not hits:
            problems.append(f"{name}: {what}: not a way through something from two poses the rule takes")
            continue
        env = rule.settle(env, **request)
        reached = (env[work.FIELD[joint]] - start[joint]) / (target - start[joint]) * WAY_SAMPLES
        first = way[hits[0]]
        stop = start | {joint: env[work.FIELD[joint]]}
        short = max(math.dist(a, b) for a, b in zip(checked_points(rule, stop), checked_points(rule, first)))
        if reached >= hits[0]:
            problems.append(f"{name}: {what}: the {joint} goes to {env[work.FIELD[joint]]:.3f}, past where the "
                            f"bucket strikes {' and '.join(sorted(struck(rule, env, first)))} at {first[joint]:.3f}")
            continue
        shorts.append(short)
        if short > NEAR:
            problems.append(f"{name}: {what}: the {joint} stops at {env[work.FIELD[joint]]:.3f}, the bucket {short:.2f} m "
                            f"short of where it strikes at {first[joint]:.3f}")
    print(f"ways: {len(THROUGH)} requests across the trucks and the boxes; {len(shorts)} stop the bucket "
          f"{min(shorts, default=0):.2f} to {max(shorts, default=0):.2f} m short")
    return problems


# ---------------------------------------------------------------- row 1's fixed cycle


def moment(keys, t):
    return cycle.interpolate(keys, t)


def row1_state(t):
    """Everything row 1 shows at second t, as its interpolators give it."""
    pose = cycle.excavator_at(t)
    x, z, heading, wheels = moment([(k[0], k[1:]) for k in cycle.truck_keys()], t)
    return {"pose": pose, "truck": (x, z, heading), "wheels": wheels, "tip": moment(cycle.TIP_KEYS, t),
            "bed": moment(cycle.BED_LOAD_KEYS, t), "bucket": moment(cycle.BUCKET_LOAD_KEYS, t),
            "heap": moment(cycle.HEAP_KEYS, t), "spill": moment(cycle.SPILL_KEYS, t),
            "spill_at": moment(cycle.SPILL_AT_KEYS, t)}


def pit_shown(x, z, t, keys):
    """The pit's floor at (x, z) as the player shows it at second t: the keyed surfaces
    blended in time."""
    (x0, x1), (z0, z1) = cycle.PIT_PATCH
    if not (x0 <= x <= x1 and z0 <= z <= z1):
        return -cycle.bowl_depth(x, z)
    times = [k[0] for k in keys]
    i = max(0, min(len(keys) - 2, bisect.bisect_right(times, t) - 1))
    (t0, f0), (t1, f1) = keys[i], keys[i + 1]
    u = 0 if t1 == t0 else max(0.0, min(1.0, (t - t0) / (t1 - t0)))
    return (1 - u) * cycle.pit_surface(x, z, f0) + u * cycle.pit_surface(x, z, f1)


def digging(t):
    """The bite whose teeth are in the ground at second t, with its fronts once it is done."""
    for bite, channel in cycle.CYCLE.fronts.items():
        moving = [k[0] for k in channel.keys if k[1] < cycle.BITES[bite][1] + 0.5]
        if moving and moving[0] - 1.0 <= t <= moving[-1] + 0.2:
            return bite
    return None


def scooping(t):
    """Whether the heap is going down (the bucket in it) at second t."""
    keys = cycle.HEAP_KEYS
    return any(a[1][0] > b[1][0] and a[0] - 1.0 <= t <= b[0] + 0.2 for a, b in zip(keys, keys[1:]))


def in_truck_body(point, state):
    """Whether a point is in the parked or moving truck's body: its cab, its walls, under its
    bed's floor or in the earth heaped in the bed."""
    x, z, heading = state["truck"]
    c, s = math.cos(heading), math.sin(heading)
    dx, dz = point[0] - x, point[2] - z
    bx, bz = dx * c - dz * s, dx * s + dz * c
    if not (truck_model.REAR < bx < truck_model.FRONT and abs(bz) < truck_model.HALF_WIDTH):
        return False
    (x0, x1), (z0, z1) = truck_model.BED["x"], truck_model.BED["z"]
    if x0 < bx < x1 and z0 < bz < z1 and state["tip"] < 0.02:
        sx, sy, sz = state["bed"]
        along, height, across = truck_model.LOAD_SIZE
        middle = truck_model.BED_HINGE[0] + truck_model.LOAD_MIDDLE[0]
        r = ((bx - middle) / (along * sx)) ** 2 + (bz / (across * sz)) ** 2
        earth = truck_model.BED_HINGE[1] + truck_model.LOAD_MIDDLE[1] + height * sy * math.sqrt(max(0.0, 1 - r))
        return point[1] < earth
    return point[1] < (truck_model.CAB_TOP if bx > truck_model.CAB else truck_model.WALL_TOP)


def row1_bucket_clear():
    """The bucket as drawn, at every moment: above the ground, the pit and the heap except
    where it digs (in the bite's strip down to the floor it leaves, in the heap down to the
    ground), never in the truck; the teeth on the pit's floor all along each drag."""
    problems, keys = [], cycle.pit_keys()
    deepest = 0.0
    for i in range(SAMPLES * 2 + 1):
        t = cycle.PERIOD * i / (SAMPLES * 2)
        state = row1_state(t)
        bite, heap = digging(t), cycle.heap_height
        after = {b: cycle.BITES[b][2] - 1.0 for b in cycle.BITES} if bite else None
        points = [excavator.bucket_point(p, state["pose"]) for p in BUCKET_SHAPE]
        for n, (x, y, z) in enumerate(points):
            floor = pit_shown(x, z, t, keys)
            if bite and cycle.strip_of(bite, x, z):
                floor = cycle.pit_surface(x, z, after)
            if not scooping(t) and heap(x, z, state["heap"]) > 0:
                floor = max(floor, heap(x, z, state["heap"]))
            tolerance = TEETH_INTO_GROUND if n >= len(BUCKET_SHAPE) - 2 else SHAPE_DIP
            if y < floor - tolerance:
                problems.append(f"row 1, {t:5.2f} s: the bucket at ({x:.2f}, {y:.2f}, {z:.2f}) is "
                                f"{floor - y:.2f} m in the ground")
            if in_truck_body((x, y + SHAPE_DIP, z), state):
                problems.append(f"row 1, {t:5.2f} s: the bucket at ({x:.2f}, {y:.2f}, {z:.2f}) is in the truck")
        tip = excavator.bucket_point(excavator.BUCKET_TIP, state["pose"])
        deepest = min(deepest, tip[1])
        if bite and cycle.CYCLE.fronts[bite].keys[1][0] <= t <= cycle.CYCLE.fronts[bite].keys[-2][0]:
            # The teeth cut into the earth ahead of them (the floor is shown a third of the
            # cut at a time) but never float above it.
            gap = tip[1] - pit_shown(tip[0], tip[2], t, keys)
            if not -cycle.CUT - 0.03 <= gap <= 0.05:
                problems.append(f"row 1, {t:5.2f} s: digging, the teeth are {gap:+.2f} m off the pit's floor")
        if len(problems) > 30:
            break
    if deepest > -cycle.PIT_DEPTH:
        problems.append(f"row 1: the teeth never reach the pit's floor (lowest {deepest:.2f} m)")
    return problems


def truck_corners(state, tipped=True):
    """The truck's outline as drawn at `state`: its body's box and, tipped, its bed's far end."""
    x, z, heading = state["truck"]
    points = [(bx, by, bz) for bx in (truck_model.REAR, truck_model.FRONT) for by in (0.0, truck_model.CAB_TOP)
              for bz in (-truck_model.HALF_WIDTH, truck_model.HALF_WIDTH)]
    if tipped:
        hx, hy = truck_model.BED_HINGE
        c, s = math.cos(state["tip"]), math.sin(state["tip"])
        points += [(hx + 4.9 * c - 1.1 * s, hy + 4.9 * s + 1.1 * c, bz) for bz in (-1.2, 1.2)]
    return [cycle.world_truck_point((x, z), heading, p) for p in points]


def turned(rotation, v):
    """v turned by an SFRotation (axis, angle)."""
    x, y, z, a = rotation
    c, s = math.cos(a), math.sin(a)
    dot = x * v[0] + y * v[1] + z * v[2]
    cross = (y * v[2] - z * v[1], z * v[0] - x * v[2], x * v[1] - y * v[0])
    return [v[i] * c + cross[i] * s + (x, y, z)[i] * dot * (1 - c) for i in range(3)]


def views_look_where_told():
    """A viewpoint's orientation turns its -Z onto the way from its eye to its target and
    keeps its up upwards, whichever way that is (straight along +Z is a half turn)."""
    problems = []
    ways = [(0, -1, 3), (0, 0, 1), (0, 0, -1), (1, -0.2, 0), (-1, 0.5, 0), (0.3, -2, 0.01), (0, -2, 1)]
    for eye, target, name in work_cycle.VIEWS + [((0, 0, 0), way, str(way)) for way in ways]:
        rotation = geometry.orientation(eye, target)
        ahead = [t - e for e, t in zip(eye, target)]
        length = math.sqrt(sum(c * c for c in ahead))
        looks, up = turned(rotation, (0, 0, -1)), turned(rotation, (0, 1, 0))
        if max(abs(a / length - b) for a, b in zip(ahead, looks)) > 1e-6 or up[1] <= 0:
            problems.append(f"the view {scenery.latin(name)} looks along {[round(c, 2) for c in looks]}, "
                            f"not {[round(c / length, 2) for c in ahead]}")
    return problems


def row1_in_sight():
    """At every named view, at every moment, nothing that works is under the help band: the
    excavator, its bucket, the truck (tipped too), the heap, the pit, the falling earth."""
    problems = []
    left, top, right, bottom = hud.strip_on_screen(work_cycle.HINTS, work_cycle.HELP_TOP, 600, 404)
    for eye, target, name in work_cycle.VIEWS:
        # At the opening view the work stays above FreeWRL's tool bar too, the bottom eighth of
        # its window.
        covered = [(left, top, right, bottom)] + ([(0, 404 * 7 / 8, 600, 404)] if name == work_cycle.VIEWS[0][2] else [])
        hidden = {}
        for i in range(0, SAMPLES + 1, 4):
            t = cycle.PERIOD * i / SAMPLES
            state = row1_state(t)
            things = {"the excavator": list(excavator.points(state["pose"]).values()),
                      "the bucket": [excavator.bucket_point(p, state["pose"]) for p in BUCKET_SHAPE],
                      "the truck": truck_corners(state),
                      "the heap": [(cycle.HEAP[0], state["heap"][1], cycle.HEAP[1])],
                      "the pit": [(x, 0, z) for x, z in ((cycle.PIT_CENTRE[0] + 1.8, cycle.PIT_CENTRE[1]),
                                                          (cycle.PIT_CENTRE[0], cycle.PIT_CENTRE[1] + 1.8))]}
            if state["spill"][0] > 0.2:
                things["the falling earth"] = [state["spill_at"]]
            for thing, points in things.items():
                for point in points:
                    seen = geometry.project(eye, target, point, 600, 404, scenery.FIELD_OF_VIEW)
                    if seen and any(x0 - 4 <= seen[0] <= x1 + 4 and y0 - 4 <= seen[1] <= y1 + 4
                                    for x0, y0, x1, y1 in covered):
                        hidden.setdefault(thing, t)
        problems += [f"row 1, view {scenery.latin(name)}: {thing} goes under the help band or a player's bar "
                     f"({t:.1f} s)"
                     for thing, t in hidden.items()]
    return problems


def row1_earth():
    """Where the earth goes: each bucket falls from the bucket into the bed (inside its walls
    below their top) or onto the heap and lands there; the bed fills by a step a bucket,
    three before the truck leaves; the truck tips it at the dump place, where the bed empties,
    the earth pours out and a mound rises, and comes back empty."""
    problems = []
    spill, where = cycle.SPILL_KEYS, cycle.SPILL_AT_KEYS
    landings = []
    for (t0, s0), (t1, s1) in zip(spill, spill[1:]):
        if s0[0] > 0.2 and s1[0] < 0.2:  # a fall's end: where it landed
            landings.append((t0, moment(where, t0)))
    for i in range(SAMPLES * 2 + 1):
        t = cycle.PERIOD * i / (SAMPLES * 2)
        size, at = moment(spill, t), moment(where, t)
        if size[0] < 0.2:
            continue
        state = row1_state(t)
        x, z, heading = state["truck"]
        c, s = math.cos(heading), math.sin(heading)
        # The falling clod's reach (its lumps reach 0.5 of its scale from its middle).
        for dx in (-0.5 * size[0], 0.5 * size[0]):
            for dz in (-0.5 * size[2], 0.5 * size[2]):
                px, py, pz = at[0] + dx, at[1] - 0.5 * size[1], at[2] + dz
                bx, bz = (px - x) * c - (pz - z) * s, (px - x) * s + (pz - z) * c
                over_truck = truck_model.REAR < bx < truck_model.FRONT and abs(bz) < truck_model.HALF_WIDTH
                (x0, x1), (z0, z1) = truck_model.BED["x"], truck_model.BED["z"]
                inside = x0 < bx < x1 and z0 < bz < z1
                if over_truck and not inside and py < truck_model.WALL_TOP:
                    problems.append(f"row 1, {t:5.2f} s: falling earth at ({px:.2f}, {py:.2f}, {pz:.2f}) "
                                    "passes through the truck's wall")
    bed = cycle.BED_LOAD_KEYS
    steps = [(t1, v1) for (t0, v0), (t1, v1) in zip(bed, bed[1:]) if v1[1] > v0[1] + 0.05]
    loaded = [t for t, _ in steps if t < cycle.TRUCK_LEAVES]
    if len(loaded) < 3:
        problems.append(f"row 1: the bed fills in {len(loaded)} steps before the truck leaves")
    for t, value in steps:
        landed = [p for lt, p in landings if abs(lt - t) < 0.6]
        state = row1_state(t)
        if not landed or not in_truck_body((landed[0][0], landed[0][1] - 0.3, landed[0][2]), state):
            problems.append(f"row 1, {t:.2f} s: the bed fills with no earth landing in it")
        if any(abs(t - other) < 3.0 for other, _ in steps if other != t):
            problems.append(f"row 1, {t:.2f} s: the bed's steps come too close to see one by one")
    for lt, p in landings:
        state = row1_state(lt)
        in_bed = in_truck_body((p[0], p[1] - 0.3, p[2]), state)
        on_heap = abs(p[1] - cycle.heap_height(p[0], p[2], moment(cycle.HEAP_KEYS, lt + 0.5))) < 0.35
        if not (in_bed or on_heap):
            problems.append(f"row 1, {lt:.2f} s: earth lands at ({p[0]:.2f}, {p[1]:.2f}, {p[2]:.2f}), "
                            "neither in the bed nor on the heap")
    # The dump: the bed empties only while tipped, standing at the dump place, past the road.
    emptied = [(t + u) / 2 for (t, v), (u, w) in zip(bed, bed[1:]) if w[1] < v[1] - 0.05]
    for t in emptied:
        state = row1_state(t)
        if state["tip"] < 0.4 or state["truck"][0] > cycle.LOOP_WEST - 3.0 or moment(cycle.POUR_KEYS, t)[0] < 0.2:
            problems.append(f"row 1, {t:.2f} s: the bed empties with its bed at {state['tip']:.2f} rad, "
                            f"the truck at x {state['truck'][0]:.1f} (the road ends at {cycle.LOOP_WEST:.1f}), "
                            "nothing pouring out")
    # The mound it leaves lies off the road, beside the mounds tipped there before, clear of
    # the truck's tail.
    mound = (cycle.POUR_AT[0] - cycle.MOUND_BEHIND, cycle.POUR_AT[2])
    beside = min(math.hypot(mound[0] - x, mound[1] - z) for (x, z), _, _ in cycle.OLD_MOUNDS)
    tail = cycle.LOOP_WEST - cycle.SPUR + truck_model.REAR
    if not emptied or max(v[1] for t, v in cycle.MOUND_KEYS) < 0.9 or beside > 6.0 \
            or mound[0] > cycle.LOOP_WEST - cycle.SPUR - 1.0 or mound[0] + cycle.MOUND_SIZE[0] > tail - 0.1:
        problems.append(f"row 1: the truck does not tip its load onto the dump place behind it (the mound at "
                        f"{mound[0]:.1f}, {mound[1]:.1f}, {beside:.1f} m from the others, the tail at {tail:.1f})")
    back = row1_state(cycle.TRUCK_BACK)
    if back["bed"][1] > 0.05 or back["tip"] > 0.01:
        problems.append(f"row 1: the truck comes back with its bed at {back['tip']:.2f} rad, load {back['bed'][1]:.2f}")
    return problems


def row1_busy():
    """The excavator works while the truck is away: it digs and never stands still long."""
    problems = []
    still, longest, last = 0.0, 0.0, None
    step = 0.05
    t = cycle.TRUCK_LEAVES
    while t < cycle.TRUCK_BACK:
        pose = cycle.interpolate(cycle.EXCAVATOR_KEYS, t)
        if last and max(abs(a - b) for a, b in zip(pose, last)) < 0.0005:
            still += step
            longest = max(longest, still)
        else:
            still = 0.0
        last, t = pose, t + step
    if longest > 6.0:
        problems.append(f"row 1: the excavator stands still {longest:.1f} s while the truck is away")
    fills = [t1 for (t0, v0), (t1, v1) in zip(cycle.BUCKET_LOAD_KEYS, cycle.BUCKET_LOAD_KEYS[1:])
             if v1[0] > 0.99 > v0[0] and cycle.TRUCK_LEAVES < t1 < cycle.TRUCK_BACK]
    if len(fills) < 2:
        problems.append(f"row 1: the excavator fills its bucket {len(fills)} times while the truck is away")
    # The pit deepens a step a bite: its floor is lower at the cycle's end than at its start.
    keys = cycle.pit_keys()
    lowest = [min(cycle.pit_surface(x / 4, z / 4, fronts) for x in range(16, 34) for z in range(-10, 8))
              for _, fronts in keys]
    if lowest[-1] > lowest[0] - 0.15 or any(b > a + 1e-9 for a, b in zip(lowest, lowest[1:])):
        problems.append(f"row 1: the pit's floor goes from {lowest[0]:.2f} to {lowest[-1]:.2f} m")
    # The floor moves only inside the piece the world moves: at its edge, where it meets the
    # still one, it stays put (else a crack would open between them).
    (x0, x1), (z0, z1) = cycle.DUG_PATCH
    edge = [(x0 + (x1 - x0) * k / 40, z) for k in range(41) for z in (z0, z1)]
    edge += [(x, z0 + (z1 - z0) * k / 40) for k in range(41) for x in (x0, x1)]
    moved = max(abs(cycle.pit_surface(x, z, fronts) - cycle.pit_surface(x, z, keys[0][1]))
                for x, z in edge for _, fronts in keys)
    if moved > 0.005:
        problems.append(f"row 1: the pit's floor moves {moved:.2f} m at the edge of the piece that moves")
    return problems


def row1_truck():
    """The truck: at site speed, forwards but where it backs onto the dump place, its wheels
    rolling the ground it covers, back where it started with the spokes as they were; its
    body clear of the excavator, the heap and the pit on the way."""
    problems, keys = [], cycle.truck_keys()
    fastest = 0.0
    for a, b in zip(keys, keys[1:]):
        dt, dx, dz = b[0] - a[0], b[1] - a[1], b[2] - a[2]
        run = math.hypot(dx, dz)
        if dt <= 0 or run < 1e-6:
            continue
        heading = (a[3] + b[3]) / 2
        ahead = dx * math.cos(heading) - dz * math.sin(heading)
        backing = b[1] < cycle.LOOP_WEST + 0.01 and a[1] < cycle.LOOP_WEST + 0.01 and ahead < 0
        if abs(ahead) < 0.9 * run or (ahead < 0 and not backing):
            problems.append(f"row 1, {a[0]:.1f} s: the truck moves sideways or backwards")
        speed = run / dt
        fastest = max(fastest, speed)
        if backing and speed > 2.0:
            problems.append(f"row 1, {a[0]:.1f} s: the truck backs at {speed * 3.6:.0f} km/h")
        turn = b[4] - a[4]
        if abs(abs(turn) * truck_model.WHEEL_RADIUS - run) > 0.02 * run or abs(turn) >= math.pi \
                or (turn < 0) != (ahead > 0):
            problems.append(f"row 1, {a[0]:.1f} s: the wheels turn {turn:.2f} rad for {run:.2f} m")
    if fastest > cycle.SITE_LIMIT:
        problems.append(f"row 1: the truck reaches {fastest * 3.6:.0f} km/h")
    first, last = keys[0], keys[-1]
    if math.hypot(last[1] - first[1], last[2] - first[2]) > 0.01 or abs(math.sin((last[4] - first[4]) / 1)) > 1e-6 \
            or abs(math.sin(last[3] - first[3])) > 1e-6:
        problems.append("row 1: the truck does not come back to where it started, as it stood")
    if any(math.hypot(k[1] - first[1], k[2] - first[2]) > 0.01 for k in keys if k[0] < cycle.TRUCK_LEAVES):
        problems.append("row 1: the truck moves while it is loaded")
    for i in range(SAMPLES + 1):
        t = cycle.PERIOD * i / SAMPLES
        state = row1_state(t)
        corners = truck_corners(state, tipped=False)
        body = [(corners[k][0], corners[k][2]) for k in (0, 1, 5, 4)]  # its foot, round the outline
        heap = rectangle(cycle.HEAP[0], cycle.HEAP[1], state["heap"][0], state["heap"][0])
        (px0, px1), (pz0, pz1) = cycle.DUG_PATCH
        for what, area in (("the heap", heap), ("the pit", [(px0, pz0), (px1, pz0), (px1, pz1), (px0, pz1)]),
                           ("the excavator", rectangle(0, 0, 3.0, 3.0))):
            if overlap(body, area):
                problems.append(f"row 1, {t:.1f} s: the truck runs into {what}")
                break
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

CRANE_RATES = {row[0].lower(): row[3] for row in site.AXES if row[6] == "Lift"}  # the buttons' rates a second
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
        check(math.hypot(x - site.MARK[0], z - site.MARK[1]) < 1e-3 and abs(y - site.ROOF_TOP - slab_high / 2) < 0.01,
              f"the slab lies at ({x:.2f}, {y:.2f}, {z:.2f}), not on the mark")
        check(abs(env["laidTurn"][3] - site.slew_over(*site.MARK)) < 1e-3, "the laid slab is not square in the mark")
    # Lowered onto the roof just beyond the tolerance, the slab stays on the hook.
    env = dict(hooked)
    mark_slew, mark_reach = over(*site.MARK)
    for axis, target in (("hook", highest), ("slew", mark_slew), ("trolley", mark_reach + crane.TOLERANCE * 1.6),
                         ("hook", lowest)):
        drive(axis, target)
    check(env["held"] == 1 and env["laid"] == 0, "the slab lowered onto the roof off the mark was laid")
    env = dict(hooked)
    for axis, target in (("hook", highest), ("slew", mark_slew), ("trolley", mark_reach), ("hook", lowest)):
        drive(axis, target)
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


def site_in_sight():
    """Row 3 at each named view: the red truck (where it starts and where it is loaded), the
    building and the mark are in the window and clear of the help strip and the panels."""
    problems = []
    covers = site.overlays_on_screen(600, 404)
    for eye, target, name in site.VIEWS:
        for thing, (left, top, right, bottom) in site.work_on_screen(eye, target, 600, 404).items():
            if left < 0 or top < 0 or right > 600 or bottom > 404:
                problems.append(f"row 3, view {scenery.latin(name)}: {thing} is not all in the window")
            for cover, (x0, y0, x1, y1) in covers.items():
                if left < x1 and x0 < right and top < y1 and y0 < bottom:
                    problems.append(f"row 3, view {scenery.latin(name)}: {scenery.latin(cover)} covers {thing}")
    return problems


def press_and_hold(lift, env, axis_row, plus, seconds, frames, fields=crane.FIELD):
    """A crane button (or, with the work script's `fields`, an excavator's) held for `seconds`
    (`plus`: the button that adds) with the player drawing at `frames` (the times of its
    frames from the press, a list), its script and the crane's (or the excavator's) run in
    Python as the players run them, events passed as the routes pass them, then the frames
    until the owner has got where it was asked. Returns the notices shown, in turn."""
    name, limits, start, rate, adds, takes, owner, notes = axis_row
    axis = name.lower()
    hold, _ = hud.hold_control(name, limits, env[fields[axis]], rate, adds, takes, lift.script(), notes,
                               Node("Switch", whichChoice=-1))
    mine, shown = hold.start(), []

    def deliver(script_env):
        if "note" in script_env:
            shown.append(script_env.pop("note"))
        if "want" in mine:
            lift.script().run(axis, env, mine.pop("want"))

    def frame(time):
        hold.run("tick", mine, time, time)
        deliver(mine)
        lift.script().run("tick", env, time, time)
        deliver(env)
        if f"{axis}At" in env:
            hold.run("moved", mine, env.pop(f"{axis}At"), time)

    event = "plus" if plus else "minus"
    start_time = 10.0
    frame(start_time - 0.01)
    hold.run(event, mine, True, start_time)
    for t in frames:
        if t < seconds:
            frame(start_time + t)
    hold.run(event, mine, False, start_time + seconds)
    deliver(mine)
    frame(start_time + seconds + 0.01)
    frame(start_time + seconds + 0.02)
    # The work script walks a long request a segment a frame.
    for k in range(3, 2000):
        if env.get("fresh", 1) > 0.5 and all(abs(env["c" + f] - env[f]) < 1e-9 for f in fields.values()):
            break
        frame(start_time + seconds + 0.01 * k)
    return shown


def hold_rates():
    """The frames a player draws while a button is held (their times from the press), by
    name: 2, 7 and 60 frames a second, and frames at random."""
    rnd = random.Random(5)
    jitter = []
    t = 0.0
    while t < 12:
        t += rnd.uniform(0.01, 0.6)
        jitter.append(t)
    return {"2 fps": [k / 2 for k in range(1, 30)], "7 fps": [k / 7 for k in range(1, 100)],
            "60 fps": [k / 60 for k in range(1, 800)], "uneven frames": jitter}


def excavator_held():
    """Row 3's excavator buttons: a hold moves the joint as far at any frame rate, however many
    frames the work script takes to walk what a slow frame asks at once, and where the site
    stops it, it stops where the same hold stops it at 60 frames a second."""
    problems = []
    rule = site.rule()
    axes = {row[0]: row for row in site.AXES}
    rates = hold_rates()
    low = loading(rule)
    raised = rule.settle(dict(low), **simulator.RAISED_POSE, **simulator.CURL_POSE)
    # (what, the pose, the button's axis, the adding button or the other, seconds, where the
    # joint must end, or None: stopped short, the same at every frame rate)
    cases = [("the raised arm swung left", raised, "Swing", True, 2.0, 1.0),
             ("the raised arm swung right over the truck", raised, "Swing", False, 4.0, -2.0),
             ("the low bucket swung left into the parked truck", low, "Swing", True, 2.0, None),
             ("the boom lowered to the ground", low, "Boom", False, 4.0, None)]
    for what, pose, name, plus, seconds, expect in cases:
        field = work.FIELD[name.lower()]
        ends = {}
        for label, frames in rates.items():
            env = dict(pose)
            press_and_hold(rule, env, axes[name], plus, seconds, frames, work.FIELD)
            ends[label] = env[field]
        for label, end in ends.items():
            if expect is not None and abs(end - expect) > 1e-6:
                problems.append(f"excavator's buttons: {what} at {label}: the {name.lower()} ends at {end:.3f}, "
                                f"not {expect:.3f}")
            if expect is None and (abs(end - pose[field]) < 0.05 or abs(end - ends["60 fps"]) > 0.01):
                problems.append(f"excavator's buttons: {what} at {label}: the {name.lower()} ends at {end:.3f} "
                                f"from {pose[field]:.3f}, at 60 fps at {ends['60 fps']:.3f}")
    print(f"excavator's buttons: {len(cases)} holds at {len(rates)} frame rates")
    return problems


def held_buttons():
    """A held crane button moves the crane as far for the same hold whatever the frame rate
    (2, 7 and 60 frames a second, and frames at random), to the same place where the site
    stops it, and the notice says why: a table of holds from poses of the job."""
    problems = []
    lift = site.crane_rule()
    axes = {row[0]: row for row in site.AXES}
    opening = lift.fields()

    def at(pose, **axes):
        """The pose with the crane standing at the axes' values (asked there too)."""
        return pose | {f: v for axis, v in axes.items() for f in (crane.FIELD[axis], "c" + crane.FIELD[axis])}
    stack = (site.STACK[1][0], site.STACK[1][2])
    hooked = at(opening | {"held": 1.0, "stacked": 0.0}, slew=site.slew_over(*stack), hook=2.0,
                trolley=math.hypot(stack[0] - site.CRANE_AT[0], stack[1] - site.CRANE_AT[2]))
    low_by_roof = at(hooked, slew=0.3, trolley=14.2, hook=8.6)  # a slab 2 m up, east of the building
    over_roof = at(hooked, slew=0.66, trolley=13.0)
    over_ground = at(opening, slew=0.3, trolley=17.0)
    notes = site.NOTES
    # (what, the pose, the button's axis, the adding button or the other, seconds, where the
    # crane must end: axis -> value or None (stopped short, the same at every frame rate),
    # the notice last shown or None)
    cases = [("trolley out, free", opening, "Trolley", True, 2.5, {"trolley": 17.0}, None),
             ("trolley out to its end", opening, "Trolley", True, 5.0, {"trolley": site.CRANE_TROLLEY[1]},
              "Тележка: конец хода."),
             ("slew left, free", opening, "Slew", True, 1.7, {"slew": site.CRANE_START["slew"] + CRANE_RATES["slew"] * 1.7}, None),
             ("hook down to the ground", over_ground, "Hook", True, 9.0, {"hook": site.CRANE_DROP[1]}, "Крюк: конец хода."),
             ("the slab lowered to the ground", at(over_ground, hook=2.0) | {"held": 1.0, "stacked": 0.0}, "Hook", True,
              9.0, {"hook": None}, crane.GROUND),
             ("hook down over the excavator's reach", opening, "Hook", True, 6.0, {"hook": None},
              "Кран: мешает экскаватор."),
             ("hook up to its end", opening, "Hook", False, 3.0, {"hook": site.CRANE_DROP[0]}, "Крюк: конец хода."),
             ("a low slab slewed at the building", low_by_roof, "Slew", True, 3.0, {"slew": None},
              "Кран: мешает здание."),
             ("a low slab run in at the building", at(low_by_roof, slew=0.45, trolley=15.5), "Trolley", False, 3.0, {"trolley": None},
              "Кран: мешает здание."),
             ("the slab lowered onto the roof off the mark", over_roof, "Hook", True, 4.0, {"hook": None}, crane.OFF_MARK)]
    rates = hold_rates()
    for what, pose, name, plus, seconds, expect, note in cases:
        ends = {}
        for label, frames in rates.items():
            env = dict(pose)
            shown = press_and_hold(lift, env, axes[name], plus, seconds, frames)
            ends[label] = {axis: env[crane.FIELD[axis]] for axis in crane_model.AXES}
            for axis, value in expect.items():
                if value is not None and abs(env[crane.FIELD[axis]] - value) > 1e-6:
                    problems.append(f"held buttons: {what} at {label}: the {axis} ends at "
                                    f"{env[crane.FIELD[axis]]:.3f}, not {value:.3f}")
                if value is None and abs(env[crane.FIELD[axis]] - pose[crane.FIELD[axis]]) < 0.05:
                    problems.append(f"held buttons: {what} at {label}: the {axis} did not move")
            last = shown[-1] if shown else -1
            if (notes[last] if last >= 0 else None) != note:
                problems.append(f"held buttons: {what} at {label}: the notice says "
                                f"{notes[last] if last >= 0 else 'nothing'!r}, not {note!r}")
        first = ends["60 fps"]
        for label, end in ends.items():
            x0 = crane_model.over_ground(site.CRANE_AT, first["slew"], first["trolley"])
            x1 = crane_model.over_ground(site.CRANE_AT, end["slew"], end["trolley"])
            gap = max(math.dist(x0, x1), abs(first["hook"] - end["hook"]))
            if gap > 0.05:
                problems.append(f"held buttons: {what}: the hook ends {gap:.2f} m from where it ends at 60 fps "
                                f"when the player draws at {label}")
    # The task robots' job (site.task(): each button held as long as the row says) at each
    # frame rate: the slab hooked, then laid, and the notice saying so.
    buttons = {button: (row, button == row[4]) for row in site.AXES for button in row[4:6]}
    for label, frames in rates.items():
        env, said = lift.fields(), []
        for step in site.task(600, 404)["task"]:
            row, plus = buttons[step["button"]]
            shown = press_and_hold(lift, env, row, plus, step["hold"], frames)
            if "notice" in step and (shown[-1:] or [-1])[-1] != step["notice"]:
                said.append(f"after {step['button']} the notice is {(shown[-1:] or [-1])[-1]}, not {step['notice']}")
        x, _, z = env.get("laidAt", (math.nan,) * 3)
        if env["laid"] != 1 or not math.hypot(x - site.MARK[0], z - site.MARK[1]) < crane.TOLERANCE:
            said.append(f"the slab is not laid on the mark (laid {env['laid']}, at {x:.2f}, {z:.2f})")
        problems += [f"held buttons: the task robots' job at {label}: {s}" for s in said]
    print(f"held buttons: {len(cases)} holds and the task robots' job at {len(rates)} frame rates")
    return problems


def main():
    problems = simulators_work()
    problems += way_checked()
    problems += rams_hold_together()
    problems += crane_work()
    problems += held_buttons()
    problems += excavator_held()
    problems += site_in_sight()
    problems += row1_bucket_clear() + row1_earth() + row1_busy() + row1_truck() + row1_in_sight()
    problems += views_look_where_told()
    problems += simulators_in_sight()
    steps = sum(1 for (_, a), (_, b) in zip(cycle.BED_LOAD_KEYS, cycle.BED_LOAD_KEYS[1:]) if b[1] > a[1] + 0.05)
    print(f"row 1: a {cycle.PERIOD} s cycle; {steps} buckets a load; the truck away "
          f"{cycle.TRUCK_LEAVES:.1f}-{cycle.TRUCK_BACK:.1f} s, tipping at x {cycle.LOOP_WEST - cycle.SPUR:.1f}")
    for line in problems[:20]:
        print(line)
    if len(problems) > 20:
        print(f"... {len(problems) - 20} more")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
