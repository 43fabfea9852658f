"""Row 1, excanim1: the fixed work cycle. The excavator digs, loads the truck three buckets at a
time and digs on while the truck takes the load to the dump place and tips it, all on one clock
(model/cycle.py holds every move and what the earth does)."""
import math

from hud import heads_up, help_strip
from model import cycle
from protos import EARTH
from protos.excavator import EXCAVATOR
from protos.trees import TREE
from protos.truck import DUMP_TRUCK
from scenery import (coloured_ground_shape, dirt, flat_ground, grid_points, navigation, point_colour, rim,
                     road, sky, terrain, timeline, viewpoint)
from vrml.build import faces, sphere, transform
from vrml.nodes import Node, Route, Rows, Scene
from vrml.numbers import vec

GRASS = (0.3, 0.55, 0.2)
PIT_EARTH = (0.4, 0.27, 0.13)
OPENING = ((17, 8.5, 14.5), (0, 2.8, -3.5))  # eye, target
# The named views: eye, target, name. The first is the opening view.
VIEWS = [(*OPENING, "Общий вид"),
         ((10, 4.6, 9.2), (-1.2, 2.3, -2.8), "Экскаватор и самосвал"),
         ((4, 4, 15), (0, 2, -2), "Сбоку"),
         ((-12, 7, -16), (0, 1.5, -3), "Со стороны дороги"),
         ((-30, 7, -3), (-32, 1.8, -18), "Отвал"),
         ((-15, 48, -26), (-15, 0, -8), "Сверху")]
HELP_TOP = 0.11  # where the help band's top edge is, a share of the window's height
HINTS = ["Экскаватор роет котлован и грузит самосвал: три ковша в кузов.",
         "Пока самосвал отвозит грунт в отвал, экскаватор копает впрок."]
# The ring of hills round the site: its middle, its crest's distance from it and height (above
# the opening view's eye and the band that follows it).
HILLS = (-17.0, -8.0, 44.0, 9.5)
# The ground: 104 m square, from its corner, on lines of the work area's.
GROUND = (104, (-66, -58))
# The dump place: a patch of trodden earth at the spur's end, where the truck tips.
DUMP_PAD = ((-43.0, -23.5), (-27.0, -13.0))


def scene(help=True):
    (x0, x1), (z0, z1) = cycle.WORK_AREA
    (px0, px1), (pz0, pz1) = cycle.PIT_PATCH

    def bump(x, z, rnd):
        if x0 < x < x1 and z0 < z < z1:
            return -2.0  # under the work area's own ground, out of sight
        if x0 - 4 <= x <= x1 + 4 and z0 - 4 <= z <= z1 + 4:
            return 0.0  # level with the work area's edge, all round it
        if -44 <= x <= 10 and -26 <= z <= -2:
            return 0.0  # the truck's road and the dump place lie on the flat
        d = math.hypot(x, z + 3)
        rolling = 0 if d < 14 else 0.4 * math.sin(x * 0.21) * math.cos(z * 0.17) + 0.02 * (d - 14)
        hills = rim(math.hypot(x - HILLS[0], z - HILLS[1]), HILLS[2], HILLS[3], 12.0)
        return rolling * (1 - hills / HILLS[3]) + hills  # the crest the highest ground of all

    def work_ground(x, z, rnd):
        # Under the pit's own surface, which the cycle moves, out of sight; level round it.
        return -2.0 if px0 < x < px1 and pz0 < z < pz1 else 0.0

    digger = EXCAVATOR(DEF="Digger", controls=False)
    truck = DUMP_TRUCK(DEF="Truck")
    park = (cycle.TRUCK_PARK[0], 0, cycle.TRUCK_PARK[1])
    truck_place = transform([truck], translation=park, rotation=(0, 1, 0, math.pi), DEF="TruckPlace")
    nodes = [EXCAVATOR, DUMP_TRUCK, TREE,
             navigation(),
             *[viewpoint(*view) for view in VIEWS],
             *sky(),
             terrain(GROUND[0], GROUND[0], 4, bump, GRASS, GROUND[1], 1),
             terrain(x1 - x0, z1 - z0, 0.5, work_ground, GRASS, (x0, z0), 5),
             road([p[:3] for p in cycle.loop_path(2.0)]),
             road([p[:3] for p in cycle.dump_spur(2.0)]),
             _dump_place(),
             transform([TREE()], translation=(-3.6, 0, 4.2)),
             transform([TREE(leaves=(0.25, 0.45, 0.12))], translation=(-9, 0, 1), rotation=(0, 1, 0, 1.3),
                       scale=(0.8, 0.9, 0.8)),
             digger, truck_place]
    if help:
        nodes += heads_up(*OPENING, help_strip(HINTS, HELP_TOP))

    # One clock for the whole cycle so that the machines stay in step.
    clock = Node("TimeSensor", DEF="Clock", cycleInterval=cycle.PERIOD, loop=True)
    nodes.append(clock)
    routes = []

    def animate(name, kind, keys, target, event, value=lambda v: v):
        node, r = timeline(name, kind, [t / cycle.PERIOD for t, _ in keys], [value(v) for _, v in keys], clock,
                           [(target, event)])
        nodes.append(node)
        routes.extend(r)

    for index, joint in enumerate(cycle.JOINTS):
        animate(f"{joint.capitalize()}Motion", "Orientation", cycle.EXCAVATOR_KEYS, digger, f"set_{joint}",
                lambda pose, i=index: pose[i])
    animate("BucketLoad", "Position", cycle.BUCKET_LOAD_KEYS, digger, "set_fill")
    animate("BedLoad", "Position", cycle.BED_LOAD_KEYS, truck, "set_fill")
    trip = [(k[0], k[1:]) for k in cycle.truck_keys()]
    animate("TruckDrive", "Position", trip, truck_place, "set_translation", lambda v: (v[0], 0, v[1]))
    animate("TruckTurn", "Orientation", trip, truck_place, "set_rotation", lambda v: v[2])
    animate("TruckWheels", "Axle", trip, truck, "set_wheels", lambda v: v[3])
    animate("TruckTip", "Orientation", cycle.TIP_KEYS, truck, "set_tip")

    # The earth outside the machines: the heap beside the pit, the earth falling from the
    # bucket, the earth pouring from the tipped bed and the mound it leaves.
    heap = transform([sphere(1.0, (0, 0, 0), dirt())], translation=(cycle.HEAP[0], 0, cycle.HEAP[1]), DEF="Heap")
    animate("HeapSize", "Position", cycle.HEAP_KEYS, heap, "set_scale", lambda size: (size[0], size[1], size[0]))
    spill = transform(_clump(), DEF="Spill")
    animate("SpillFall", "Position", cycle.SPILL_AT_KEYS, spill, "set_translation")
    animate("SpillSize", "Position", cycle.SPILL_KEYS, spill, "set_scale")
    tail_x, _, tail_z = cycle.POUR_AT
    pour = transform([sphere(1.0, (0, 0, 0), EARTH)], translation=(tail_x, 0.6, tail_z), DEF="Pour")
    animate("PourSize", "Position", cycle.POUR_KEYS, pour, "set_scale")
    mound = transform([sphere(1.0, (0, 0, 0), dirt(), scale=cycle.MOUND_SIZE)],
                      translation=(tail_x - cycle.MOUND_BEHIND, 0, tail_z), DEF="Mound")
    animate("MoundSize", "Position", cycle.MOUND_KEYS, mound, "set_scale")
    pit, pit_routes = _pit(clock)
    nodes += [heap, spill, pour, mound, pit]
    routes += pit_routes
    return Scene("Экскаватор и грузовик",
                 ["Фиксированная анимация: экскаватор роет котлован, грузит самосвал, а тот отвозит грунт "
                  "в отвал."],
                 nodes + routes)


def _clump():
    """A clod of earth in flight: three lumps together."""
    return [sphere(0.45, (0, 0, 0), EARTH), sphere(0.28, (0.28, 0.18, 0.12), EARTH),
            sphere(0.3, (-0.22, -0.2, -0.12), EARTH)]


def _pit(clock):
    """The pit's floor in two pieces on one grid: the bowl round the strips the cycle digs,
    still, and the strips, moved by the cycle's keys (a CoordinateInterpolator); freshly dug
    earth darker than the grass round it. Returns the node and its routes."""
    (px0, px1), (pz0, pz1) = cycle.PIT_PATCH
    (mx0, mx1), (mz0, mz1) = cycle.DUG_PATCH
    step = cycle.PIT_SPACING
    nx, nz, grid = grid_points(px1 - px0, pz1 - pz0, step, (px0, pz0))
    keys = cycle.pit_keys()
    deepest = keys[-1][1]

    def moves(x, z):
        return mx0 - 1e-6 <= x <= mx1 + 1e-6 and mz0 - 1e-6 <= z <= mz1 + 1e-6

    def colour(x, z):
        # Earth where the pit is ever dug, the grass ending sharply at its rim; darker where
        # the bowl was deeper to begin with (fresher, damper earth), which shows its depth.
        dug = min(1.0, -cycle.pit_surface(x, z, deepest) / 0.05)
        earth = [e * (1 - 0.35 * cycle.bowl_depth(x, z) / cycle.PIT_DEPTH) for e in PIT_EARTH]
        return point_colour(g + (e - g) * dug for g, e in zip(GRASS, earth))
    quads = [[j * nx + i, (j + 1) * nx + i, (j + 1) * nx + i + 1, j * nx + i + 1]
             for j in range(nz - 1) for i in range(nx - 1)]
    moving = [q for q in quads if all(moves(*grid[k]) for k in q)]
    still = [q for q in quads if q not in moving]

    def mesh(part, fronts, DEF=None):
        """The quads `part` as an IndexedFaceSet of the points they use, in centimetres (whole
        numbers are short: the moving piece is written again at every key)."""
        used = sorted({k for q in part for k in q})
        index = {k: n for n, k in enumerate(used)}
        points = [tuple(round(100 * c) for c in (grid[k][0], cycle.pit_surface(*grid[k], fronts), grid[k][1]))
                  for k in used]
        colours = Node("Color", color=[colour(*grid[k]) for k in used])
        ifs = faces([], [[index[k] for k in q] for q in part], creaseAngle=1.2, color=colours, colorPerVertex=True)
        ifs.fields["coord"] = Node("Coordinate", DEF=DEF, point=points)
        return ifs, used
    still_mesh, _ = mesh(still, deepest)
    moving_mesh, used = mesh(moving, keys[0][1], DEF="PitSurface")

    def surface(fronts):
        return [vec(*(round(100 * c) for c in (grid[k][0], cycle.pit_surface(*grid[k], fronts), grid[k][1])))
                for k in used]
    # A row a key: every point of the strips at that moment.
    morph = Node("CoordinateInterpolator", DEF="PitDigging", key=[t / cycle.PERIOD for t, _ in keys],
                 keyValue=Rows([surface(fronts) for _, fronts in keys], ", "))
    return (transform([coloured_ground_shape(still_mesh), coloured_ground_shape(moving_mesh), morph],
                      scale=(0.01, 0.01, 0.01)),
            [Route(clock, "fraction_changed", morph, "set_fraction"),
             Route(morph, "value_changed", moving_mesh.fields["coord"], "set_point")])


def _dump_place():
    """The dump place: trodden earth at the spur's end and the mounds tipped there before."""
    (x0, z0), (x1, z1) = DUMP_PAD
    pad = faces([(x0, 0.02, z0), (x0, 0.02, z1), (x1, 0.02, z1), (x1, 0.02, z0)], [[0, 1, 2, 3]])
    mounds = [sphere(radius, (x, 0, z), dirt(), scale=(1.0, height / radius, 1.1))
              for (x, z), radius, height in cycle.OLD_MOUNDS]
    return transform([flat_ground(pad, (0.45, 0.36, 0.24), 1)] + mounds)
