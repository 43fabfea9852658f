"""The TowerCrane PROTO: a lattice mast on a concrete foot, the slewing jib with its trolley,
and the hook with slings and a lifting beam that may carry a slab."""
import math

from model.crane import CRANE
from protos import DARK, GLASS, STEEL
from vrml.build import box, cone, cylinder, group, material, repeat, rod, struts, transform
from vrml.nodes import IS, Declaration, Node, Proto

PAINT = material(IS("color"), specular=(0.3, 0.3, 0.2), shininess=0.3, DEF="Paint")
CONCRETE = material((0.6, 0.6, 0.58), DEF="Concrete")
RED = material((0.8, 0.1, 0.08), DEF="Red")
BAY = 2.0  # the lattice's bay, metres


def _tower_crane():
    side, foot = CRANE["foot"]
    top, half, jib_len = CRANE["top"], CRANE["mast_half"], CRANE["jib"]
    # The mast: four legs, and on each face a rung and a diagonal every bay; one bay is drawn
    # once and used at each level.
    faces = [lambda a, y, b=b: (a, y, b) for b in (-half, half)]
    faces += [lambda a, y, b=b: (b, y, -a) for b in (-half, half)]
    bay = [m for face in faces for m in ((face(-half, 0), face(half, 0), 0.04),
                                         (face(-half, 0), face(half, BAY), 0.035))]
    legs = [((x, foot, z), (x, top, z), 0.09) for x in (-half, half) for z in (-half, half)]
    mast_bay = struts(bay, PAINT, DEF="MastBay")
    mast = [box((side, foot, side), (0, foot / 2, 0), CONCRETE), struts(legs, PAINT),
            transform(repeat(mast_bay, (0, BAY, 0), int((top - foot) / BAY + 0.01)), translation=(0, foot, 0))]
    # The jib, in the slewing part's frame: a triangular lattice, two bottom chords, one top
    # chord and zigzag bracing, one bay drawn once and used along it.
    chords = [((0, 0.65, z), (jib_len, 0.65, z), 0.07) for z in (-0.55, 0.55)]
    chords.append(((0, 1.6, 0), (jib_len, 1.6, 0), 0.07))
    bay = [m for z in (-0.55, 0.55) for m in (((0, 0.65, z), (BAY / 2, 1.6, 0), 0.045),
                                               ((BAY / 2, 1.6, 0), (BAY, 0.65, z), 0.045))]
    lattice = [struts(chords, PAINT),
               *repeat(struts(bay, PAINT, DEF="JibBay"), (BAY, 0, 0), int(jib_len / BAY + 0.01))]

    # The slewing part: turntable, cab, tower head, counter-jib, ties, trolley and hook.
    jib = [*lattice,
           cylinder(1.1, 0.5, (0, 0.25, 0), DARK),
           box((1.4, 1.5, 1.3), (0.6, 1.25, 1.45), PAINT),
           box((0.05, 0.9, 1.1), (1.31, 1.45, 1.45), GLASS),
           box((0.7, 4.2, 0.7), (0, 2.6, 0), PAINT),
           box((8.0, 0.4, 1.4), (-4.0, 0.8, 0), PAINT),
           box((1.6, 2.2, 1.7), (-7.0, 0.2, 0), CONCRETE),
           rod((0, 4.7, 0), (jib_len * 0.6, 1.6, 0), 0.04, STEEL),
           rod((0, 4.7, 0), (-7.5, 1.0, 0), 0.04, STEEL),
           box((0.4, 0.4, 0.5), (jib_len, 1.1, 0), RED)]

    beam_y = CRANE["beam"]
    length, high, wide = CRANE["slab"]
    hook = [box((0.6, 0.7, 0.35), (0, -0.35, 0), PAINT),
            cone(0.15, 0.4, STEEL, at=(0, -0.9, 0), rotation=(1, 0, 0, math.pi)),
            rod((0, -1.1, 0), (-0.9, beam_y + 0.15, 0), 0.025, STEEL),
            rod((0, -1.1, 0), (0.9, beam_y + 0.15, 0), 0.025, STEEL),
            box((2.0, 0.15, 0.2), (0, beam_y + 0.075, 0), RED),
            # The slab it carries: shown while `carry` is 0.
            Node("Switch", whichChoice=IS("carry"),
                 choice=[box((length, high, wide), (0, beam_y - high / 2, 0), CONCRETE)])]
    trolley = [box((1.3, 0.35, 1.3), (0, 0.45, 0), DARK),
               transform([cylinder(0.03, 1.0, (0, -0.5, 0), STEEL)],
                         translation=(0, CRANE["hook_top"], 0), scale=IS("cable")),
               # The hook hangs at the cable's end: both follow the same drop, set together.
               transform([transform(hook, translation=IS("hook"))], translation=(0, CRANE["hook_top"], 0))]
    jib.append(transform(trolley, translation=IS("trolley")))
    slewing = transform(jib, translation=(0, top, 0), rotation=IS("slew"))
    interface = [Declaration("field", "SFColor", "color", (0.95, 0.75, 0.1)),
                 Declaration("exposedField", "SFRotation", "slew", (0, 1, 0, 0)),
                 Declaration("exposedField", "SFVec3f", "trolley", (12, 0, 0), "along the jib, 3 to 19"),
                 Declaration("exposedField", "SFVec3f", "hook", (0, -8, 0), "the hook's drop below the trolley"),
                 Declaration("exposedField", "SFVec3f", "cable", (1, 8, 1), "keep its Y equal to the drop"),
                 Declaration("exposedField", "SFInt32", "carry", -1, "0: a slab hangs from the hook")]
    # Written without indentation: nested four joints deep, it was a third of the text.
    return Proto("TowerCrane", interface, [group(mast + [slewing])], flat=True)


TOWER_CRANE = _tower_crane()
