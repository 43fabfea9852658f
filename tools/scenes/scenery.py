"""What every world stands in: its viewpoints, sky, lights, ground, roads and the timelines
of its fixed motions."""
import math
import random

from geometry import orientation, unit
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


# The sun, warm from the upper right, and a cool fill from the other side so that nothing the
# user turns towards himself is black: (direction, intensity, ambient intensity, colour).
LIGHTS = (((-0.45, -0.8, -0.4), 0.95, 0.35, (1, 0.97, 0.9)), ((0.5, -0.4, 0.6), 0.45, 0, (0.85, 0.9, 1)))
MATERIAL_AMBIENT = 0.2  # how much of a Material's colour the lights' ambient term lights, unless it says
# view3dscene lights every Material with an ambient light of its own besides the world's, as
# OpenGL does unless told otherwise.
PLAYER_AMBIENT = 0.2


def sky():
    return [Node("Background", skyColor=[(0.33, 0.53, 0.85), (0.58, 0.74, 0.94), (0.86, 0.9, 0.95)],
                 skyAngle=[1.1, 1.57]),
            *[Node("DirectionalLight", direction=direction, intensity=intensity, ambientIntensity=ambient or None,
                   color=colour) for direction, intensity, ambient, colour in LIGHTS]]


def lit(colour, normal):
    """What the lights make of a matte surface of `colour` facing `normal` (a unit vector): the
    colour the players give a Material of that diffuse colour and no specular term there."""
    out = [c * PLAYER_AMBIENT * MATERIAL_AMBIENT for c in colour]
    for direction, intensity, ambient, light in LIGHTS:
        facing = max(0.0, -sum(n * d for n, d in zip(normal, direction)) / math.hypot(*direction))
        for k in range(3):
            out[k] += light[k] * colour[k] * (ambient * MATERIAL_AMBIENT + intensity * facing)
    return tuple(round(min(1.0, c), 2) for c in out)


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


CREASE = 1.2  # the terrain's crease angle: steeper folds stay sharp


def terrain(size_x, size_z, spacing, height, colour, origin, seed, colours=None, lift=0.0):
    """An ElevationGrid; height(x, z, rnd) takes world coordinates, raised by `lift`. `colour`
    is the ground's colour; `colours` (point_colours()), if given, colours each point under the
    lights (the dug patches, whose earth changes). Ground of one colour is drawn unlit with the
    lights' work done here, point by point: Mesa's software renderer lights every pixel of a
    lit surface anew, and the ground fills most of every view (view3dscene drew row 1 with a
    third less work so); the relief still shades it."""
    rnd = random.Random(seed)
    nx, nz, points = grid_points(size_x, size_z, spacing, origin)
    # Centimetres and two-digit colours: finer would only make the file longer.
    heights = [round(height(x, z, rnd), 2) for x, z in points]
    if colours is None:
        colours = Node("Color", color=Rows(_rows([vec(*lit(colour, normal))
                                                   for normal in _grid_normals(heights, nx, nz, spacing)], nx), ", "))
        ground = unlit_shape
    else:
        ground = coloured_ground_shape
    grid = Node("ElevationGrid", xDimension=nx, zDimension=nz, xSpacing=spacing, zSpacing=spacing,
                creaseAngle=CREASE, colorPerVertex=True, height=Rows(_rows([num(h) for h in heights], nx)),
                color=colours)
    return transform([ground(grid)], translation=(origin[0], lift, origin[1]))


def _grid_normals(heights, nx, nz, spacing):
    """The unit normal at each point of a grid of heights (a row of x at each z): the mean of
    the cells round it that turn less than the grid's crease angle from the most level of them,
    as the players shade a smooth ElevationGrid from its flat side where it folds (the ground
    round a hollow hidden under a pit's own surface)."""
    def cell(i, j):
        h = lambda di, dj: heights[(j + dj) * nx + i + di]
        dx = (h(1, 0) - h(0, 0) + h(1, 1) - h(0, 1)) / (2 * spacing)
        dz = (h(0, 1) - h(0, 0) + h(1, 1) - h(1, 0)) / (2 * spacing)
        return tuple(unit((-dx, 1, -dz)))
    cells = {(i, j): cell(i, j) for j in range(nz - 1) for i in range(nx - 1)}
    out = []
    for j in range(nz):
        for i in range(nx):
            round_it = [cells[k] for k in ((i - 1, j - 1), (i, j - 1), (i - 1, j), (i, j)) if k in cells]
            level = max(round_it, key=lambda n: n[1])
            kept = [n for n in round_it if sum(a * b for a, b in zip(n, level)) > math.cos(CREASE)]
            out.append(tuple(unit([sum(n[k] for n in kept) for k in range(3)])))
    return out


def unlit_shape(geometry):
    """A Shape showing its geometry's own colours, lit already (lit())."""
    return Node("Shape", appearance=Node("Appearance"), geometry=geometry)


def flat_ground(geometry, colour, faces_count):
    """Flat ground facing up in `colour` under the lights: `geometry`, an IndexedFaceSet of
    `faces_count` faces, coloured and drawn unlit as terrain() draws its ground."""
    geometry.fields.update(colorPerVertex=False, color=Node("Color", color=[lit(colour, (0, 1, 0))]),
                           colorIndex=[0] * faces_count)
    return unlit_shape(geometry)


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
    return flat_ground(strip, (0.5, 0.48, 0.44), n - 1)


def timeline(name, kind, keys, values, clock, targets):
    """An interpolator `name` driven by the TimeSensor `clock` (a node, or None when its
    fraction comes from elsewhere), its value sent to each of `targets` ((node, event)):
    returns the interpolator and its routes. kind: Position, Orientation (about 0 1 0) or
    Axle (an orientation about 0 0 1, the truck's wheels)."""
    fmt = {"Orientation": lambda v: (0, 1, 0, v), "Axle": lambda v: (0, 0, 1, v), "Position": tuple}[kind]
    node = interpolator("Orientation" if kind == "Axle" else kind, keys, [fmt(v) for v in values], name)
    routes = [Route(clock, "fraction_changed", node, "set_fraction")] if clock else []
    return node, routes + [Route(node, "value_changed", target, event) for target, event in targets]
