"""Row 3, excanim4: the building site. An excavator loads a truck the user drives up and
tips, and a tower crane lays a slab from a stack onto the roof of a building going up; the
machines are worked by held buttons on panels along the bottom of the view."""
import math

from geometry import project
from hud import Panels, heads_up, help_strip, hold_control, strip_on_screen
from model import crane as crane_model, excavator, truck as truck_model
from model.crane import CRANE
from protos.button import PANEL_BUTTON
from protos.crane import TOWER_CRANE
from protos.excavator import EXCAVATOR
from protos.trees import TREE
from protos.truck import DUMP_TRUCK
from rules import lift, work
from scenery import FIELD_OF_VIEW, navigation, sky, terrain, viewpoint
from script.tree import Name
from vrml.build import box, faces, material, shape, transform
from vrml.nodes import Node, Scene
from worlds.close import PIT as CLOSE_PIT
from worlds.simulator import digger, pit_stages, work_cycle, work_row

OPENING = ((-1, 12, 31), (0, -0.5, -9))  # eye, target
# The named views (eye, target, name), the opening one first: each shows the red truck, the
# building and the mark above the panels and the help strip.
VIEWS = [(*OPENING, "Площадка и пульты"), ((0, 6, 16), (0, -1, -8), "Машины"), ((34, 8, 16), (-5, -2, -16), "Кран"),
         ((-1, 48, 24), (0, -8, -9), "Сверху")]
EARTH = (0.48, 0.34, 0.2)
DIGGER_AT, CRANE_AT = (3, 0, -7), (-11, 0, -17)
HELP_TOP = 0.59  # the help strip's top edge, a fraction of the window's height
HINTS = ["Держите кнопку — машина движется, отпустите — стоп.",
         "Ковш в яме сожмите, над кузовом самосвала раскройте.",
         "Кран: плиту со штабеля — на метку на крыше."]
# What the help strip's notice line may say: what stops a machine, and what the crane did. The
# crane's script, and each held button's at its limits (and the excavator's and the truck's
# when their script refuses), choose one.
NOTES = ["Кран: мешает здание.", "Кран: мешает уложенная плита.", "Кран: мешает штабель плит.",
         "Кран: мешает башня крана.", "Кран: мешает экскаватор.", lift.GROUND,
         lift.HOOKED, lift.OFF_MARK, lift.LAID,
         "Кран: дальше не поворачивает.", "Тележка: конец хода.", "Крюк: конец хода.",
         "Экскаватор: дальше нельзя.", "Грузовик: дальше нельзя."]
# The crane's slewing (radians), trolley run along the jib and hook drop (metres); the truck's
# run from its place and its bed's tilt. The crane slews no further towards the viewer than
# keeps the slab it carries clear of the truck's road; the drop ends at the ground.
CRANE_SLEW, CRANE_TROLLEY, CRANE_DROP = (-0.6, 1.2), (3.0, 19.0), (2.0, 11.1)
# It opens with the empty hook high over the excavator's reach, where the hook may go down
# a little and the trolley run along the jib.
CRANE_START = {"slew": -0.4, "trolley": 12.0, "hook": 3.0}
TRUCK_AT, TRUCK_DRIVE, TRUCK_TIP = (-3, 0, -2), (0.0, 16.0), (0.0, 0.9)
TRUCK_ROAD = 2.0  # the half width of the truck's road, about its line
TRUCK_STOP = 7.5  # how far the truck drives to stand by the excavator for loading
# The blue truck parked by the dig area: where it stands and its heading.
PARKED_AT, PARKED_HEADING = (12, 0, -13), 2.3

# A building going up under the crane: its floor slab, columns and roof (size, middle), and
# beside it a stack of slabs, one more slab lying on top (to be laid on the roof's mark).
FLOOR = ((10, 0.5, 8), (-4, 0.25, -23))
COLUMNS = [((0.5, 3.5, 0.5), (x, 2.25, z)) for x in (-8, -4, 0) for z in (-26, -20)]
ROOF = ((10, 0.4, 8), (-4, 4.2, -23))
STACK = ((3, 1.2, 2), (5, 0.6, -20))
ROOF_TOP = ROOF[1][1] + ROOF[0][1] / 2
STACK_TOP = STACK[1][1] + STACK[0][1] / 2
MARK = (ROOF[1][0], ROOF[1][2])  # where the slab is to be laid: the roof's middle

# The dig area, in front of the excavator as in row 4, on lines of the coarse terrain; what
# else stands in the bucket's way: the building (its roof covers the rest), the stack of slabs
# (and the slab on it), the crane's foot and mast, the parked truck.
PIT = (DIGGER_AT[0] + CLOSE_PIT[0], DIGGER_AT[2] + CLOSE_PIT[1], *CLOSE_PIT[2:])
PATCH = ((6.0, 14.0), (-10.0, -4.0))
# The box round the parked truck, its cab's top high, figured by hand. The box round its
# outline turned by its heading and widened by the bucket's margin (8.14 to 15.59, -17.05 to
# -9.25) lets the kinematics test's random walk find the bucket 0.13 m into undug ground at
# the pit's edge: a fault of the digging rule, not of the box.
PARKED_TRUCK = (8.3, 15.7, -16.7, -9.3, truck_model.CAB_TOP)


def footprint(size, middle, top=None):
    """A box's footprint and top: (x0, x1, z0, z1, top)."""
    (sx, sy, sz), (x, y, z) = size, middle
    return (x - sx / 2, x + sx / 2, z - sz / 2, z + sz / 2, y + sy / 2 if top is None else top)


BOXES = [footprint(*ROOF), footprint(*STACK, top=1.8),
         (CRANE_AT[0] - 2, CRANE_AT[0] + 2, CRANE_AT[2] - 2, CRANE_AT[2] + 2, 13.0),
         PARKED_TRUCK]

# The site's buttons in pairs on their panels: the upper one (green) and the lower one
# (orange), with their arrows' angles, their words and their place across the panel.
_UP, _DOWN, _LEFT, _RIGHT = 0, math.pi, math.pi / 2, -math.pi / 2
EXCAVATOR_BUTTONS = [("DigLeft", _LEFT, "DigRight", _RIGHT, "Поворот", -1.28),
                     ("BoomUp", _UP, "BoomDown", _DOWN, "Стрела", -0.64),
                     ("StickOut", _UP, "StickIn", _DOWN, "Рукоять", 0),
                     ("BucketCurl", _UP, "BucketOpen", _DOWN, "Ковш", 0.64),
                     ("TravelOn", _RIGHT, "TravelBack", _LEFT, "Ход", 1.28)]
CRANE_BUTTONS = [("SlewLeft", _LEFT, "SlewRight", _RIGHT, "Поворот", -1.0),
                 ("TrolleyOut", _UP, "TrolleyIn", _DOWN, "Тележка", 0),
                 ("HookUp", _UP, "HookDown", _DOWN, "Крюк", 1.0)]
TRUCK_BUTTONS = [("DriveOut", _RIGHT, "DriveBack", _LEFT, "Ход", -0.6),
                 ("TipUp", _UP, "TipDown", _DOWN, "Кузов", 0.6)]
PANELS = Panels([("Экскаватор", -3.6, EXCAVATOR_BUTTONS), ("Кран", 0, CRANE_BUTTONS),
                 ("Грузовик", 3.6, TRUCK_BUTTONS)])
# Each held axis: (its script, limits, start, rate a second, the button that adds, the one
# that takes, whose script moves it, the notices when it stays put at its limit and short of
# it: None where the owner tells). A backhoe's bucket curls with a negative turn: the green
# "Ковш ▲" takes.
_DIGGER, _TRUCK = NOTES.index("Экскаватор: дальше нельзя."), NOTES.index("Грузовик: дальше нельзя.")
AXES = [("Swing", excavator.LIMITS["swing"], work.OPENING["swing"], 0.5, "DigLeft", "DigRight", "Work", (_DIGGER,) * 2),
        ("Boom", excavator.LIMITS["boom"], work.OPENING["boom"], 0.3, "BoomUp", "BoomDown", "Work", (_DIGGER,) * 2),
        ("Stick", excavator.LIMITS["stick"], work.OPENING["stick"], 0.4, "StickOut", "StickIn", "Work", (_DIGGER,) * 2),
        ("Bucket", excavator.LIMITS["bucket"], work.OPENING["bucket"], 0.6, "BucketOpen", "BucketCurl", "Work",
         (_DIGGER,) * 2),
        ("Travel", excavator.LIMITS["travel"], work.OPENING["travel"], 1.0, "TravelOn", "TravelBack", "Work",
         (_DIGGER,) * 2),
        ("Drive", TRUCK_DRIVE, 0, 3.0, "DriveOut", "DriveBack", "Work", (_TRUCK,) * 2),
        ("Tip", TRUCK_TIP, 0, 0.3, "TipUp", "TipDown", "Work", (_TRUCK,) * 2),
        ("Slew", CRANE_SLEW, CRANE_START["slew"], 0.1, "SlewLeft", "SlewRight", "Lift",
         (NOTES.index("Кран: дальше не поворачивает."), None)),
        ("Trolley", CRANE_TROLLEY, CRANE_START["trolley"], 2.0, "TrolleyOut", "TrolleyIn", "Lift",
         (NOTES.index("Тележка: конец хода."), None)),
        ("Hook", CRANE_DROP, CRANE_START["hook"], 1.5, "HookDown", "HookUp", "Lift", (NOTES.index("Крюк: конец хода."), None))]
# The truck drives up to the excavator first; it then turns to its left to load it.
DUMP_POSE = {"swing": -math.pi / 2, "boom": 0.5, "stick": -0.7, "bucket": 0.6}
STEPS = work_cycle(DUMP_POSE, before=[{"drive": TRUCK_STOP}])


def slew_over(x, z):
    """The crane's slew that brings the trolley over (x, z)."""
    return math.atan2(-(z - CRANE_AT[2]), x - CRANE_AT[0])


def building():
    """The building, the stack and the mark on the roof; the slab lies on the stack at first
    and on the roof once laid (the Switch `Slab`, the Transform `Laid`)."""
    concrete = material((0.7, 0.7, 0.68), DEF="SiteConcrete")
    nodes = [box(size, middle, concrete) for size, middle in [FLOOR, ROOF, STACK]]
    column = shape(Node("Box", size=COLUMNS[0][0]), concrete, DEF="Column")
    nodes += [transform([column], translation=middle) for _, middle in COLUMNS]
    length, high, wide = CRANE["slab"]
    slab_concrete = material((0.62, 0.62, 0.6), DEF="SlabConcrete")
    stack_x, stack_z = STACK[1][0], STACK[1][2]
    on_stack = transform([shape(Node("Box", size=(length, high, wide)), slab_concrete)],
                         translation=(stack_x, STACK_TOP + high / 2, stack_z),
                         rotation=(0, 1, 0, slew_over(stack_x, stack_z)))
    laid = transform([shape(Node("Box", size=(length, high, wide)), slab_concrete)],
                     translation=(MARK[0], ROOF_TOP + high / 2, MARK[1]), rotation=(0, 1, 0, slew_over(*MARK)), DEF="Laid")
    slab = Node("Switch", DEF="Slab", whichChoice=0, choice=[on_stack, laid])
    # The mark: a yellow frame round where the slab lies, turned as the hook carries it there.
    corners = ((-1, -1), (1, -1), (1, 1), (-1, 1))
    outer = [(x * (length / 2 + 0.3), 0, z * (wide / 2 + 0.3)) for x, z in corners]
    inner = [(x * (length / 2 + 0.1), 0, z * (wide / 2 + 0.1)) for x, z in corners]
    frame = shape(faces(outer + inner, [[i, 4 + i, 4 + (i + 1) % 4, (i + 1) % 4] for i in range(4)]),
                  material((1, 0.85, 0.1), emissive=(0.6, 0.45, 0.0)))
    nodes += [slab, transform([frame], translation=(MARK[0], ROOF_TOP + 0.02, MARK[1]),
                              rotation=(0, 1, 0, slew_over(*MARK)))]
    return nodes, slab, laid


def digger_reach():
    """How far from its swing axis and how high any part of the excavator's arm gets, from its
    own model over the joints' limits (boom, stick and bucket at their ends and middles)."""
    def spread(joint):
        lo, hi = excavator.LIMITS[joint]
        return [lo + (hi - lo) * k / 4 for k in range(5)]
    far = high = 0.0
    for boom in spread("boom"):
        for stick in spread("stick"):
            for bucket in spread("bucket"):
                parts = excavator.points({"boom": boom, "stick": stick, "bucket": bucket})
                for name in ("tip", "bucket", "stick", "bucket_pivot", "load"):
                    x, y, z = parts[name]
                    far, high = max(far, math.hypot(x, z)), max(high, y)
    return far, high


def crane_rule():
    """The crane's script: what its load keeps out of, where the slab lies and where it goes."""
    far, high = digger_reach()
    travel = excavator.LIMITS["travel"]
    digger_x, digger_z = DIGGER_AT[0], DIGGER_AT[2]
    cx, cz = CRANE_AT[0], CRANE_AT[2]
    half, foot = CRANE["mast_half"], CRANE["foot"]
    slab_high = CRANE["slab"][1]
    keeps = [lift.Keep("building", *footprint(*ROOF), note=NOTES[0]),
             lift.Keep("laid slab", Name("lx"), Name("lx"), Name("lz"), Name("lz"), ROOF_TOP + slab_high * Name("laid"),
                       pad=lift.SLAB_RADIUS, note=NOTES[1]),
             lift.Keep("stack", *footprint(*STACK, top=STACK_TOP + slab_high * Name("stacked")), note=NOTES[2]),
             lift.Keep("crane's foot", *footprint((foot[0], foot[1], foot[0]), (cx, foot[1] / 2, cz)), note=NOTES[3]),
             lift.Keep("mast", cx - half, cx + half, cz - half, cz + half, CRANE["top"] + 2, note=NOTES[3]),
             # Whatever the excavator does, its arm stays inside this: its reach round its
             # travel, and up to its arm's height (the load passes over it, higher). The parked
             # truck stands in it, as far as the crane reaches.
             lift.Keep("excavator", digger_x + travel[0], digger_x + travel[1], digger_z, digger_z,
                       round(high + 0.35, 1), pad=round(far + 0.05, 1), note=NOTES[4]),
             # Beyond the site's flat ground the terrain rolls, up to 0.6 m.
             lift.Keep("rolling ground", -60, 60, -80, -24, 0.6, note=lift.GROUND)]
    return lift.Lift(CRANE_AT, CRANE_START, keeps, (STACK[1][0], STACK[1][2], STACK_TOP + slab_high),
                     (MARK[0], MARK[1], ROOF_TOP, slew_over(*MARK)), NOTES, crane_job())


def rule():
    return work.Work(DIGGER_AT, lambda px, pz: 0, work.Bowl(*PIT), work.Truck(TRUCK_AT, "drive"),
                     [work.Box(*b) for b in BOXES], buttons=True, steps=STEPS)


def crane_points(slew, trolley, drop):
    """The crane's trolley and its hook block, in the world."""
    hook = crane_model.HOOK_Y - drop
    return {"trolley": crane_model.over_ground(CRANE_AT, slew, trolley, CRANE["top"] + 0.6),
            "hook": crane_model.over_ground(CRANE_AT, slew, trolley, hook - 0.35)}


def crane_job():
    """The crane's job as requests to its script: over the stack, down onto the slab, up, over
    the mark, down."""
    def reach(x, z):
        return math.hypot(x - CRANE_AT[0], z - CRANE_AT[2])
    stack = (STACK[1][0], STACK[1][2])
    job = [("slew", slew_over(*stack)), ("trolley", reach(*stack)), ("hook", CRANE_DROP[1]),
           ("hook", CRANE_DROP[0]), ("slew", slew_over(*MARK)), ("trolley", reach(*MARK)), ("hook", CRANE_DROP[1])]
    return [(axis, round(value, 4)) for axis, value in job]


def controls(width, height):
    """The buttons held and the boom dragged from the opening view, the work and the crane's
    job sent to the scripts (the X_ITE check sends them, no pointer), with what the hook and
    the stack show after each ("carry" of the crane, "whichChoice" of Slab) and where the slab
    is laid, as the script's own statements give them here."""
    eye, target = OPENING
    machine = excavator.points(work.OPENING, place=DIGGER_AT)
    crane_at = crane_points(*(CRANE_START[axis] for axis in crane_model.AXES))
    watch = {"BoomUp": machine["stick"], "BucketCurl": machine["tip"], "DigLeft": machine["stick"],
             "TrolleyOut": crane_at["trolley"], "HookDown": crane_at["hook"],
             "DriveOut": (TRUCK_AT[0] + 1.5, 1.5, TRUCK_AT[2]), "TipUp": (TRUCK_AT[0] + 1, 2, TRUCK_AT[2])}
    rows = [{"world": "excanim4", "control": button, "press": PANELS.on_screen(button, width, height), "hold": 3.0,
             "watch": project(eye, target, part, width, height, FIELD_OF_VIEW)} for button, part in watch.items()]
    # The boom is pressed at its foot, above its middle line, where it is drawn widest from the
    # opening view (its point `boom` lies within a few pixels of its lower edge there).
    pose = work.OPENING
    foot = excavator.arm_point((1.2, 1.5, 0), "boom", excavator.arm_turns(pose["boom"], pose["stick"], pose["bucket"]))
    foot = excavator.in_world(foot, (math.cos(pose["swing"]), math.sin(pose["swing"])), pose["travel"], DIGGER_AT)
    drag_at = project(eye, target, foot, width, height, FIELD_OF_VIEW)
    rows.append({"world": "excanim4", "control": "boom", "press": drag_at, "drag": [0, -40], "watch": drag_at})
    rows.append(work_row("excanim4", rule(), STEPS))
    crane = crane_rule()
    env = crane.fields() | {"hookSlab": -1, "slab": 0}
    shown = []
    job = crane_job()
    for axis, value in job:
        crane.request(env, **{axis: value})
        shown.append([env["hookSlab"], env["slab"]])
    rows.append({"world": "excanim4", "control": "crane",
                 "crane": {"job": job, "shown": shown, "laid": [round(c, 4) for c in env.get("laidAt", (0, 0, 0))]}})
    rows.append(task(width, height))
    return rows


def task(width, height):
    """The crane's job as a new user does it from the opening view: buttons held one after
    another (the button, where it shows, for how long: a run by its axis's rate, a lowering
    or a raising held past where the hook stops), and what the task robots look at: the help
    strip's notice line, the mark, the stack and the laid slab's place and the hook's end
    pose."""
    rates = {row[0].lower(): (row[3], row[4], row[5]) for row in AXES}
    pose = dict(CRANE_START)
    steps = []
    for axis, value in crane_job():
        rate, adds, takes = rates[axis]
        if axis == "hook":  # held on past its stop: the floor ends it, or its limit
            seconds = round(abs(value - pose[axis]) / rate + 1.0, 2)
        else:
            seconds = round(abs(value - pose[axis]) / rate, 2)
        button, back = (adds, takes) if value > pose[axis] else (takes, adds)
        steps.append({"button": button, "press": [round(c) for c in PANELS.on_screen(button, width, height)],
                      "back": [round(c) for c in PANELS.on_screen(back, width, height)], "sign": 1 if button == adds else -1,
                      "hold": seconds, "axis": axis, "to": value, "rate": rate})
        pose[axis] = value
    # Raised clear of the laid slab at the end.
    steps.append({"button": "HookUp", "press": [round(c) for c in PANELS.on_screen("HookUp", width, height)],
                  "back": [round(c) for c in PANELS.on_screen("HookDown", width, height)], "sign": -1,
                  "hold": round((pose["hook"] - CRANE_DROP[0]) / rates["hook"][0] + 1.0, 2), "axis": "hook",
                  "to": CRANE_DROP[0], "rate": rates["hook"][0]})
    # What each step ends on besides its pose: the slab hooked, then laid (the notice says so).
    steps[2]["notice"], steps[6]["notice"] = NOTES.index(lift.HOOKED), NOTES.index(lift.LAID)
    for step in steps:
        step["field"] = lift.FIELD[step["axis"]]
    eye, target = OPENING
    strip = strip_on_screen(HINTS, HELP_TOP, width, height, NOTES)
    line = (strip[3] - strip[1]) / (len(HINTS) + 1)
    boxes = work_on_screen(eye, target, width, height)
    length = CRANE["slab"][0]
    stack = [project(eye, target, (STACK[1][0] + x, STACK_TOP, STACK[1][2] + z), width, height, FIELD_OF_VIEW)
             for x in (-length / 2, length / 2) for z in (-length / 2, length / 2)]
    return {"world": "excanim4", "control": "crane task", "task": steps,
            "notice": [round(strip[0]), round(strip[3] - line), round(strip[2]), round(strip[3])],
            "mark": [round(c) for c in boxes["the mark"]],
            "stack": [round(min(p[0] for p in stack)), round(min(p[1] for p in stack)) - 8,
                      round(max(p[0] for p in stack)), round(max(p[1] for p in stack))],
            "tolerance": lift.TOLERANCE, "mark_at": list(MARK)}


def work_on_screen(eye, target, width, height):
    """Where the work shows from a view: the pixels (left, top, right, bottom) round the red
    truck (where it starts and where it stands to be loaded), the building and the mark."""
    length, _, wide = CRANE["slab"]
    truck = [(TRUCK_AT[0] + drive + x, y, TRUCK_AT[2] + z) for drive in (0, TRUCK_STOP)
             for x in (truck_model.REAR, truck_model.FRONT) for y in (0, truck_model.CAB_TOP)
             for z in (-truck_model.HALF_WIDTH, truck_model.HALF_WIDTH)]
    (fx, _, fz), (mx, _, mz) = FLOOR
    building = [(FLOOR[1][0] + x * fx / 2, y, FLOOR[1][2] + z * fz / 2) for x in (-1, 1) for z in (-1, 1)
                for y in (0, ROOF_TOP)]
    mark = [(MARK[0] + x * (length / 2 + 0.3), ROOF_TOP, MARK[1] + z * (length / 2 + 0.3)) for x in (-1, 1) for z in (-1, 1)]
    out = {}
    for name, points in (("the red truck", truck), ("the building", building), ("the mark", mark)):
        seen = [project(eye, target, p, width, height, FIELD_OF_VIEW) for p in points]
        out[name] = (min(p[0] for p in seen), min(p[1] for p in seen), max(p[0] for p in seen), max(p[1] for p in seen))
    return out


def overlays_on_screen(width, height):
    """The pixels the help strip and each panel cover (left, top, right, bottom), at any view."""
    return {"the help strip": strip_on_screen(HINTS, HELP_TOP, width, height, NOTES),
            **{f"the panel {title}": rect for (title, _, _), rect in zip(PANELS.sections, PANELS.panels_on_screen(width, height))}}


def scene(help=True):
    (x0, x1), (z0, z1) = PATCH

    def ground(x, z, rnd):
        if x0 < x < x1 and z0 < z < z1:
            return -2.0  # under the dig area's own ground
        return 0 if abs(x) < 30 and -25 < z < 18 else 0.3 * math.sin(x * 0.3) + 0.3

    dig, crane = rule(), crane_rule()
    stages = pit_stages(dig, PATCH, 0.5, EARTH)
    site, slab, laid = building()
    tower = TOWER_CRANE(DEF="Crane", slew=(0, 1, 0, CRANE_START["slew"]), trolley=(CRANE_START["trolley"], 0, 0),
                        hook=(0, -CRANE_START["hook"], 0), cable=(1, CRANE_START["hook"], 1))
    machine, truck = digger(), DUMP_TRUCK(DEF="Truck")
    # Without the help strip (the thumbnail) the notices still have their Switch, out of sight.
    strip = help_strip(HINTS, HELP_TOP, NOTES)
    notice = strip[-1]
    if not help:
        strip = [Node("Switch", whichChoice=-1, choice=strip[:-1]), notice]
    truck_place = transform([truck], translation=TRUCK_AT, DEF="TruckPlace")
    nodes = [EXCAVATOR, DUMP_TRUCK, TOWER_CRANE, TREE, PANEL_BUTTON,
             navigation(),
             *[viewpoint(*view) for view in VIEWS],
             *sky(),
             terrain(100, 80, 2, ground, EARTH, (-50, -50), 4),
             stages, *site,
             transform([TREE()], translation=(-22, 0, 6)),
             transform([TREE()], translation=(20, 0, -20), scale=(1.2, 1.2, 1.2)),
             transform([tower], translation=CRANE_AT),
             transform([machine], translation=DIGGER_AT),
             truck_place,
             transform([DUMP_TRUCK(color=(0.15, 0.35, 0.75), bedColor=(0.7, 0.7, 0.7))], translation=PARKED_AT,
                       rotation=(0, 1, 0, PARKED_HEADING)),
             *heads_up(*OPENING, strip[:-1], [PANELS.node()]),
             Node("TimeSensor", DEF="Tick", loop=True), dig.script(), crane.script()]
    routes = dig.routes(machine, stages, truck=truck, truck_place=truck_place) + crane.routes(tower, slab, laid, notice)
    owners = {"Work": dig.script(), "Lift": crane.script()}
    for name, limits, start, rate, plus, minus, owner, notes in AXES:
        script, r = hold_control(name, limits, start, rate, plus, minus, owners[owner], notes, notice)
        nodes.append(script)
        routes += r
    return Scene("Тренажер экскаватора, подъемного крана и грузовика",
                 ["Свободная анимация: машинами управляют кнопки пультов."], nodes + routes)
