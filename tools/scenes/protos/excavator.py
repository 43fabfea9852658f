"""The Excavator PROTO: its undercarriage, upper structure, arm and rams, each joint dragged
by the user through a sensor beside it; the work script of the world sets the joints."""
import math

from geometry import orientation, outline
from model.excavator import (BOOM_DEPTHS, BOOM_HALF_WIDTH, BOOM_LINE, BUCKET_HALF_WIDTH, BUCKET_LINKS, BUCKET_LOAD,
                             BUCKET_PROFILE, CAB_CENTRE, CAB_SIZE, EXHAUST, JOINTS, LIMITS, LINK_SIDES, PIVOTS, RAMS,
                             STICK_DEPTHS, STICK_HALF_WIDTH, STICK_LINE, TRACK_LENGTH, TRACK_SHOES, bucket_links,
                             ram_span)
from model.frames import add
from protos import DARK, EARTH, SHADE, STEEL
from script.node import Script
from script.tree import Assign, Name, Part, acos, angle_of, choose, rotation, sqrt, vector, vector2
from vrml.build import box, cone, cylinder, group, material, prism, sphere, transform
from vrml.nodes import IS, Declaration, Node, Proto, Raw, Route

HALF_PI = math.pi / 2
# The joints' drag sensors are left unclamped (VRML's min > max): the world's work script holds
# each joint to its limits (view3dscene takes a sensor's limits for its offset's and turns no
# joint that starts away from 0 towards its nearer limit).
UNCLAMPED = (0.0, -1.0)
BODY = material(IS("bodyColor"), specular=(0.35, 0.3, 0.2), shininess=0.3, DEF="Body")
TREAD = material((0.32, 0.31, 0.3), specular=(0.1, 0.1, 0.1), DEF="Tread")
# See-through, so that the view from the cab shows the site.
CAB_GLASS = material((0.16, 0.24, 0.32), specular=(0.7, 0.7, 0.7), shininess=0.8, transparency=0.6, DEF="Glass")
# The operator's eye in the cab, in the upper structure's frame, looking ahead past the boom.
CAB_EYE, CAB_TARGET = (0.55, 1.55, 0.75), (6.0, -0.6, -0.2)


def shadow(length, width):
    """A soft dark patch on the ground under a machine."""
    return box((length, 0.01, width), (0, 0.015, 0), SHADE)


def _aim(out, dx, dy):
    """Statements that set `out` to the turn about Z that points +X along (dx, dy), two names."""
    a = Name("a")
    return [Assign("a", acos(dx / sqrt(dx * dx + dy * dy))), Assign(out, rotation((0, 0, 1), choose(dy < 0, -a, a)))]


def _plates(length, width, mat):
    """A link: a pair of plates from its pin along +X, either side of the stick, pins at both ends."""
    ends = [cylinder(0.06, 2 * LINK_SIDES[1] + 0.08, (x, 0, 0), STEEL, axis="z") for x in (0, length)]
    return [box((length + 0.14, width, 0.05), (length / 2, 0, dz), mat) for dz in LINK_SIDES] + ends


def rams():
    """Each ram's barrel and rod shapes (by the joint's parent), the bucket's links, and the
    Script that aims them.

    The joint's Transform reports every turn, however it came (a drag, a button, an
    interpolator); the script turns the barrel towards the rod's end and puts the rod there,
    so the rod slides in and out of the barrel as the joint moves. The bucket's rod ends where
    its two links meet (model.excavator.bucket_links); the script turns the links too.
    Returns {joint: [barrel, rod, ...]}, the Script and its routes.
    """
    parts, routes = {}, []
    script = Script("Rams")
    for name, (ax, ay), _, barrel, stroke, radius, sides in RAMS:
        cap = name.capitalize()
        z = PIVOTS[name][2]
        _, (ex, ey) = ram_span(name, 0.0)
        turn = (0, 0, 1, math.atan2(ey - ay, ex - ax))
        barrel_node = transform([cylinder(radius, barrel, (barrel / 2, 0, dz), DARK, axis="x") for dz in sides],
                                translation=(ax, ay, z), rotation=turn, DEF=f"{cap}Barrel")
        rod_node = transform([cylinder(radius * 0.55, stroke, (-stroke / 2, 0, dz), STEEL, axis="x")
                              for dz in sides], translation=(ex, ey, z), rotation=turn, DEF=f"{cap}Rod")
        parts[name] = [barrel_node, rod_node]
        statements = [Assign("t", angle_of("value"))]
        if name == "bucket":
            # The rod's end where the links meet, from the same chain the drawing's pose uses.
            def hold(field, value):
                statements.append(Assign(field, value))
                return Name(field)
            (lug_x, lug_y), (end_x, end_y) = bucket_links(Name("t"), hold)
            parts[name] += _links(script, statements, routes, (lug_x, lug_y), (end_x, end_y))
        else:
            _, (end_x, end_y) = ram_span(name, Name("t"))
        dx, dy = Name("dx"), Name("dy")
        statements += [Assign("dx", end_x - ax), Assign("dy", end_y - ay), *_aim(f"{name}Turn", dx, dy),
                       Assign(f"{name}End", vector(dx + ax, dy + ay, z))]
        script.event_in("SFRotation", name, *statements)
        script.event_out("SFRotation", f"{name}Turn")
        script.event_out("SFVec3f", f"{name}End")
        routes += [Route(f"{cap}Joint", "rotation_changed", script, name),
                   Route(script, f"{name}Turn", barrel_node, "set_rotation"),
                   Route(script, f"{name}Turn", rod_node, "set_rotation"),
                   Route(script, f"{name}End", rod_node, "set_translation")]
        limits = LIMITS[name]
        script.trial += [(name, (0, 1, 0, angle), 0.0) for angle in (limits[0], -1.2, -0.4, 0.0, 0.3, 0.9, limits[1])]
    for field in ("t", "dx", "dy", "a", "lx", "ly", "along", "across"):
        script.field("SFFloat", field, 0.0)
    # The tracks' shoes: their texture slides back as the machine travels, so the shoes on
    # the ground stay where they are.
    script.event_in("SFVec3f", "travel", Assign("treadShift", vector2(Part("value", "x") / TRACK_LENGTH, 0)))
    script.event_out("SFVec2f", "treadShift")
    script.trial += [("travel", (x, 0, 0), 0.0) for x in (-5.0, -1.3, 0.0, 2.2)]
    routes += [Route("TravelJoint", "translation_changed", script, "travel"),
               Route(script, "treadShift", "TreadShift", "set_translation")]
    return parts, script, routes


def _links(script, statements, routes, lug, end):
    """The bucket's guide link (turning about its pin on the stick) and bucket link (from the
    rod's end to the lug), drawn at the opening pose, and the statements that turn them."""
    (pin_x, pin_y), z = BUCKET_LINKS["pin"], PIVOTS["bucket"][2]
    (lug0, end0) = bucket_links(0.0)
    guide = transform(_plates(BUCKET_LINKS["guide"], 0.13, BODY), translation=(pin_x, pin_y, z),
                      rotation=(0, 0, 1, math.atan2(end0[1] - pin_y, end0[0] - pin_x)), DEF="GuideLink")
    link = transform(_plates(BUCKET_LINKS["link"], 0.11, BODY), translation=(*end0, z),
                     rotation=(0, 0, 1, math.atan2(lug0[1] - end0[1], lug0[0] - end0[0])), DEF="BucketLink")
    ex, ey = Name("dx"), Name("dy")
    statements += [Assign("dx", end[0] - pin_x), Assign("dy", end[1] - pin_y), *_aim("guideTurn", ex, ey),
                   Assign("dx", lug[0] - end[0]), Assign("dy", lug[1] - end[1]), *_aim("linkTurn", ex, ey),
                   Assign("linkEnd", vector(end[0], end[1], z))]
    script.event_out("SFRotation", "guideTurn")
    script.event_out("SFRotation", "linkTurn")
    script.event_out("SFVec3f", "linkEnd")
    routes += [Route(script, "guideTurn", guide, "set_rotation"), Route(script, "linkTurn", link, "set_rotation"),
               Route(script, "linkEnd", link, "set_translation")]
    return [guide, link]


def joint(name, pivot, kind, body):
    """A rotating joint at `pivot` that the user can drag.

    The CylinderSensor turns about its local Y; for a pitching joint ('pitch', about Z) the
    frame is turned so that local Y is the machine's Z. The sensor sits beside the joint's
    Transform, not inside it, so it does not turn with what it drives; deeper joints carry
    their own sensors, and the lowest one wins a click. The disk angle decides when a drag
    turns the joint like a wheel (the pointer's angle round the axis) rather than like a
    cylinder's surface: with a small one the swing, seen from the side, took the drag for a
    cylinder's and never turned. view3dscene measures the view's angle to the sensor's axis
    with its sign, and a pitching joint's axis points away from the opening views (about 140
    degrees from them): below that angle it took the boom for a cylinder, and an upward drag
    ran off the cylinder and turned nothing. So every joint takes 2.6 (149 degrees): the swing
    too, which with 1.4 view3dscene took for a cylinder from the opening views (looking down
    at it) and turned by less than the pointer went round, while X_ITE took it for a wheel;
    as a wheel in both, the point held stays under the pointer.
    The sensor does not turn the joint itself: its drags go out as `<joint>Dragged` (and
    `<joint>Held` while the pointer holds it), and the world's work script, which keeps the
    bucket out of the ground and the machines apart, sets the joint. Its `offset` is the PROTO's
    `<joint>Offset`, so that the script hands the next drag the pose the joint was left in.
    `autoOffset` is TRUE all the same: FreeWRL adds the offset to a drag's turn only then (with
    FALSE every drag there started from the joint's zero pose, and the part jumped). The offset
    a sensor keeps of its own when let go (the pointer may have gone far past where the joint
    stopped) is the script's again at the next frame.
    """
    low = name.lower()
    sensor = Node("CylinderSensor", DEF=f"{name}Drag", enabled=IS("controls"), minAngle=UNCLAMPED[0],
                  maxAngle=UNCLAMPED[1], diskAngle=2.6, autoOffset=True,
                  offset=IS(f"{low}Offset"),
                  rotation_changed=IS(f"{low}Dragged"), isActive=IS(f"{low}Held"))
    if kind == "pitch":
        body = [transform(body, rotation=(1, 0, 0, -HALF_PI))]
    moving = transform(body, DEF=f"{name}Joint", rotation=IS(low))
    rotation_ = (1, 0, 0, HALF_PI) if kind == "pitch" else None
    return transform([group([sensor, moving])], translation=pivot, rotation=rotation_)


def _tracks():
    """Two rounded tracks with idlers and rollers, a car body and the slewing ring."""
    parts = []
    stadium = [(-1.95 + 0.47 * math.cos(a), 0.47 + 0.47 * math.sin(a))
               for a in [HALF_PI + k * math.pi / 8 for k in range(9)]]
    stadium += [(1.95 + 0.47 * math.cos(a), 0.47 + 0.47 * math.sin(a))
                for a in [-HALF_PI + k * math.pi / 8 for k in range(9)]]
    # Shoes: a stripe texture along the track, both tracks sharing it and its shift.
    shoes = Node("PixelTexture", DEF="Shoes", image=Raw("2 1 1 0xFF 0x55"))
    shift = Node("TextureTransform", DEF="TreadShift", scale=(TRACK_SHOES, 1))
    for side in (1, -1):
        z = side * 1.15
        parts.append(transform([prism(stadium, -0.32, 0.32, TREAD, texture=shoes, textureTransform=shift)],
                               translation=(0, 0, z)))
        for x in (-1.95, 1.95):
            parts.append(cylinder(0.36, 0.68, (x, 0.47, z), STEEL, axis="z"))
        for x in (-0.95, 0, 0.95):
            parts.append(cylinder(0.16, 0.68, (x, 0.2, z), STEEL, axis="z"))
        parts.append(box((3.6, 0.12, 0.7), (0, 0.95, z), BODY))
    parts.append(box((2.2, 0.45, 1.7), (0, 0.72, 0), DARK))
    parts.append(cylinder(1.0, 0.22, (0, 1.03, 0), DARK))
    parts.append(shadow(5.2, 3.4))
    return parts


def _excavator():
    tracks = _tracks()
    # Bucket: a J-shaped plate body with teeth, hanging from the stick's end.
    bucket = [prism(BUCKET_PROFILE, -BUCKET_HALF_WIDTH, BUCKET_HALF_WIDTH, BODY)]
    for z in (-0.45, -0.15, 0.15, 0.45):
        bucket.append(cone(0.09, 0.32, DARK, at=(-0.83, -0.94, z), rotation=(0, 0, 1, 1.45)))
    bucket.append(cylinder(0.12, 1.3, (0, 0, 0), STEEL, axis="z"))
    # The lug its link pulls, a plate each side standing on the bucket's back.
    lug_x, lug_y = BUCKET_LINKS["lug"]
    bucket += [box((0.2, lug_y + 0.12, 0.05), (lug_x - 0.03, (lug_y - 0.12) / 2, dz), BODY) for dz in LINK_SIDES]
    bucket.append(transform([sphere(0.5, (0, 0, 0), EARTH, scale=(1.0, 0.7, 1.1))],
                            translation=BUCKET_LOAD, scale=IS("fill")))
    ram_parts, ram_script, ram_routes = rams()
    bucket_joint = joint("Bucket", PIVOTS["bucket"], "pitch", bucket)

    # Stick: from a short lever above its pin down to the bucket pin.
    stick = [prism(outline(STICK_LINE, STICK_DEPTHS), -STICK_HALF_WIDTH, STICK_HALF_WIDTH, BODY),
             cylinder(0.1, 0.55, (0, 0, 0), STEEL, axis="z"),
             *ram_parts["bucket"],
             bucket_joint]
    stick_joint = joint("Stick", PIVOTS["stick"], "pitch", stick)

    # Boom: bent, with the stick's ram along its top.
    boom = [prism(outline(BOOM_LINE, BOOM_DEPTHS), -BOOM_HALF_WIDTH, BOOM_HALF_WIDTH, BODY),
            cylinder(0.12, 0.6, (0, 0, 0), STEEL, axis="z"),
            *ram_parts["stick"],
            stick_joint]
    boom_joint = joint("Boom", PIVOTS["boom"], "pitch", boom)

    # Upper structure: deck, engine house, counterweight, cab and the boom's foot.
    cab_view = Node("Viewpoint", position=CAB_EYE, orientation=orientation(CAB_EYE, CAB_TARGET),
                    fieldOfView=1.1, description=IS("cabView"))
    upper = [box((3.6, 0.25, 2.6), (-0.3, 0.12, 0), BODY),
             box((2.0, 1.05, 2.5), (-1.05, 0.75, 0), BODY),
             box((0.75, 1.2, 2.6), (-2.3, 0.7, 0), BODY),
             box((1.8, 0.06, 2.2), (-1.1, 1.3, 0), DARK),
             cylinder(EXHAUST[1], EXHAUST[2], add(EXHAUST[0], (0, EXHAUST[2] / 2, 0)), DARK),
             box(CAB_SIZE, CAB_CENTRE, BODY),
             box((1.42, 0.1, 1.1), (0.75, 1.88, 0.75), DARK),
             box((0.05, 1.0, 0.85), (1.41, 1.25, 0.75), CAB_GLASS),
             box((1.0, 0.85, 0.05), (0.7, 1.25, 1.26), CAB_GLASS),
             box((0.7, 0.75, 0.7), (1.0, 0.45, -0.35), DARK),
             cab_view,
             *ram_parts["boom"],
             boom_joint]
    swing_joint = joint("Swing", PIVOTS["swing"], "swing", upper)

    # Travel: a PlaneSensor beside the undercarriage, kept on the machine's X axis.
    travel = group([
        Node("PlaneSensor", DEF="TravelDrag", enabled=IS("controls"), minPosition=(-5, 0), maxPosition=(5, 0),
             offset=IS("travelOffset"), translation_changed=IS("travelDragged"), isActive=IS("travelHeld")),
        transform(tracks + [swing_joint], DEF="TravelJoint", translation=IS("travel")),
    ])
    interface = [
        Declaration("field", "SFColor", "bodyColor", (1, 0.5, 0.05)),
        Declaration("field", "SFBool", "controls", True, "FALSE: the user cannot drag the joints"),
        Declaration("exposedField", "SFVec3f", "travel", (0, 0, 0)),
        *[Declaration("exposedField", "SFRotation", j, (0, 1, 0, 0)) for j in ("swing", "boom", "stick", "bucket")],
        Declaration("exposedField", "SFVec3f", "fill", (0.01, 0.01, 0.01), "the earth in the bucket, 1 1 1 when full"),
        Declaration("field", "SFString", "cabView", "Iz kabiny", "the operator's seat, turning with the cab"),
    ]
    for joint_name in JOINTS:
        moves = joint_name == "travel"
        interface += [Declaration("exposedField", "SFVec3f" if moves else "SFFloat", f"{joint_name}Offset",
                                  (0, 0, 0) if moves else 0.0),
                      Declaration("eventOut", "SFVec3f" if moves else "SFRotation", f"{joint_name}Dragged"),
                      Declaration("eventOut", "SFBool", f"{joint_name}Held")]
    return Proto("Excavator", interface, [group([travel]), ram_script], ram_routes)


EXCAVATOR = _excavator()
