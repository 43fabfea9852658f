"""The PanelButton PROTO: a cap on a rim with an arrow and its label, and a TouchSensor that
tells while it is held."""
import math

import font
from vrml.build import cone, cylinder, group, material, shape, transform
from vrml.nodes import IS, Declaration, Node, Proto

LABEL = font.scale(0.13)  # button labels as large as the Text they replace
CAP = material(IS("color"), specular=(0.5, 0.5, 0.5), shininess=0.6, DEF="Cap")
RIM = material((0.2, 0.2, 0.22), DEF="Rim")
INK = material((1, 1, 1), emissive=(0.9, 0.9, 0.9), DEF="Ink")

PANEL_BUTTON = Proto("PanelButton", [
    Declaration("field", "SFColor", "color", (0.1, 0.7, 0.2)),
    Declaration("field", "SFNode", "label", None, "an IndexedFaceSet from font.lettering()"),
    Declaration("field", "SFRotation", "arrow", (0, 1, 0, 0), "0: away from the reader, pi: towards"),
    Declaration("eventOut", "SFTime", "touchTime"),
    Declaration("eventOut", "SFBool", "isActive", comment="TRUE while the button is held down"),
], [group([
    cylinder(0.2, 0.06, (0, 0.03, 0), RIM),
    group([Node("TouchSensor", DEF="Press", touchTime=IS("touchTime"), isActive=IS("isActive")),
           cylinder(0.15, 0.12, (0, 0.08, 0), CAP),
           transform([transform([cone(0.08, 0.2, INK)], rotation=(1, 0, 0, -math.pi / 2), scale=(1, 1, 0.3))],
                     translation=(0, 0.15, 0), rotation=IS("arrow"))]),
    # The label is font.lettering() geometry, drawn at the size of a 0.13 Text.
    transform([shape(IS("label"), INK)], translation=(0, 0.02, 0.32), rotation=(1, 0, 0, -math.pi / 2),
              scale=(LABEL,) * 3)])])
