"""Row 4, excavator10: the yellow excavator close up digs a pit and loads the truck beside
it; a click on the truck sends it off to tip its load and back."""
import math

from hud import heads_up, strip_switch
from model import truck as truck_model
from protos.excavator import EXCAVATOR
from protos.truck import DUMP_TRUCK
from rules import work
from scenery import dirt, navigation, rim, sky, terrain, timeline, viewpoint
from vrml.build import sphere, transform
from vrml.nodes import Node, Scene
from worlds.simulator import EXCAVATOR_HINTS, digger, drags, pit_stages, work_cycle, work_task, work_row

# Eye, target: from the front right and above, so that the arm at its opening pose covers
# nothing of the truck's cab (a click on the truck sends it off) and the earth in its bed shows
# over the near wall.
OPENING = ((15, 11, 6), (2.5, 2.3, -1.5))
EARTH = (0.4, 0.27, 0.16)
# The dig area: a bowl in front of the machine, on its arm's line (x, z, radius, depth),
# inside a patch of fine ground laid on lines of the coarse terrain; the truck beside it.
PIT = (6.8, -0.35, 2.2, 0.6)
PATCH = ((3.0, 10.5), (-3.0, 3.0))
TRUCK = (1.5, 0, -5.5)
TRIP = 10.0  # how far the truck drives off to tip its load, metres
# Two heaps of earth beside the excavator: (x, z, radius, scale); their footprints and tops
# are in the bucket's way too.
HEAPS = [((8, 0, 2.5), 1.5, (1.3, 0.5, 1.0)), ((-4, 0, 5), 1.1, (1.0, 0.45, 1.3))]
HINTS = EXCAVATOR_HINTS + ["Ковш в яме сожмите — наберет грунт;", "над кузовом раскройте; самосвал — щелчком."]
HELP_TOP = 0.11
# What the strip says in place of the help when a move is refused or the earth has nowhere to go.
NOTICES = {"ground": ["Ковш уперся в землю — копают в яме."],
           "pit": ["Ковш на дне ямы — сожмите ковш."],
           "truck": ["Ковш уперся в самосвал."],
           "heap": ["Ковш уперся в кучу грунта."],
           "travel": ["Дальше нельзя: впереди яма."],
           "road": ["Самосвал не уедет: над ним ковш."],
           "full": ["Кузов полон — щелкните по самосвалу."],
           "dump": ["Грунт высыпают над кузовом."],
           "away": ["Самосвал в пути — подождите."]}
# The truck stands on the right.
DUMP_POSE = {"swing": math.pi / 2, "boom": 0.5, "stick": -0.1, "bucket": 0.0}
STEPS = work_cycle(DUMP_POSE)

# The named views, the opening first: (eye, target, name); each shows the machines whole, clear
# of the help strip.
VIEWS = [(*OPENING, "Крупный план"),
         ((8.5, 4.5, 7.5), (2.5, 2.0, 0), "Экскаватор"),
         ((3, 4.5, 12), (3, 2.75, 0), "Сбоку"),
         ((-9, 8.5, 6), (2, 3.75, 0), "Сзади"),
         ((14.6, 13.8, 5.1), (4.5, 3.8, -3), "Яма и самосвал"),
         ((14, 24, 12), (2, 2, -2), "Общий вид")]


def rule():
    heaps = [work.Box(x - r * sx, x + r * sx, z - r * sz, z + r * sz, r * sy) for (x, _, z), r, (sx, sy, sz) in HEAPS]
    return work.Work((0, 0, 0), lambda px, pz: 0, work.Bowl(*PIT), work.Truck(TRUCK, "trip", TRIP), heaps, steps=STEPS,
                     notices=NOTICES)


def controls(width, height):
    truck = (TRUCK, ((truck_model.CAB + truck_model.FRONT) / 2, truck_model.CAB_TOP - 0.6, 0))
    bx, bz, _, _ = rule().truck.bed()
    # The full load where it rises above the bed's walls.
    looks = [("the earth in the bed", (bx, truck_model.load_top(1) - 0.3, bz)),
             ("the pit", (PIT[0], -PIT[3] / 2, PIT[1]))]
    return (drags("excavator10", OPENING, boom_down=True)(width, height) + [work_row("excavator10", rule(), STEPS)]
            + work_task("excavator10", rule(), OPENING, DUMP_POSE["swing"], 3, (HINTS, HELP_TOP), looks, truck)(width, height))


def scene(help=True):
    (x0, x1), (z0, z1) = PATCH

    def ground(x, z, rnd):
        if x0 < x < x1 and z0 < z < z1:
            return -2.0  # under the dig area's own ground
        rough = rnd.uniform(-0.04, 0.04)  # drawn for every point: the rest keep their relief
        if x0 <= x <= x1 and z0 <= z <= z1:
            return 0.0  # the dig area's edges meet the coarse ground exactly
        return rough + rim(math.hypot(x, z), 26.0, 9.0, 10.0)  # a ring of hills closes the view
    dig = rule()
    stages = pit_stages(dig, PATCH, 0.5, EARTH)
    # The truck to load, beside the excavator within the bucket's reach; a click sends it off
    # to tip its load and back.
    press, truck = Node("TouchSensor", DEF="TruckPress"), DUMP_TRUCK(DEF="Truck")
    truck_place = transform([press, truck], translation=TRUCK, DEF="TruckPlace")
    machine = digger(bodyColor=(0.98, 0.78, 0.05))
    # Started long before the world opens: idle until the truck is clicked (view3dscene
    # counts the world's time from its opening).
    trip = Node("TimeSensor", DEF="Trip", cycleInterval=16, startTime=-100)
    nodes = [EXCAVATOR, DUMP_TRUCK,
             navigation(),
             *[viewpoint(*view) for view in VIEWS],
             *sky(),
             terrain(60, 60, 1.5, ground, EARTH, (-30, -30), 3),
             stages,
             *[sphere(radius, place, dirt(), scale=scale) for place, radius, scale in HEAPS],
             truck_place, machine,
             *heads_up(*OPENING, [strip_switch(HINTS, [NOTICES.get(r) for r in work.REASONS], HELP_TOP, help)]),
             trip]
    tx, ty, tz = TRUCK
    far = (tx + TRIP, ty, tz)
    keys = [0, 0.4, 0.6, 1]
    gone = -TRIP / truck_model.WHEEL_RADIUS
    routes = []
    for name, kind, k, values, target, event in (
            ("TripDrive", "Position", keys, [TRUCK, far, far, TRUCK], truck_place, "set_translation"),
            ("TripWheels", "Axle", keys, [0, gone, gone, 0], truck, "set_wheels"),
            ("TripTip", "Orientation", [0, 0.42, 0.5, 0.58, 1], [0, 0, 0.8, 0, 0], truck, "set_tip")):
        node, r = timeline(name, kind, k, values, trip, [(target, event)])
        nodes.append(node)
        routes += r
    nodes += [Node("TimeSensor", DEF="Tick", loop=True), dig.script()]
    return Scene("Тренажер экскаватора",
                 ["Свободная анимация: желтый экскаватор грузит самосвал, вид и из кабины."],
                 nodes + routes + dig.routes(machine, stages, truck=truck, trip=trip, press=press))
