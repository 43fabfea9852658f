"""Row 2, excanim3: the excavator on a hillside digs a trench up the face in front of it and
piles the spoil on a heap to its left."""
import math

from hud import heads_up, strip_switch
from protos.excavator import EXCAVATOR
from rules import work
from scenery import dirt, navigation, sky, terrain, viewpoint
from script.tree import fmax
from vrml.build import cylinder, material, sphere, transform
from vrml.nodes import Node, Scene
from worlds.simulator import EXCAVATOR_HINTS, digger, drags, dug_colour, pit_stages, work_cycle, work_task, work_row

# Eye, target: the trench, the heap and the bucket swung over it all in the window.
OPENING = ((13, 9, 13), (2, 1.5, 0))
EARTH = (0.4, 0.27, 0.16)  # darker than the machines' paint, so that a machine stands out
# The trench to dig runs up the face in front of the machine, from x 5.5 to 10.5 (between two
# pairs of pegs), inside a patch of fine ground laid on lines of the coarse terrain; the spoil
# goes on a heap on the machine's left.
# Its half width leaves the bucket (its side plates half BUCKET_HALF_WIDTH) 0.4 m either side:
# a cab swung back a few degrees off the arm's line still bites inside the trench.
TRENCH = (5.5, 10.5, -0.35, 1.0, 1.0)  # from, to, middle z (the arm's line), half width, full depth
PATCH = ((4.0, 12.0), (-2.0, 2.0))
SPOIL = (0.8, 5.5, 1.4)  # x, z, radius
HINTS = EXCAVATOR_HINTS + ["Ковш в траншее сожмите — наберет грунт;", "над отвалом слева раскройте."]
HELP_TOP = 0.11
# What the strip says in place of the help when a move is refused or the earth has nowhere to go.
NOTICES = {"ground": ["Ковш уперся в землю — копают в траншее."],
           "pit": ["Ковш на дне траншеи — сожмите ковш."],
           "travel": ["Дальше нельзя: впереди траншея."],
           "dump": ["Грунт высыпают на отвал слева."]}
# Two buckets dug and emptied on the heap, on the machine's left.
DUMP_POSE = {"swing": -math.pi / 2, "boom": 0.5, "stick": -0.1, "bucket": 0.0}
STEPS = work_cycle(DUMP_POSE)


def ground(px, pz):
    """A bench cut into the hillside: flat where the machine stands, rising behind it and at
    the face in front of the bucket."""
    return fmax(-pz - 3.5, 0) * 0.5 + fmax(px - 8, 0) * 0.45

# The named views, the opening first: (eye, target, name); each shows the machines whole, clear
# of the help strip.
VIEWS = [(*OPENING, "Общий вид"),
         ((10.9, 8.1, 10.4), (1.5, 2.0, -1.5), "Экскаватор на склоне"),
         ((2, 4, 14), (2, 2.25, 0), "Сбоку"),
         ((-10.1, 7.4, 6.7), (2, 2.5, -1), "Сзади"),
         ((-2.3, 10.9, 16.1), (8.5, 0.8, -0.35), "Траншея"),
         ((1, 20, 0.5), (1, 0, 0), "Сверху")]


def rule():
    return work.Work((0, 0, 0), ground, work.Trench(*TRENCH), SPOIL, steps=STEPS, notices=NOTICES)


def controls(width, height):
    start, end, middle, _, depth = TRENCH
    x = (start + end) / 2 - 1
    looks = [("the heap", (SPOIL[0], SPOIL[2] * 0.3, SPOIL[1])), ("the trench", (x, ground(x, middle) - depth / 2, middle))]
    return (drags("excanim3", OPENING)(width, height) + [work_row("excanim3", rule(), STEPS)]
            + work_task("excanim3", rule(), OPENING, DUMP_POSE["swing"], 3, (HINTS, HELP_TOP), looks)(width, height))


def scene(help=True):
    (x0, x1), (z0, z1) = PATCH

    def slope(x, z, rnd):
        if x0 < x < x1 and z0 < z < z1:
            return -2.0  # under the dig area's own ground
        rise = ground(x, z)
        rough = rnd.uniform(-0.12, 0.12) if rise > 0.3 else rnd.uniform(-0.03, 0.03)
        # The dig area's edges meet the coarse ground exactly.
        return rise + (0 if x0 <= x <= x1 and z0 <= z <= z1 else rough)
    dig = rule()
    nodes = [EXCAVATOR,
             navigation(),
             *[viewpoint(*view) for view in VIEWS],
             *sky(),
             terrain(60, 50, 2, slope, EARTH, (-24, -30), 2)]
    stages = pit_stages(dig, PATCH, 0.5, EARTH)
    nodes.append(stages)
    # Striped pegs at the trench's ends.
    start, end, middle, half, _ = TRENCH
    for x in (start, end):
        for z in (middle - half - 0.1, middle + half + 0.1):
            height = ground(x, z)
            nodes += [cylinder(0.05, 1.0, (x, height + 0.5, z), material((0.9, 0.9, 0.9))),
                      cylinder(0.06, 0.25, (x, height + 0.88, z), material((0.85, 0.1, 0.05)))]
    # The spoil heap: an old mound to aim at, weathered to the hillside's colour, and the
    # spoil, the trench's earth from half its depth (darker than the hillside, whatever the
    # light), which grows over it with each bucket emptied there (the scale of `Heap`).
    hx, hz, radius = SPOIL
    spoil = sphere(radius, (0, 0, 0), dirt(dug_colour(0.5)), scale=(1.0, 0.45, 1.0))
    heap = transform([spoil], translation=(hx, 0, hz), scale=(0.01, 0.01, 0.01), DEF="Heap")
    machine = digger()
    nodes += [sphere(radius * 0.45, (hx, 0, hz), dirt(), scale=(1.0, 0.5, 1.0)), heap, machine,
              *heads_up(*OPENING, [strip_switch(HINTS, [NOTICES.get(r) for r in work.REASONS], HELP_TOP, help)]),
              Node("TimeSensor", DEF="Tick", loop=True), dig.script()]
    return Scene("Тренажер экскаватора",
                 ["Свободная анимация: экскаватор роет траншею на склоне, управляется мышью."],
                 nodes + dig.routes(machine, stages, heap=heap))
