"""What the three simulators share: the excavator at its opening pose, the dig area drawn at
each stage of its depth, the help's first lines, and the rows of the players' tests that drag
the machine's parts or send the work steps."""
import math

from geometry import project, segments_apart
from hud import strip_on_screen
from model import excavator
from protos.excavator import EXCAVATOR
from rules import work
from scenery import FIELD_OF_VIEW, PATCH_LIFT, point_colours, terrain
from vrml.nodes import Node

EXCAVATOR_HINTS = ["Тяните мышью: кабину — поворот,",
                   "стрелу, рукоять, ковш — вверх или вниз,",
                   "гусеницы — ход вперед или назад."]
FRESH_EARTH = (0.34, 0.22, 0.13)  # freshly turned, darker earth in the dig area
DEEP_SHADE = 0.45  # how much darker the earth is at the pit's full depth
# Requests that do a simulator's work, each a move a user could make with the mouse: the stick
# out, the boom down as far as it goes (the teeth stop on the ground), the bucket curled all the
# way, the arm raised clear, swung over the bed (or the heap) with the bucket curled (open or
# level, it would meet the truck's cab on the way), the bucket opened, the arm raised and the
# bucket curled again to swing back. The kinematics test drives the work script through them;
# the X_ITE check sends them to the player's script and holds its answers to the Python run of
# the same rule.
REACH_POSE = {"stick": 0.5, "bucket": -0.2}
BITE_POSE = {"boom": excavator.LIMITS["boom"][0]}
CURL_POSE = {"bucket": excavator.LIMITS["bucket"][0]}
RAISED_POSE = {"boom": 0.5, "stick": -0.1}


def digger(**fields):
    """The Excavator `Digger` at its opening pose, its sensors' offsets to match."""
    pose = {}
    for joint, value in work.OPENING.items():
        if value and joint != "travel":
            pose |= {joint: (0, 1, 0, value), f"{joint}Offset": value}
    return EXCAVATOR(DEF="Digger", **pose, **fields)


def pit_stages(rule, patch, spacing, earth):
    """The Switch `PitStages` of the dig area drawn at each stage of its depth (the surface of
    the work rule), on a patch ((x0, x1), (z0, z1)) laid on lines of the coarse terrain, in the
    ground's colour `earth`, freshly dug earth darker, and darker still the deeper it is dug:
    the pit shows deepening from any side, whatever the light."""
    (x0, x1), (z0, z1) = patch
    size, origin = (x1 - x0, z1 - z0), (x0, z0)

    def colour(level):
        def at(x, z):
            if not rule.pit.inside(x, z):
                return earth
            return dug_colour((rule.ground(x, z) - rule.surface(x, z, level)) / rule.pit.depth)
        return at
    stages = []
    for stage in range(work.STAGES + 1):
        level = stage / work.STAGES
        colours = point_colours(*size, spacing, origin, colour(level))
        stages.append(terrain(*size, spacing, lambda x, z, rnd, level=level: rule.surface(x, z, level),
                              earth, origin, 6, colours=colours, lift=PATCH_LIFT))
    return Node("Switch", DEF="PitStages", whichChoice=0, choice=stages)


def dug_colour(dug):
    """Freshly turned earth from `dug` (0 to 1) of the pit's depth down."""
    return tuple(c * (1 - DEEP_SHADE * dug) for c in FRESH_EARTH)


def drags(world, opening, boom_down=False):
    """The rows that drag the cab sideways, the tracks back along the machine (away from the
    window's corners), and the arm's parts round their pivots the way that raises them, from
    the world's opening view (eye, target); `boom_down`: the boom down too (a view3dscene once
    turned the boom one way only)."""
    def rows(width, height):
        seen = {k: project(*opening, v, width, height, FIELD_OF_VIEW)
                for k, v in excavator.points(work.OPENING).items()}
        out = []
        for part in ("cab", "boom", "stick", "bucket", "track"):
            if f"{part}_pivot" in seen:
                pivot = seen[f"{part}_pivot"]
                rx, ry = seen[part][0] - pivot[0], seen[part][1] - pivot[1]
                length = math.hypot(rx, ry)
                drag = [round(60 * ry / length), round(-60 * rx / length)]
            else:
                drag = [90, 0] if part == "cab" else [-80, 0]
            out.append({"world": world, "control": part, "press": seen[part], "drag": drag, "watch": seen[part]})
            if part == "boom" and boom_down:
                out.append({"world": world, "control": "boom down", "press": seen[part],
                            "drag": [-d for d in drag], "watch": seen[part]})
        return out
    return rows


def work_cycle(dump, before=(), buckets=2):
    """Buckets dug and emptied: reach, bite, curl, raise, swing over the dump and open, raise,
    curl and swing back."""
    one = [REACH_POSE, BITE_POSE, CURL_POSE, RAISED_POSE, {"swing": dump["swing"]}, dump, RAISED_POSE, CURL_POSE,
           {"swing": 0.0}]
    return [*before, *one * buckets][:-3]


def work_row(world, rule, steps):
    """The work for the X_ITE check to send to the world's script (no pointer), with what the
    script must answer after each step, from the same rule run in Python: the bucket's load,
    the bed's (or heap's) load, the pit's stage."""
    env, answers = rule.request(rule.fields()), []
    for step in steps:
        env = rule.settle(env, **step)
        answers.append([env["full"], env["bed"], env["stage"]])
    return {"world": world, "control": "work", "steps": steps, "expect": answers}


# The task robot's parts: where a press on each takes hold (its frame, a point on the centre
# plane of its side plate, that plate's half thickness) and how far one drag turns the cab.
# The boom is held at its bend, where it is broadest and farthest from its pin; the bucket low
# on its side plate, away from its pin.
GRIPS = {"boom": ("boom", (2.3, 2.1), excavator.BOOM_HALF_WIDTH),
         "stick": ("stick", excavator.PARTS["stick"][1], excavator.STICK_HALF_WIDTH),
         "bucket": ("bucket", (0.0, -0.8), excavator.BUCKET_HALF_WIDTH)}
SWING_STEP = 1.6
# How far inside a roof's edges the cab is held: half a pixel past an edge a press takes hold
# of the wall below, and the players turn the cab as a wheel in the plane of the point held, so
# the same drag then turns it by another angle.
ROOF_MARGIN = 0.2
SIGHT_MARGIN = 0.15  # metres the line of sight to a roof point held keeps clear of the arm


def grip_drag(opening, part, pose, target, width, height):
    """Where a press takes hold of a part of the machine at `pose` (a joint's name, or 'cab',
    which turns the swing) and where the pointer must go for its joint to get to `target`:
    pixels of a width x height view from `opening` (eye, target). The point held stays under
    the pointer: every sensor turns its joint like a wheel. The boom, stick and bucket are held
    on the side facing the eye; the cab at the roof point that goes farthest on the screen in the
    turn (one of at most SWING_STEP) and that the arm hides neither before nor after, or at least
    not before."""
    def seen(point):
        return [round(c) for c in project(*opening, point, width, height, FIELD_OF_VIEW)]
    eye = opening[0]
    if part == "cab":
        best = None
        for roof, (x0, x1, z0, z1, y) in enumerate(excavator.ROOFS):
            x0, x1, z0, z1 = x0 + ROOF_MARGIN, x1 - ROOF_MARGIN, z0 + ROOF_MARGIN, z1 - ROOF_MARGIN
            poses = [pose | {"swing": a} for a in (pose["swing"], target)]
            blockers = [excavator.sight_blockers(p, roof) for p in poses]
            for i in range(5):
                for k in range(5):
                    point = (x0 + (x1 - x0) * i / 4, y, z0 + (z1 - z0) * k / 4)
                    ends = [excavator.part_point("upper", point, p) for p in poses]
                    shown = [in_sight(eye, end, seen_by) for end, seen_by in zip(ends, blockers)]
                    # The farther the point held goes on the screen, the finer a pixel turns it.
                    score = (*shown, math.dist(*[project(*opening, end, width, height, FIELD_OF_VIEW) for end in ends]))
                    if best is None or score > best[0]:
                        best = (score, ends)
        return seen(best[1][0]), seen(best[1][1])
    frame, point, half = GRIPS[part]
    # The point on the side of the part that faces the eye.
    sides = [excavator.part_point(frame, (*point[:2], z), pose) for z in (-half, half)]
    held = (*point[:2], half if math.dist(sides[1], eye) < math.dist(sides[0], eye) else -half)
    return (seen(excavator.part_point(frame, held, pose)),
            seen(excavator.part_point(frame, held, pose | {part: target})))


def work_task(world, rule, opening, dump_swing, buckets, strip, looks, truck=None):
    """The task robot's row: the whole job done from the opening view by drags on the machine
    (and a click on the truck), each a press where a part shows and a drag to where the point
    held would be when the joint got where it is asked (the sensors keep the point under the
    pointer); what the work script must answer after each (bucket full, the bed's or heap's
    load, the pit's stage), from the same rule run in Python; and the pixels where the earth
    must show at the end (the bed or heap, the pit), with where they were before.

    strip: the help's lines and top (no press lands on it); looks: (what, point) where the
    picture must have changed once the job is done (the earth in the bed or on the heap, the
    deeper pit), at the same pose of the machine as it opened; truck: the truck's place and its
    cab's middle in its frame (a click there sends it off). Every press and drag stays clear
    of the window's edges, of the strip and of the bottom eighth (FreeWRL's tool bar)."""
    def rows(width, height):
        seen = lambda point: [round(c) for c in project(*opening, point, width, height, FIELD_OF_VIEW)]
        env = rule.request(rule.fields())
        actions = []

        def pose():
            return {j: env[work.FIELD[j]] for j in excavator.JOINTS}

        left, top, right, bottom = strip_on_screen(*strip, width, height)

        def inside(pixel):
            return (pixel and 8 <= pixel[0] <= width - 8 and 8 <= pixel[1] <= height * 7 / 8 - 4
                    and not (left - 4 <= pixel[0] <= right + 4 and top - 4 <= pixel[1] <= bottom + 4))

        def record(part, press, to):
            actions.append({"part": part, "press": press, "to": to,
                            "expect": [env["full"], round(env["bed"], 4), env["stage"]],
                            "pose": {j: round(v, 4) for j, v in pose().items()}})

        def turn(joint, target):
            nonlocal env
            press, to = grip_drag(opening, joint, pose(), target, width, height)
            if not inside(press) or not inside(to):
                raise ValueError(f"{world}: the drag of the {joint} to {target:.2f} leaves the window: {press} to {to}")
            env = rule.settle(env, **{joint: target})
            record(joint, press, to)

        def swing(target):
            nonlocal env
            while abs(target - env["s"]) > 1e-6:
                start = env["s"]
                step = max(-SWING_STEP, min(SWING_STEP, target - start))
                press, to = grip_drag(opening, "cab", pose(), start + step, width, height)
                if not inside(press) or not inside(to):
                    raise ValueError(f"{world}: the cab's turn to {start + step:.2f} leaves the window: {press} to {to}")
                env = rule.settle(env, swing=start + step)
                record("cab", press, to)

        # Each bucket: the boom down until the teeth touch, the bucket curled all the way, the
        # boom up, the cab round over the dump, the bucket opened and curled in again (open or
        # level, it sweeps through the truck's cab on the way back), the cab back, the bucket
        # opened for the next bite.
        # The stick in a little: the bucket then hangs over the bed when swung round.
        turn("stick", RAISED_POSE["stick"])
        for n in range(buckets):
            if n:
                turn("bucket", work.OPENING["bucket"])
            turn("boom", excavator.LIMITS["boom"][0])
            turn("bucket", excavator.LIMITS["bucket"][0])
            turn("boom", RAISED_POSE["boom"])
            swing(dump_swing)
            turn("bucket", excavator.LIMITS["bucket"][1])
            turn("bucket", excavator.LIMITS["bucket"][0])
            swing(0.0)
        # The arm as it opened: the picture as it was but for the work done.
        turn("bucket", work.OPENING["bucket"])
        turn("boom", work.OPENING["boom"])
        turn("stick", work.OPENING["stick"])
        out = {"world": world, "control": "task", "task": actions,
               "looks": [{"what": what, "at": seen(point)} for what, point in looks]}
        if truck:
            place, cab = truck
            out["click"] = seen([p + c for p, c in zip(place, cab)])
            if not inside(out["click"]):
                raise ValueError(f"{world}: the truck shows at {out['click']}, out of reach")
        return [out]
    return rows


def in_sight(eye, point, blockers):
    """Whether none of the blockers (segments and radii) stands in the line from the eye to the
    point."""
    return all(segments_apart(eye, point, a, b) > radius + SIGHT_MARGIN for a, b, radius in blockers)
