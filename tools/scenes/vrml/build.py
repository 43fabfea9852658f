"""Builders of the nodes the worlds are made of: transforms, shapes, materials and the solids
(boxes, the unit spheres, cones and cylinders scaled where used, rods, prisms, lattices)."""
import math

import geometry
from vrml.nodes import Node

_NEAR_ZERO = 1e-9


def transform(children, translation=None, rotation=None, scale=None, DEF=None, **fields):
    """A Transform; a translation or rotation of nothing is left out."""
    if isinstance(translation, tuple) and not any(abs(v) > _NEAR_ZERO for v in translation):
        translation = None
    if isinstance(rotation, tuple) and abs(rotation[3]) <= _NEAR_ZERO:
        rotation = None
    return Node("Transform", DEF=DEF, translation=translation, rotation=rotation, scale=scale,
                **fields, children=list(children))


def group(children, DEF=None):
    return Node("Group", DEF=DEF, children=list(children))


def material(color, specular=(0.2, 0.2, 0.2), shininess=0.2, emissive=None, transparency=None, DEF=None):
    """color may be IS(...) in a PROTO."""
    return Node("Material", DEF=DEF, diffuseColor=color, specularColor=specular, shininess=shininess,
                emissiveColor=emissive, transparency=transparency)


def ink(color):
    """A material that shows `color` whatever the light: text reads in sun and in shade."""
    return Node("Material", diffuseColor=(0, 0, 0), specularColor=(0, 0, 0), emissiveColor=color)


def shape(geometry_node, mat, DEF=None, **appearance):
    """A Shape of `geometry_node` in the Material `mat` (and a texture, ...)."""
    return Node("Shape", DEF=DEF, appearance=Node("Appearance", material=mat, **appearance), geometry=geometry_node)


def faces(points, faces_, creaseAngle=None, convex=None, solid=None, per_row=None, DEF=None, **fields):
    """An IndexedFaceSet of `points` (tuples) and `faces_` (lists of indices)."""
    return Node("IndexedFaceSet", DEF=DEF, solid=solid, convex=convex, creaseAngle=creaseAngle,
                coord=Node("Coordinate", point=list(points)),
                coordIndex=[index for face in faces_ for index in (*face, -1)], **fields)


def box(size, at, mat, rotation=None):
    return transform([shape(Node("Box", size=size), mat)], translation=at, rotation=rotation)


# Spheres, cones and cylinders are IndexedFaceSets of a unit size, scaled where used: Debian's
# view3dscene spends some 7 ms building each Sphere or Cone node it loads and 1.3 ms each
# Cylinder (row 3's site, with some two hundred, opened half a second later for them), a few
# hundredths of that on the same faceted shape. Each is one node, so the writer DEFs its first
# use in a PROTO's body or a world and USEs it after.
def _unit(name, make):
    points, faces_, crease = make()
    return faces([tuple(round(c, 3) for c in p) for p in points], faces_, creaseAngle=crease, DEF=name)


UNIT_SPHERE = _unit("UnitSphere", geometry.unit_sphere)
UNIT_CONE = _unit("UnitCone", geometry.unit_cone)
UNIT_CYLINDER = _unit("UnitCylinder", geometry.unit_cylinder)


def cylinder(radius, height, at, mat, axis="y", rotation=None):
    """A cylinder along the given axis ('x', 'y' or 'z')."""
    if rotation is None:
        rotation = {"y": None, "x": (0, 0, 1, math.pi / 2), "z": (1, 0, 0, math.pi / 2)}[axis]
    return transform([shape(UNIT_CYLINDER, mat)], translation=at, rotation=rotation,
                     scale=(radius, height, radius))


def sphere(radius, at, mat, scale=None):
    size = tuple(radius * s for s in (scale or (1, 1, 1)))
    return transform([shape(UNIT_SPHERE, mat)], translation=at, scale=size)


def cone(bottom_radius, height, mat, at=None, rotation=None):
    return transform([shape(UNIT_CONE, mat)], translation=at, rotation=rotation,
                     scale=(bottom_radius, height, bottom_radius))


def rod(a, b, radius, mat):
    """A cylinder between two 3D points."""
    d = [b[i] - a[i] for i in range(3)]
    return transform([shape(UNIT_CYLINDER, mat)], translation=tuple((a[i] + b[i]) / 2 for i in range(3)),
                     rotation=geometry.turn_onto(d), scale=(radius, math.sqrt(sum(c * c for c in d)), radius))


def prism(profile, z0, z1, mat, **appearance):
    """The 2D profile (XY) extruded from z0 to z1, as one IndexedFaceSet."""
    points, faces_ = geometry.prism(profile, z0, z1)
    return shape(faces(points, faces_, convex=False, creaseAngle=0.5), mat, **appearance)


def struts(members, mat, sides=4, DEF=None):
    """Straight members (end, end, half thickness) as tubes, one IndexedFaceSet: a lattice of
    a hundred bars is one shape to draw, not a hundred. The points are in centimetres (whole
    numbers are short), scaled back to metres."""
    points, faces_ = geometry.tubes(members, sides)
    mesh = faces([tuple(round(100 * c) for c in p) for p in points], faces_)
    return transform([shape(mesh, mat)], scale=(0.01, 0.01, 0.01), DEF=DEF)


def repeat(node, step, count):
    """`count` copies of `node` (named), each `step` (x, y, z) past the one before, drawn once."""
    return [transform([node], translation=tuple(c * k for c in step)) for k in range(count)]


def interpolator(kind, keys, values, DEF):
    """A `kind`Interpolator; values: numbers (an angle about 0 1 0), or tuples as they are."""
    assert len(keys) == len(values), DEF
    return Node(f"{kind}Interpolator", DEF=DEF, key=list(keys), keyValue=list(values))
