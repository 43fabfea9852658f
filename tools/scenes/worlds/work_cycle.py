"""Row 1, excanim1: the fixed work cycle. The excavator digs and loads the truck, which drives
a loop and comes back, all on one clock (model/cycle.py holds the poses and the trip)."""
import math

from model import cycle
from protos.excavator import EXCAVATOR
from protos.trees import TREE
from protos.truck import DUMP_TRUCK
from scenery import dirt, navigation, point_colours, road, sky, terrain, timeline, viewpoint
from vrml.build import sphere, transform
from vrml.nodes import Node, Scene

GRASS = (0.3, 0.55, 0.2)
PIT_EARTH = (0.4, 0.27, 0.13)
OPENING = ((15, 8.5, 12), (0.5, 1.2, -3))  # eye, target


def scene(help=True):
    (x0, x1), (z0, z1) = cycle.WORK_AREA

    def bump(x, z, rnd):
        if x0 < x < x1 and z0 < z < z1:
            return -2.0  # under the work area's own ground, out of sight
        if x0 - 4 <= x <= x1 + 4 and z0 - 4 <= z <= z1 + 4:
            return 0.0  # level with the work area's edge, all round it
        if -36 <= x <= 10 and -24 <= z <= -2:
            return 0.0  # the truck's loop runs on the flat
        d = math.hypot(x, z + 3)
        return 0 if d < 14 else 0.4 * math.sin(x * 0.21) * math.cos(z * 0.17) + 0.02 * (d - 14)

    def pit_colour(x, z):
        deep = cycle.pit_depth(x, z) / cycle.PIT_DEPTH
        return tuple(g + (e - g) * min(1.0, deep * 4) for g, e in zip(GRASS, PIT_EARTH))

    digger = EXCAVATOR(DEF="Digger", controls=False)
    truck = DUMP_TRUCK(DEF="Truck")
    park = (cycle.TRUCK_PARK[0], 0, cycle.TRUCK_PARK[1])
    truck_place = transform([truck], translation=park, rotation=(0, 1, 0, math.pi), DEF="TruckPlace")
    nodes = [EXCAVATOR, DUMP_TRUCK, TREE,
             navigation("EXAMINE", 6),
             viewpoint(*OPENING, "Общий вид"),
             viewpoint((10, 4.6, 9.2), (-1.2, 2.3, -2.8), "Экскаватор и самосвал"),
             viewpoint((4, 4, 15), (0, 2, -2), "Сбоку"),
             viewpoint((-12, 7, -16), (0, 1.5, -3), "Со стороны дороги"),
             viewpoint((6, 28, 1), (0, 0, -3), "Сверху"),
             *sky(),
             terrain(100, 100, 4, bump, GRASS, (-50, -50), 1),
             terrain(x1 - x0, z1 - z0, 0.5, lambda x, z, rnd: cycle.ground(x, z), GRASS, (x0, z0), 5,
                     colours=point_colours(x1 - x0, z1 - z0, 0.5, (x0, z0), pit_colour)),
             road(cycle.loop_path(2.0)),
             sphere(1.5, (8.8, 0, -3.4), dirt(), scale=(1.2, 0.4, 1.0)),
             transform([TREE()], translation=(-3.6, 0, 4.2)),
             transform([TREE(leaves=(0.25, 0.45, 0.12))], translation=(-9, 0, 1), rotation=(0, 1, 0, 1.3),
                       scale=(0.8, 0.9, 0.8)),
             digger, truck_place]

    # One clock for the whole cycle so that the machines stay in step.
    clock = Node("TimeSensor", DEF="Clock", cycleInterval=cycle.PERIOD, loop=True)
    nodes.append(clock)

    def share(keys):
        return [k / cycle.PERIOD for k in keys]
    lines = [(f"{joint.capitalize()}Motion", "Orientation", share([k for k, _ in cycle.EXCAVATOR_KEYS]),
              [pose[index] for _, pose in cycle.EXCAVATOR_KEYS], digger, f"set_{joint}")
             for index, joint in enumerate(("swing", "boom", "stick", "bucket"))]
    lines += [(name, "Position", share([k for k, _ in keys]), [(max(0.01, v),) * 3 for _, v in keys], target, "set_load")
              for name, keys, target in (("BucketLoad", cycle.BUCKET_LOAD_KEYS, digger),
                                         ("TruckLoad", cycle.TRUCK_LOAD_KEYS, truck))]
    trip = cycle.truck_keys()
    trip_times = share([k[0] for k in trip])
    lines += [("TruckDrive", "Position", trip_times, [(x, 0, z) for _, x, z, _, _ in trip], truck_place,
               "set_translation"),
              ("TruckTurn", "Orientation", trip_times, [h for _, _, _, h, _ in trip], truck_place, "set_rotation"),
              ("TruckWheels", "Axle", trip_times, [w for _, _, _, _, w in trip], truck, "set_wheels")]
    fractions, values = [], []
    for name, kind, keys, key_values, target, event in lines:
        node, routes = timeline(name, kind, keys, key_values, clock, [(target, event)])
        nodes.append(node)
        fractions.append(routes[0])
        values += routes[1:]
    return Scene("Экскаватор и грузовик",
                 ["Фиксированная анимация: экскаватор копает грунт и грузит его в самосвал."],
                 nodes + fractions + values)
