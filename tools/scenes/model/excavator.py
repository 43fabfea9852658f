"""The excavator: its joints, their limits, its frames and the chain that puts a point of its
arm in the world, written once for numbers (the drawings, the tests) and for the work
script's expressions.

Every machine faces +X with Y up; its origin is on the ground under its centre. Joint angles
travel as SFRotations about 0 1 0, each joint's own axis: `swing` turns the upper structure,
`boom`, `stick` and `bucket` pitch (positive raises the boom, swings the stick and the
bucket's teeth outwards and up), `travel` moves the machine along its X axis.
"""
import math

from model.frames import add, pitch, turn
from script.tree import cos, sin, sqrt

JOINTS = ("swing", "boom", "stick", "bucket", "travel")
ARM = ("boom", "stick", "bucket")  # each pitches about its pin in its parent's frame
# What the user can do with each joint, by drag or by button: radians, travel in m. The swing
# turns all the way round.
LIMITS = {"swing": (-100.0, 100.0), "boom": (-0.55, 0.5), "stick": (-0.75, 0.7),
          "bucket": (-1.7, 1.1), "travel": (-5.0, 5.0)}
# Each joint's pivot in its parent's frame: the swing on the undercarriage, the boom on the
# upper structure, the stick at the boom's end, the bucket at the stick's end.
PIVOTS = {"swing": (0, 1.14, 0), "boom": (1.25, 0.7, -0.35), "stick": (4.8, 1.5, 0),
          "bucket": (0.8, -2.3, 0)}
CAB_CENTRE = (0.75, 1.05, 0.75)  # in the upper structure
# A backhoe's bucket: its mouth and teeth face the machine, so curling it (a negative turn)
# brings the teeth in towards the cab and up, and opening it (positive) tips the load out.
BUCKET_TIP = (-0.85, -1.05, 0)  # the teeth, in the bucket's frame
BUCKET_LOAD = (-0.2, -0.62, 0)  # the middle of the earth it holds
# The bucket's side plate, a J-shaped outline in its frame, and half its width.
BUCKET_PROFILE = [(-0.85 * x, 0.85 * y) for x, y in
                  [(0.2, 0.12), (-0.25, 0.0), (-0.42, -0.45), (-0.3, -0.95), (0.15, -1.2),
                   (0.85, -1.12), (0.5, -0.8), (0.12, -0.72), (0.1, -0.3)]]
BUCKET_HALF_WIDTH = 0.6
# Half the thickness of the boom's and the stick's plates (the bucket's is BUCKET_HALF_WIDTH).
BOOM_HALF_WIDTH, STICK_HALF_WIDTH = 0.26, 0.2
# The boom's and the stick's side plates: the line each is drawn along, in its frame, and
# the plate's depth at each point of it.
BOOM_LINE, BOOM_DEPTHS = [(0, 0), (2.4, 2.3), (4.8, 1.5)], [0.55, 0.62, 0.42]
STICK_LINE, STICK_DEPTHS = [(-0.45, 0.7), (0, 0), (0.8, -2.3)], [0.35, 0.5, 0.32]
# The roof of the cab and the top of the engine house, in the upper structure (x0, x1, z0, z1,
# height): where a press turns the cab (the task robot presses there).
ROOFS = [(0.1, 1.4, 0.3, 1.2, 1.93), (-1.9, -0.3, -0.9, 0.9, 1.33)]
# The cab (its middle is CAB_CENTRE) and the exhaust pipe on the engine house (its foot's
# middle, radius and height), in the upper structure.
CAB_SIZE = (1.3, 1.6, 1.0)
EXHAUST = ((-0.6, 1.25, -0.8), 0.07, 0.6)
TRACK_LENGTH, TRACK_SHOES = 4.84, 20  # a track's length along the ground's texture, its shoes
TRACK_HALF = 2.45  # the tracks' reach fore and aft of the machine's centre
# Points of the machine, in their frames: what the tests and the views look at.
PARTS = {"cab": ("upper", CAB_CENTRE), "boom_pivot": ("upper", PIVOTS["boom"]),
         "boom": ("boom", (1.5, 1.45, 0)), "stick_pivot": ("boom", PIVOTS["stick"]),
         "stick": ("stick", (0.4, -1.1, 0)), "bucket_pivot": ("stick", PIVOTS["bucket"]),
         "bucket": ("bucket", (-0.1, -0.5, 0)), "tip": ("bucket", BUCKET_TIP), "load": ("bucket", BUCKET_LOAD),
         "track": ("base", (0, 0.5, 1.5))}

# The hydraulic rams: (the joint they move, the barrel's anchor in the parent's frame, the
# rod's anchor in the joint's own frame, barrel length, rod length, radius, sideways offsets).
# The barrel turns about its anchor to aim at the rod's end, which the joint carries round.
# The bucket's ram ends on its links instead (BUCKET_LINKS): no anchor of its own.
RAMS = [("boom", (1.55, 0.4), (2.0, 1.45), 1.6, 1.6, 0.11, (-0.4, 0.4)),
        ("stick", (1.7, 2.2), (-0.45, 0.7), 1.9, 1.6, 0.12, (0.0,)),
        ("bucket", (0.4, -0.1), None, 1.2, 1.0, 0.09, (0.0,))]
# The bucket turns through 2.8 rad, more than a ram pinned to it could push it without its rod
# reaching past the stick's end: as on a backhoe, the rod's end meets two links, the guide
# link pinned to the stick (`pin`, in the stick's frame, `guide` long) and the bucket link
# (`link` long) to the bucket's lug (`lug`, in the bucket's frame). The rod's end is where the
# two links' circles meet, on the stick's outer side.
BUCKET_LINKS = {"pin": (0.704, -1.836), "guide": 0.543, "link": 0.672, "lug": (0.263, 0.149)}
LINK_SIDES = (-0.26, 0.26)  # each link a pair of plates either side of the stick (half width 0.2)


def arm_turns(boom, stick, bucket):
    """Each arm joint's total pitch (its own and its parents') as (cosine, sine)."""
    angles = {"boom": boom, "stick": boom + stick, "bucket": boom + stick + bucket}
    return {joint: (cos(a), sin(a)) for joint, a in angles.items()}


def arm_point(point, frame, turns, pins=None):
    """Where `point`, in the frame of the arm's joint `frame`, is in the upper structure's
    frame; `turns` from arm_turns(), `pins`: where arm joints' pins are in the upper
    structure's frame where a script has worked them out already."""
    joint, p = frame, pitch(point, *turns[frame])
    while not (pins and joint in pins) and joint != "boom":
        parent = ARM[ARM.index(joint) - 1]
        p, joint = add(pitch(PIVOTS[joint], *turns[parent]), p), parent
    return add(pins[joint] if pins and joint in pins else PIVOTS["boom"], p)


def in_world(point, swing, travel, place=(0, 0, 0)):
    """A point of the upper structure in the world; swing: the swing's (cosine, sine)."""
    return add(place, (travel, 0, 0), PIVOTS["swing"], turn(point, *swing))


def points(pose=None, place=(0, 0, 0)):
    """Where the excavator's PARTS are in the world, for joint values `pose` (see JOINTS).

    The same pivots and frames as the PROTO's geometry, so a test that checks these points
    checks the machine the players draw.
    """
    pose = dict.fromkeys(JOINTS, 0.0) | (pose or {})
    turns = arm_turns(pose["boom"], pose["stick"], pose["bucket"])
    swing = (cos(pose["swing"]), sin(pose["swing"]))
    out = {}
    for name, (frame, point) in PARTS.items():
        if frame == "base":
            out[name] = add(place, (pose["travel"], 0, 0), point)
            continue
        upper = point if frame == "upper" else arm_point(point, frame, turns)
        out[name] = in_world(upper, swing, pose["travel"], place)
    return out


def part_point(frame, point, pose, place=(0, 0, 0)):
    """Where a point given in the frame of `frame` ("upper" or one of ARM) is in the world,
    for `pose`."""
    pose = dict.fromkeys(JOINTS, 0.0) | pose
    turns = arm_turns(pose["boom"], pose["stick"], pose["bucket"])
    upper = point if frame == "upper" else arm_point(point, frame, turns)
    return in_world(upper, (cos(pose["swing"]), sin(pose["swing"])), pose["travel"], place)


def bucket_point(point, pose, place=(0, 0, 0)):
    """Where a point given in the bucket's frame (x, y, z) is in the world, for `pose`."""
    pose = dict.fromkeys(JOINTS, 0.0) | pose
    turns = arm_turns(pose["boom"], pose["stick"], pose["bucket"])
    return in_world(arm_point(point, "bucket", turns), (cos(pose["swing"]), sin(pose["swing"])),
                    pose["travel"], place)


def sight_blockers(pose, roof):
    """What of the machine at `pose` can stand between an eye and a point of ROOFS[roof]: the
    boom's and the stick's plates, the rams beside and on the boom, the exhaust pipe and (for
    the engine house's roof) the cab, each as a segment in the world and its radius."""
    out = []
    for frame, line, depths, half in (("boom", BOOM_LINE, BOOM_DEPTHS, BOOM_HALF_WIDTH),
                                      ("stick", STICK_LINE, STICK_DEPTHS, STICK_HALF_WIDTH)):
        for (a, b), depth in zip(zip(line, line[1:]), zip(depths, depths[1:])):
            out.append((part_point(frame, (*a, 0), pose), part_point(frame, (*b, 0), pose),
                        math.hypot(max(depth) / 2, half)))
    for name, _, end, _, _, radius, sides in RAMS:
        if end is None:  # the bucket's, within the stick's reach
            continue
        parent = ARM[ARM.index(name) - 1] if name != "boom" else "upper"
        anchor, rod_end = ram_span(name, pose[name])
        z = PIVOTS[name][2] if name == "boom" else 0
        out += [(part_point(parent, (*anchor, z + dz), pose), part_point(parent, (*rod_end, z + dz), pose), radius)
                for dz in sides]
    (x, y, z), radius, height = EXHAUST
    out.append((part_point("upper", (x, y, z), pose), part_point("upper", (x, y + height, z), pose), radius))
    if roof:
        cx, cy, cz = CAB_CENTRE
        w, h, d = CAB_SIZE
        out.append((part_point("upper", (cx, cy - h / 2, cz), pose), part_point("upper", (cx, cy + h / 2, cz), pose),
                    math.hypot(w, d) / 2))
    return out


def ram_span(name, angle):
    """The barrel's anchor and the rod's end, in the parent's XY plane, for a joint angle (a
    number or an expression)."""
    for joint_name, anchor, end, *_ in RAMS:
        if joint_name == name:
            if end is None:
                return anchor, bucket_links(angle)[1]
            px, py, _ = PIVOTS[name]
            ex, ey, _ = pitch((*end, 0), cos(angle), sin(angle))
            return anchor, (px + ex, py + ey)
    raise KeyError(name)


def bucket_lug(angle):
    """The lug the bucket link pulls, in the stick's XY plane, for a bucket angle."""
    px, py, _ = PIVOTS["bucket"]
    lx, ly, _ = pitch((*BUCKET_LINKS["lug"], 0), cos(angle), sin(angle))
    return px + lx, py + ly


def bucket_links(angle, hold=lambda name, value: value):
    """The bucket's lug and the links' meeting point (the ram's rod end), in the stick's XY
    plane, for a bucket angle (a number or an expression). A script passes `hold(name,
    value)`, which keeps a part worked out once in a field of that name and gives the field
    back, so that the parts used again are not written out again."""
    (qx, qy), guide, link = BUCKET_LINKS["pin"], BUCKET_LINKS["guide"], BUCKET_LINKS["link"]
    lx, ly = bucket_lug(angle)
    lx, ly = hold("lx", lx), hold("ly", ly)
    dx, dy = lx - qx, ly - qy
    square = dx * dx + dy * dy
    # The two circles meet `along` of the way from the pin to the lug and `across` to its
    # outer side.
    along = hold("along", (guide * guide - link * link + square) / (2 * square))
    across = hold("across", sqrt(guide * guide / square - along * along))
    return (lx, ly), (qx + along * dx - across * dy, qy + along * dy + across * dx)
