"""The PROTO library: the machines, a tree and a panel button, drawn once; each world gets a
copy of the ones it uses (no EXTERNPROTO), so each .wrl opens on its own in any VRML97 player.
The materials they share are named here; the writer DEFs each at its first use in a PROTO."""
from vrml.build import material

DARK = material((0.13, 0.13, 0.14), DEF="Dark")
STEEL = material((0.55, 0.56, 0.58), specular=(0.6, 0.6, 0.6), shininess=0.5, DEF="Steel")
GLASS = material((0.16, 0.24, 0.32), specular=(0.7, 0.7, 0.7), shininess=0.8, DEF="Glass")
EARTH = material((0.42, 0.27, 0.14), specular=(0.05, 0.05, 0.05), DEF="Earth")
# A soft dark patch on the ground under a machine: sun from high up, no shadow maps.
SHADE = material((0, 0, 0), specular=(0, 0, 0), transparency=0.55, DEF="Shade")
