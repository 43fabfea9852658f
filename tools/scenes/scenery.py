"""What every world stands in: its viewpoints, sky, lights, ground, roads and the timelines
of its fixed motions."""
import math
import random

from geometry import orientation
from vrml.build import faces, interpolator, material, shape, transform
from vrml.nodes import Node, Route, Rows
from vrml.numbers import num, vec

FIELD_OF_VIEW = 0.8
DIRT = (0.4, 0.26, 0.13)
DIRT_SPECULAR, DIRT_SHININESS = (0.03, 0.03, 0.03), 0.05

# view3dscene's interface font has no Cyrillic: a viewpoint's name in its menu and status line
# is the Russian name in Latin letters.
LATIN = dict(zip("абвгдезийклмнопрстуфхцыэ", "abvgdeziyklmnoprstufhcye"))
LATIN.update({"ё": "yo", "ж": "zh", "ч": "ch", "ш": "sh", "щ": "shch", "ъ": "", "ь": "",
              "ю": "yu", "я": "ya"})


def latin(text):
    out = []
    for char in text:
        low = LATIN.get(char.lower(), char)
        out.append(low.capitalize() if char != char.lower() else low)
    return "".join(out)


def dirt(colour=DIRT):
    """A heap's earth (each heap its own material, as drawn)."""
    return material(colour, specular=DIRT_SPECULAR, shininess=DIRT_SHININESS)


def viewpoint(position, target, description):
    """A Viewpoint at `position` looking at `target`, named in Russian (written in Latin)."""
    return Node("Viewpoint", position=position, orientation=orientation(position, target),
                fieldOfView=FIELD_OF_VIEW, description=latin(description))


def navigation():
    """No navigation by the pointer: a press that misses every sensor would turn an examine
    camera, and a few put it under the ground (view3dscene, X_ITE), where walking or flying
    drop it to eye height at once or fly it into the ground. NONE is the one type that keeps
    the camera where the world puts it in every player; the named viewpoints (the players'
    Page Up and Page Down) still look round. The avatar's size sets the near clipping plane."""
    return Node("NavigationInfo", type="NONE", avatarSize=[0.25, 1.6, 0.75], headlight=False)


def sky():
    return [Node("Background", skyColor=[(0.33, 0.53, 0.85), (0.58, 0.74, 0.94), (0.86, 0.9, 0.95)],
                 skyAngle=[1.1, 1.57]),
            # A warm sun from the upper right, a cool fill from the other side so that nothing
            # the user turns towards himself is black.
            Node("DirectionalLight", direction=(-0.45, -0.8, -0.4), intensity=0.95, ambientIntensity=0.35,
                 color=(1, 0.97, 0.9)),
            Node("DirectionalLight", direction=(0.5, -0.4, 0.6), intensity=0.45, color=(0.85, 0.9, 1))]


def rim(distance, crest, height, rise):
    """The ring of hills round a world at `distance` from its middle: level ground until
    `rise` short of the `crest`, up to `height` there, gently down beyond it to the ground's
    edge. view3dscene draws the box round the whole world in its window (its bounding box, on
    unless the user turns it off): from an eye below the crest the box's top edges and corners,
    past the crest, stay behind it, where a low world's edge leaves them as lines across the
    sky. So the crest stands higher than anything inside and than every named view's eye that
    sees the horizon."""
    if distance <= crest:
        u = (distance - crest + rise) / rise
        return height * (u * u * (3 - 2 * u) if u > 0 else 0.0)
    return height * (1 - 0.25 * min(1.0, (distance - crest) / rise))


def grid_points(size_x, size_z, spacing, origin):
    """The points of a grid, a row of x at each z: (nx, nz, [(x, z), ...])."""
    nx, nz = int(size_x / spacing) + 1, int(size_z / spacing) + 1
    return nx, nz, [(origin[0] + i * spacing, origin[1] + j * spacing) for j in range(nz) for i in range(nx)]


def _rows(items, per_row):
    return [items[k:k + per_row] for k in range(0, len(items), per_row)]


# A patch laid over the ground stands this far above it: two coplanar surfaces FreeWRL draws in
# jagged bands.
PATCH_LIFT = 0.03
# Colours given point by point are an eighth brighter than the earth they show: under the white
# Material they need (below) no ambient term adds to them, as the earth's own Material's does
# (about a ninth on lit flat ground, a sixth on a slope turned from the sun).
POINT_BRIGHTER = 1.125


def point_colour(colour):
    """A colour given to a point: `colour` brightened for the white Material, in two digits."""
    return tuple(round(min(1.0, c * POINT_BRIGHTER), 2) for c in colour)


def point_colours(size_x, size_z, spacing, origin, colour, DEF=None):
    """A Color node for a grid's points: colour(x, z) of each."""
    nx, _, points = grid_points(size_x, size_z, spacing, origin)
    colours = [vec(*point_colour(colour(x, z))) for x, z in points]
    return Node("Color", DEF=DEF, color=Rows(_rows(colours, nx), ", "))


def terrain(size_x, size_z, spacing, height, colour, origin, seed, colours=None, lift=0.0):
    """An ElevationGrid; height(x, z, rnd) takes world coordinates, raised by `lift`. `colour`
    is the ground's colour; `colours` (point_colours()), if given, colours each point. view3dscene with Mesa's
    software renderer draws a ground coloured point by point at two thirds of the frame rate,
    and a textured one at half: the large ground takes one colour (its relief shades it), and
    only the small dug patches are coloured point by point."""
    rnd = random.Random(seed)
    nx, nz, points = grid_points(size_x, size_z, spacing, origin)
    # Centimetres and two-digit colours: finer would only make the file longer.
    heights = [num(round(height(x, z, rnd), 2)) for x, z in points]
    grid = Node("ElevationGrid", xDimension=nx, zDimension=nz, xSpacing=spacing, zSpacing=spacing,
                creaseAngle=1.2, colorPerVertex=True if colours else None, height=Rows(_rows(heights, nx)),
                color=colours)
    ground = coloured_ground_shape(grid) if colours else ground_shape(grid, colour)
    return transform([ground], translation=(origin[0], lift, origin[1]))


def ground_shape(geometry, colour):
    """Ground of `colour`."""
    return shape(geometry, material(colour, specular=(0, 0, 0), shininess=0.05))


def coloured_ground_shape(geometry):
    """Ground coloured point by point (point_colour()). The players treat the Material under
    such colours each its own way (FreeWRL multiplies them by its diffuse colour, view3dscene
    and FreeWRL take the ambient term from it): a white one with no ambient or specular term
    shows the same colours in all three."""
    return shape(geometry, Node("Material", diffuseColor=(1, 1, 1), ambientIntensity=0, specularColor=(0, 0, 0)))


def road(path, width=4.0):
    """A gravel strip along `path` ((x, z, heading) points), just above the flat ground."""
    left, right = [], []
    for x, z, heading in path:
        # The road's side is the heading's left: Ry(heading) turns +Z to (sin, 0, cos).
        sx, sz = math.sin(heading) * width / 2, math.cos(heading) * width / 2
        left.append((x + sx, 0.03, z + sz))
        right.append((x - sx, 0.03, z - sz))
    n = len(path)
    strip = faces(left + right, [[i, i + 1, n + i + 1, n + i] for i in range(n - 1)], solid=False)
    return shape(strip, material((0.5, 0.48, 0.44), specular=(0.05, 0.05, 0.05)))


def timeline(name, kind, keys, values, clock, targets):
    """An interpolator `name` driven by the TimeSensor `clock` (a node, or None when its
    fraction comes from elsewhere), its value sent to each of `targets` ((node, event)):
    returns the interpolator and its routes. kind: Position, Orientation (about 0 1 0) or
    Axle (an orientation about 0 0 1, the truck's wheels)."""
    fmt = {"Orientation": lambda v: (0, 1, 0, v), "Axle": lambda v: (0, 0, 1, v), "Position": tuple}[kind]
    node = interpolator("Orientation" if kind == "Axle" else kind, keys, [fmt(v) for v in values], name)
    routes = [Route(clock, "fraction_changed", node, "set_fraction")] if clock else []
    return node, routes + [Route(node, "value_changed", target, event) for target, event in targets]
