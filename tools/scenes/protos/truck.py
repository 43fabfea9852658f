"""The DumpTruck PROTO: cab, wheels that roll as `wheels` turns, a bed that tips and the
earth in it."""
import math

from model.truck import BED_HINGE, LOAD_MIDDLE, LOAD_SIZE, WHEEL_RADIUS
from protos import DARK, EARTH, GLASS, STEEL
from protos.excavator import shadow
from vrml.build import box, cylinder, group, material, sphere, transform
from vrml.nodes import IS, Declaration, Proto

PAINT = material(IS("color"), specular=(0.4, 0.3, 0.3), shininess=0.3, DEF="Paint")
BED_PAINT = material(IS("bedColor"), specular=(0.3, 0.3, 0.3), shininess=0.2, DEF="BedPaint")
LAMP = material((1, 0.95, 0.7), emissive=(0.5, 0.45, 0.3), DEF="Lamp")


def _tailgate():
    """The bed's rear wall, hung from a hinge at its top: as the bed tips, the same turn the
    other way keeps it hanging straight down, and the load slides out under it."""
    hinge = (0.05, 1.075, 0)
    gate = transform([box((0.1, 0.95, 2.3), (0, -0.475, 0), BED_PAINT)], rotation=(1, 0, 0, math.pi / 2))
    # The bed's frame turns `tip` about Y in a frame where Y is the truck's Z; turned the other
    # way round X, the same `tip` turns the gate back.
    swing = transform([transform([gate], rotation=IS("tip"))], translation=hinge, rotation=(1, 0, 0, -math.pi / 2))
    return swing


def _dump_truck():
    body = [shadow(7.4, 2.9),
            box((6.6, 0.35, 1.1), (-0.2, 0.95, 0), DARK),
            box((1.35, 1.7, 2.4), (2.85, 1.95, 0), PAINT),
            box((0.3, 0.55, 2.4), (2.85, 0.95, 0), PAINT),
            box((0.05, 0.8, 2.1), (3.53, 2.3, 0), GLASS),
            box((0.8, 0.6, 0.05), (2.95, 2.3, 1.21), GLASS),
            box((0.8, 0.6, 0.05), (2.95, 2.3, -1.21), GLASS),
            box((0.22, 0.3, 2.45), (3.55, 0.85, 0), STEEL),
            box((0.05, 0.18, 0.35), (3.55, 1.25, 0.9), LAMP),
            box((0.05, 0.18, 0.35), (3.55, 1.25, -0.9), LAMP)]
    # The wheels roll about their axles (the truck's Z) as `wheels` turns; a spoke on each hub
    # shows it.
    for x in (2.8, -1.0, -2.35):
        for z in (1.0, -1.0):
            wheel = [cylinder(WHEEL_RADIUS, 0.42, (0, 0, 0), DARK, axis="z"),
                     cylinder(0.26, 0.44, (0, 0, 0), STEEL, axis="z"),
                     box((0.4, 0.08, 0.46), (0, 0, 0), DARK)]
            body.append(transform([transform(wheel, rotation=IS("wheels"))], translation=(x, WHEEL_RADIUS, z)))
    bed = [box((4.9, 0.15, 2.4), (2.45, 0.08, 0), BED_PAINT),
           box((4.9, 0.95, 0.1), (2.45, 0.6, 1.15), BED_PAINT),
           box((4.9, 0.95, 0.1), (2.45, 0.6, -1.15), BED_PAINT),
           box((0.12, 1.25, 2.4), (4.85, 0.7, 0), BED_PAINT),
           _tailgate(),
           box((4.9, 0.08, 0.12), (2.45, 1.08, 1.15), DARK),
           box((4.9, 0.08, 0.12), (2.45, 1.08, -1.15), DARK),
           transform([sphere(1.0, (0, 0, 0), EARTH, scale=LOAD_SIZE)],
                     translation=(*LOAD_MIDDLE, 0), scale=IS("fill"))]
    # The bed's hinge turns about local Y in a frame where Y is the truck's Z.
    bed_frame = transform([transform([transform(bed, rotation=(1, 0, 0, -math.pi / 2))],
                                     DEF="Bed", rotation=IS("tip"))],
                          translation=(*BED_HINGE, 0), rotation=(1, 0, 0, math.pi / 2))
    interface = [Declaration("field", "SFColor", "color", (0.8, 0.08, 0.06)),
                 Declaration("field", "SFColor", "bedColor", (0.75, 0.1, 0.07)),
                 Declaration("exposedField", "SFRotation", "tip", (0, 1, 0, 0),
                             "the bed's hinge, positive lifts its front"),
                 Declaration("exposedField", "SFVec3f", "fill", (0.01, 0.01, 0.01),
                             "the earth in the bed, 1 1 1 when full"),
                 Declaration("exposedField", "SFRotation", "wheels", (0, 0, 1, 0),
                             "the wheels' turn about their axles")]
    return Proto("DumpTruck", interface, [group(body + [bed_frame])])


DUMP_TRUCK = _dump_truck()
