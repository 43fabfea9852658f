"""What the three simulators share: the excavator at its opening pose, the dig area drawn at
each stage of its depth, the help's first lines, and the rows of the players' tests that drag
the machine's parts or send the work steps."""
import math

from geometry import project
from model import excavator
from protos.excavator import EXCAVATOR
from rules import work
from scenery import FIELD_OF_VIEW, point_colours, terrain
from vrml.nodes import Node

EXCAVATOR_HINTS = ["Тяните мышью: кабину — поворот,",
                   "стрелу, рукоять, ковш — вверх или вниз,",
                   "гусеницы — ход вперед или назад."]
FRESH_EARTH = (0.34, 0.22, 0.13)  # freshly turned, darker earth in the dig area
# Requests that do a simulator's work, each a move a user could make with the mouse: the stick
# out, the boom down as far as it goes (the teeth stop on the ground), the bucket curled all the
# way, the arm raised clear, swung over the bed (or the heap) and the bucket opened. The
# kinematics test drives the work script through them; the X_ITE check sends them to the
# player's script and holds its answers to the Python run of the same rule.
REACH_POSE = {"stick": 0.5, "bucket": -0.2}
BITE_POSE = {"boom": excavator.LIMITS["boom"][0]}
CURL_POSE = {"bucket": excavator.LIMITS["bucket"][0]}
RAISED_POSE = {"boom": 0.5, "stick": -0.1}


def digger(**fields):
    """The Excavator `Digger` at its opening pose, its sensors' offsets to match."""
    pose = {}
    for joint, value in work.OPENING.items():
        if value and joint != "travel":
            pose |= {joint: (0, 1, 0, value), f"{joint}Offset": value}
    return EXCAVATOR(DEF="Digger", **pose, **fields)


def pit_stages(rule, patch, spacing, earth):
    """The Switch `PitStages` of the dig area drawn at each stage of its depth (the surface of
    the work rule), on a patch ((x0, x1), (z0, z1)) laid on lines of the coarse terrain, in the
    ground's colour `earth`, freshly dug earth darker; every stage has the same colours."""
    (x0, x1), (z0, z1) = patch
    size, origin = (x1 - x0, z1 - z0), (x0, z0)
    colours = point_colours(*size, spacing, origin,
                            lambda x, z: FRESH_EARTH if rule.pit.inside(x, z) else earth, DEF="PitColour")
    stages = [terrain(*size, spacing, lambda x, z, rnd, level=stage / work.STAGES: rule.surface(x, z, level),
                      earth, origin, 6, colours=colours)
              for stage in range(work.STAGES + 1)]
    return Node("Switch", DEF="PitStages", whichChoice=0, choice=stages)


def drags(world, opening, boom_down=False):
    """The rows that drag the cab sideways, the tracks back along the machine (away from the
    window's corners), and the arm's parts round their pivots the way that raises them, from
    the world's opening view (eye, target); `boom_down`: the boom down too (a view3dscene once
    turned the boom one way only)."""
    def rows(width, height):
        seen = {k: project(*opening, v, width, height, FIELD_OF_VIEW)
                for k, v in excavator.points(work.OPENING).items()}
        out = []
        for part in ("cab", "boom", "stick", "bucket", "track"):
            if f"{part}_pivot" in seen:
                pivot = seen[f"{part}_pivot"]
                rx, ry = seen[part][0] - pivot[0], seen[part][1] - pivot[1]
                length = math.hypot(rx, ry)
                drag = [round(60 * ry / length), round(-60 * rx / length)]
            else:
                drag = [90, 0] if part == "cab" else [-80, 0]
            out.append({"world": world, "control": part, "press": seen[part], "drag": drag, "watch": seen[part]})
            if part == "boom" and boom_down:
                out.append({"world": world, "control": "boom down", "press": seen[part],
                            "drag": [-d for d in drag], "watch": seen[part]})
        return out
    return rows


def work_cycle(dump, before=(), buckets=2):
    """Buckets dug and emptied: reach, bite, curl, raise, swing over the dump and open, raise
    and swing back."""
    back = {"swing": 0.0, "bucket": 0.0}
    one = [REACH_POSE, BITE_POSE, CURL_POSE, RAISED_POSE, dump, RAISED_POSE, back]
    return [*before, *one * buckets][:-2]


def work_row(world, rule, steps):
    """The work for the X_ITE check to send to the world's script (no pointer), with what the
    script must answer after each step, from the same rule run in Python: the bucket's load,
    the bed's (or heap's) load, the pit's stage."""
    env, answers = rule.request(rule.fields()), []
    for step in steps:
        env = rule.settle(env, **step)
        answers.append([env["full"], env["bed"], env["stage"]])
    return {"world": world, "control": "work", "steps": steps, "expect": answers}
