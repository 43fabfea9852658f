"""The four shipped worlds, built from the PROTO library in machines.py."""
import math
import random

import machines
import font
from font import lettering, text
from vrml import box, cylinder, indent, material, num, shape, sphere, transform, vec

PI = math.pi
DIRT = material((0.4, 0.26, 0.13), specular=(0.03, 0.03, 0.03), shininess=0.05)


# ---------------------------------------------------------------- common parts

def header(title, info):
    lines = ", ".join(f'"{line}"' for line in info)
    return ("#VRML V2.0 utf8\n"
            "# Written by tools/scenes/generate.py; edit the generator, not this file.\n\n"
            f'WorldInfo {{\n  title "{title}"\n  info [ {lines} ]\n}}\n')


def orientation(position, target):
    """The Viewpoint orientation (axis, angle) that looks from `position` at `target`, Y up."""
    f = [target[i] - position[i] for i in range(3)]
    n = math.sqrt(sum(c * c for c in f))
    f = [c / n for c in f]
    r = [-f[2], 0.0, f[0]]  # f x up
    n = math.sqrt(sum(c * c for c in r))
    r = [c / n for c in r]
    u = [r[1] * f[2] - r[2] * f[1], r[2] * f[0] - r[0] * f[2], r[0] * f[1] - r[1] * f[0]]
    b = [-c for c in f]
    # Columns r, u, b form the rotation matrix; turn it into axis and angle.
    m = [[r[0], u[0], b[0]], [r[1], u[1], b[1]], [r[2], u[2], b[2]]]
    trace = m[0][0] + m[1][1] + m[2][2]
    angle = math.acos(max(-1.0, min(1.0, (trace - 1) / 2)))
    axis = [m[2][1] - m[1][2], m[0][2] - m[2][0], m[1][0] - m[0][1]]
    n = math.sqrt(sum(c * c for c in axis))
    axis = [c / n for c in axis] if n > 1e-9 else [0, 1, 0]
    return (*axis, angle)


def look_at(position, target, description):
    """A Viewpoint at `position` looking at `target`."""
    return (f"Viewpoint {{\n  position {vec(*position)}\n"
            f"  orientation {vec(*orientation(position, target))}\n"
            f'  fieldOfView 0.8\n  description "{description}"\n}}\n')


def navigation(kind, speed=4.0):
    return (f'NavigationInfo {{ type [ "{kind}", "ANY" ] speed {num(speed)} '
            'avatarSize [ 0.25 1.6 0.75 ] headlight FALSE }\n')


def sky():
    return ("Background {\n"
            "  skyColor [ 0.33 0.53 0.85, 0.58 0.74 0.94, 0.86 0.9 0.95 ]\n"
            "  skyAngle [ 1.1, 1.57 ]\n"
            "}\n")


def lights():
    # A warm sun from the upper right, a cool fill from the other side so that nothing the
    # user turns towards himself is black.
    return ("DirectionalLight { direction -0.45 -0.8 -0.4 intensity 0.95 ambientIntensity 0.35 "
            "color 1 0.97 0.9 }\n"
            "DirectionalLight { direction 0.5 -0.4 0.6 intensity 0.45 color 0.85 0.9 1 }\n")


def terrain(size_x, size_z, spacing, height, color, origin, seed):
    """An ElevationGrid; height(x, z) and color(x, z, rnd) take world coordinates."""
    rnd = random.Random(seed)
    nx, nz = int(size_x / spacing) + 1, int(size_z / spacing) + 1
    heights, colors = [], []
    for j in range(nz):
        for i in range(nx):
            x, z = origin[0] + i * spacing, origin[1] + j * spacing
            heights.append(num(height(x, z, rnd)))
            colors.append(vec(*color(x, z, rnd)))
    rows = lambda items: "\n      ".join(" ".join(items[k:k + nx]) for k in range(0, len(items), nx))
    grid = ("ElevationGrid {\n"
            f"    xDimension {nx} zDimension {nz} xSpacing {num(spacing)} zSpacing {num(spacing)}\n"
            "    creaseAngle 1.2 colorPerVertex TRUE\n"
            f"    height [\n      {rows(heights)}\n    ]\n"
            f"    color Color {{ color [\n      {rows([c + ',' for c in colors])}\n    ] }}\n  }}")
    ground = shape(grid, material((1, 1, 1), specular=(0, 0, 0), shininess=0.05))
    return transform([ground], translation=(origin[0], 0, origin[1])) + "\n"


def shade(base, rnd, spread):
    k = 1 + rnd.uniform(-spread, spread)
    return tuple(min(1.0, c * k) for c in base)


def hint_board(lines, at, angle):
    """A notice board on two posts with the controls written on it."""
    wood = material((0.35, 0.25, 0.15))
    # As wide as the longest line with a margin, never narrower than it used to be.
    size = 0.26
    wide = max(3.8, max(font.width(line) for line in lines) * font.scale(size) + 0.3)
    post = wide / 2 - 0.3
    # The posts stand behind the board so that they cover no letter.
    board = [cylinder(0.08, 2.6, (-post, 1.3, -0.1), wood), cylinder(0.08, 2.6, (post, 1.3, -0.1), wood),
             box((wide, 1.9, 0.08), (0, 2.1, 0), material((0.95, 0.95, 0.9))),
             transform([text(lines, size, (0.1, 0.1, 0.3))], translation=(0, font.first_baseline(lines, size, 2.1), 0.05))]
    return transform(board, translation=at, rotation=(0, 1, 0, angle)) + "\n"


def timeline(name, kind, keys, values, period_routes):
    """An interpolator `name`; returns its text and its value routes."""
    fmt = {"Orientation": lambda v: vec(0, 1, 0, v),
           "Position": lambda v: vec(*v)}[kind]
    key = " ".join(num(k) for k in keys)
    value = ", ".join(fmt(v) for v in values)
    assert len(keys) == len(values), name
    node = f"DEF {name} {kind}Interpolator {{\n  key [ {key} ]\n  keyValue [ {value} ]\n}}\n"
    routes = [f"ROUTE {name}.value_changed TO {target}" for target in period_routes]
    return node, routes


def library(*names):
    return "\n".join(machines.LIBRARY[name]() for name in names) + "\n"


# ---------------------------------------------------------------- excanim1: the fixed work cycle

def grass_color(x, z, rnd):
    return shade((0.3, 0.55, 0.2), rnd, 0.12)


def work_cycle():
    out = header("Экскаватор и грузовик",
                 ["Фиксированная анимация: экскаватор копает грунт и грузит его в самосвал."])
    out += library("Excavator", "DumpTruck", "Tree")
    out += navigation("EXAMINE", 6)
    out += look_at((15, 8.5, 12), (0.5, 1.2, -3), "Общий вид")
    out += look_at((10, 4.6, 9.2), (-1.2, 2.3, -2.8), "Экскаватор и самосвал")
    out += look_at((4, 4, 15), (0, 2, -2), "Сбоку")
    out += look_at((-12, 7, -16), (0, 1.5, -3), "Со стороны дороги")
    out += look_at((6, 28, 1), (0, 0, -3), "Сверху")
    out += sky() + lights()

    def bump(x, z, rnd):
        d = math.hypot(x, z + 3)
        return 0 if d < 14 else 0.4 * math.sin(x * 0.21) * math.cos(z * 0.17) + 0.02 * (d - 14)
    out += terrain(100, 100, 4, bump, grass_color, (-50, -50), 1)
    # The road the truck takes, the pit being dug and the heap beside it.
    out += box((60, 0.04, 4), (-20, 0.02, -6), material((0.5, 0.48, 0.44))) + "\n"
    out += cylinder(2.6, 0.06, (6.8, 0.03, 0), material((0.3, 0.2, 0.1))) + "\n"
    out += sphere(1.5, (8.8, 0, -2.8), DIRT, scale=(1.2, 0.4, 1.0)) + "\n"
    out += transform(["Tree { }"], translation=(-3.6, 0, 4.2)) + "\n"
    out += transform(["Tree { leaves 0.25 0.45 0.12 }"], translation=(-9, 0, -1),
                     rotation=(0, 1, 0, 1.3), scale=(0.8, 0.9, 0.8)) + "\n"
    out += "DEF Digger Excavator { controls FALSE }\n"
    out += transform(["DEF Truck DumpTruck { }"], translation=(-1.0, 0, -6), rotation=(0, 1, 0, PI),
                     define="TruckPlace") + "\n"

    # One clock for the whole cycle so that the machines stay in step.
    out += "DEF Clock TimeSensor { cycleInterval 24 loop TRUE }\n"
    dig, full = (0, -0.35, 0.55, -0.6), (0, -0.3, -0.25, 1.3)
    lifted, over = (0, 0.35, -0.2, 1.3), (PI / 2, 0.42, 0.05, 1.3)
    dumped, back = (PI / 2, 0.42, 0.4, -0.9), (0, 0.1, 0.3, -0.3)
    poses = [(0, dig), (0.12, full), (0.2, lifted), (0.34, over), (0.42, dumped), (0.55, back),
             (0.62, dig), (1, dig)]
    keys = [k for k, _ in poses]
    routes = []
    for index, joint in enumerate(("swing", "boom", "stick", "bucket")):
        node, r = timeline(f"{joint.capitalize()}Motion", "Orientation", keys,
                           [pose[index] for _, pose in poses], [f"Digger.set_{joint}"])
        out += node
        routes += r
    empty, fill = (0.01, 0.01, 0.01), (1, 1, 1)
    node, r = timeline("BucketLoad", "Position", [0, 0.08, 0.12, 0.36, 0.42, 1],
                       [empty, empty, fill, fill, empty, empty], ["Digger.set_load"])
    out += node
    routes += r
    node, r = timeline("TruckLoad", "Position", [0, 0.36, 0.42, 0.7, 0.72, 1],
                       [empty, empty, fill, fill, empty, empty], ["Truck.set_load"])
    out += node
    routes += r
    node, r = timeline("TruckDrive", "Position", [0, 0.5, 0.56, 0.66, 0.8, 0.9, 0.96, 1],
                       [(-1, 0, -6), (-1, 0, -6), (-6, 0, -6), (-45, 0, -6), (-45, 0, -6),
                        (-6, 0, -6), (-1, 0, -6), (-1, 0, -6)], ["TruckPlace.set_translation"])
    out += node
    routes += r
    names = ["SwingMotion", "BoomMotion", "StickMotion", "BucketMotion", "BucketLoad", "TruckLoad",
             "TruckDrive"]
    routes = [f"ROUTE Clock.fraction_changed TO {n}.set_fraction" for n in names] + routes
    return out + "\n".join(routes) + "\n"


# ---------------------------------------------------------------- simulators

EXCAVATOR_HINTS = ["Управление мышью:", "кабина — поворот платформы,", "стрела, рукоять, ковш —",
                   "тяните вверх или вниз,", "гусеницы — ход вперед/назад"]


def earth_color(x, z, rnd):
    return shade((0.5, 0.33, 0.18), rnd, 0.1)


def slope_simulator():
    out = header("Тренажер экскаватора",
                 ["Свободная анимация: экскаватор на склоне управляется мышью."])
    out += library("Excavator")
    out += navigation("EXAMINE", 4)
    out += look_at((13, 8, 10), (1.5, 1.8, -2), "Общий вид")
    out += look_at((9, 6, 8), (1.5, 1.5, -1.5), "Экскаватор на склоне")
    out += look_at((2, 3.5, 14), (2, 2, 0), "Сбоку")
    out += look_at((-9, 6, 6), (2, 2, -1), "Сзади")
    out += look_at((1, 20, 0.5), (1, 0, 0), "Сверху")
    out += sky() + lights()

    def slope(x, z, rnd):
        # A bench cut into the hillside: flat where the machine stands, rising behind it and
        # at the face in front of the bucket.
        rise = max(0.0, -z - 3.5) * 0.5 + max(0.0, x - 8) * 0.45
        return rise + (rnd.uniform(-0.12, 0.12) if rise > 0.3 else rnd.uniform(-0.03, 0.03))
    out += terrain(60, 50, 2, slope, earth_color, (-24, -30), 2)
    out += "DEF Digger Excavator { }\n"
    out += hint_board(EXCAVATOR_HINTS, (-6, 0, 5), 0.5)
    return out


def close_simulator():
    out = header("Тренажер экскаватора", ["Свободная анимация: желтый экскаватор крупным планом."])
    out += library("Excavator")
    out += navigation("EXAMINE", 3)
    out += look_at((9.5, 5.5, 9), (2.5, 2.1, 0), "Крупный план")
    out += look_at((8.5, 4.5, 7.5), (2.5, 2.0, 0), "Экскаватор")
    out += look_at((3, 3, 12), (3, 2, 0), "Сбоку")
    out += look_at((2.2, 3.4, 2.3), (7, 1.5, -0.5), "Из кабины")
    out += look_at((-9, 5, 6), (2, 2, 0), "Сзади")
    out += sky() + lights()

    def ground(x, z, rnd):
        return rnd.uniform(-0.04, 0.04) + 0.5 * max(0.0, math.hypot(x, z) - 16) ** 0.8
    out += terrain(60, 60, 1.5, ground, earth_color, (-30, -30), 3)
    out += sphere(1.5, (8, 0, 2.5), DIRT, scale=(1.3, 0.5, 1.0)) + "\n"
    out += sphere(1.1, (6, 0, -4), DIRT, scale=(1.0, 0.45, 1.3)) + "\n"
    out += "DEF Digger Excavator { bodyColor 0.98 0.78 0.05 }\n"
    out += hint_board(EXCAVATOR_HINTS, (-6, 0, 3.5), 0.7)
    return out


# ---------------------------------------------------------------- excanim4: the site with panels

def button_motion(name, button, target, kind, start, end, seconds=2.5):
    """A TouchSensor-driven motion: a click starts a TimeSensor that runs one interpolation."""
    node, routes = timeline(f"{name}Move", kind, [0, 1], [start, end], target)
    # Started long before load and long over, so nothing moves until a button is pressed,
    # whether the browser counts time from 1970 or from the moment it loaded the world.
    out = f"DEF {name}Time TimeSensor {{ cycleInterval {num(seconds)} startTime -100 }}\n" + node
    routes = [f"ROUTE {button}.touchTime TO {name}Time.set_startTime",
              f"ROUTE {name}Time.fraction_changed TO {name}Move.set_fraction"] + routes
    return out, routes


def panel(title, x, buttons, labels):
    """A console section facing the viewer; buttons: (DEF name, label, arrow angle, colour, x, z).

    labels: the label drawings written so far, words -> DEF name, shared by all panels.
    """
    face = [box((3.3, 0.12, 1.9), (0, 0, 0), material((0.25, 0.27, 0.3))),
            transform([text([title], 0.22, (1, 0.9, 0.4))],
                      translation=(0, 0.07, -0.7), rotation=(1, 0, 0, -PI / 2))]
    for name, label, arrow, color, bx, bz in buttons:
        # Buttons with the same words share one drawing of them.
        key = tuple(label)
        if key in labels:
            geometry = f"USE {labels[key]}"
        else:
            labels[key] = f"{name}Label"
            geometry = f"DEF {name}Label " + indent(lettering(label)).lstrip()
        face.append(transform([f"DEF {name} PanelButton {{\n  label {geometry}\n"
                               f"  color {vec(*color)} arrow 0 1 0 {num(arrow)}\n}}"],
                              translation=(bx, 0.06, bz)))
    return transform(face, translation=(x, 0, 0), rotation=(1, 0, 0, 1.25))


def dashboard(panels, eye, target):
    """The panels as a strip along the bottom of the view that follows the viewer.

    A ProximitySensor round the whole site reports where the viewer is; the strip starts
    where the first viewpoint puts it, so it is in place before the viewer first moves.
    """
    strip = transform(panels, translation=(0, -0.98, -3.2), scale=(0.29, 0.29, 0.29))
    hud = transform([strip], define="Dashboard", translation=eye, rotation=orientation(eye, target))
    return ("DEF Viewer ProximitySensor { size 1000 1000 1000 }\n" + hud + "\n"
            "ROUTE Viewer.position_changed TO Dashboard.set_translation\n"
            "ROUTE Viewer.orientation_changed TO Dashboard.set_rotation\n")


def site():
    out = header("Тренажер экскаватора, подъемного крана и грузовика",
                 ["Свободная анимация: машинами управляют кнопки пультов."])
    out += library("Excavator", "DumpTruck", "TowerCrane", "Tree", "PanelButton")
    out += navigation("EXAMINE", 8)
    eye, target = (0, 12.5, 22), (-1, 4, -9)
    out += look_at(eye, target, "Площадка и пульты")
    out += look_at((0, 6, 14), (0, 3, -8), "Машины")
    out += look_at((20, 10, 10), (-9, 8.5, -16), "Кран")
    out += look_at((3, 34, -2), (0, 0, -9), "Сверху")
    out += sky() + lights()

    def ground(x, z, rnd):
        return 0 if abs(x) < 30 and -25 < z < 18 else 0.3 * math.sin(x * 0.3) + 0.3
    def color(x, z, rnd):
        base = (0.48, 0.34, 0.2) if abs(x) < 24 and -22 < z < 14 else (0.3, 0.52, 0.2)
        return shade(base, rnd, 0.1)
    out += terrain(100, 80, 2, ground, color, (-50, -50), 4)
    concrete = material((0.7, 0.7, 0.68))
    # A building going up under the crane: a slab, columns and a stack of slabs.
    out += box((10, 0.5, 8), (-4, 0.25, -23), concrete) + "\n"
    for x in (-8, -4, 0):
        for z in (-26, -20):
            out += box((0.5, 3.5, 0.5), (x, 2.25, z), concrete) + "\n"
    out += box((10, 0.4, 8), (-4, 4.2, -23), concrete) + "\n"
    out += box((3, 1.2, 2), (5, 0.6, -18), concrete) + "\n"
    out += cylinder(2.2, 0.06, (9.5, 0.03, -7), material((0.32, 0.21, 0.1))) + "\n"
    out += transform(["Tree { }"], translation=(-22, 0, 6)) + "\n"
    out += transform(["Tree { }"], translation=(20, 0, -20), scale=(1.2, 1.2, 1.2)) + "\n"
    out += transform(["DEF Crane TowerCrane { slew 0 1 0 -0.4 }"], translation=(-11, 0, -17)) + "\n"
    out += transform(["DEF Digger Excavator { }"], translation=(3, 0, -7)) + "\n"
    out += transform(["DEF Truck DumpTruck { }"], translation=(-3, 0, -2), define="TruckPlace") + "\n"
    out += transform(["DumpTruck { color 0.15 0.35 0.75 bedColor 0.7 0.7 0.7 }"],
                     translation=(12, 0, -13), rotation=(0, 1, 0, 2.3)) + "\n"

    up, down, left, right = 0, PI, PI / 2, -PI / 2
    go, back = (0.15, 0.7, 0.2), (0.85, 0.35, 0.1)
    excavator = [("DigLeft", ["Поворот"], left, go, -1.28, -0.2),
                 ("DigRight", ["Поворот"], right, back, -1.28, 0.55),
                 ("BoomUp", ["Стрела"], up, go, -0.64, -0.2),
                 ("BoomDown", ["Стрела"], down, back, -0.64, 0.55),
                 ("StickOut", ["Рукоять"], up, go, 0, -0.2),
                 ("StickIn", ["Рукоять"], down, back, 0, 0.55),
                 ("BucketCurl", ["Ковш"], up, go, 0.64, -0.2),
                 ("BucketOpen", ["Ковш"], down, back, 0.64, 0.55),
                 ("TravelOn", ["Ход"], right, go, 1.28, -0.2),
                 ("TravelBack", ["Ход"], left, back, 1.28, 0.55)]
    crane = [("SlewLeft", ["Поворот"], left, go, -1.0, -0.2),
             ("SlewRight", ["Поворот"], right, back, -1.0, 0.55),
             ("TrolleyOut", ["Тележка"], up, go, 0, -0.2),
             ("TrolleyIn", ["Тележка"], down, back, 0, 0.55),
             ("HookUp", ["Крюк"], up, go, 1.0, -0.2),
             ("HookDown", ["Крюк"], down, back, 1.0, 0.55)]
    truck = [("DriveOut", ["Ход"], right, go, -0.6, -0.2),
             ("DriveBack", ["Ход"], left, back, -0.6, 0.55),
             ("TipUp", ["Кузов"], up, go, 0.6, -0.2),
             ("TipDown", ["Кузов"], down, back, 0.6, 0.55)]
    labels = {}
    out += dashboard([panel("Экскаватор", -3.6, excavator, labels), panel("Кран", 0, crane, labels),
                      panel("Грузовик", 3.6, truck, labels)], eye, target)

    motions = [
        ("DigLeft", "Orientation", 0, PI / 2, ["Digger.set_swing"]),
        ("DigRight", "Orientation", PI / 2, 0, ["Digger.set_swing"]),
        ("BoomUp", "Orientation", -0.3, 0.45, ["Digger.set_boom"]),
        ("BoomDown", "Orientation", 0.45, -0.3, ["Digger.set_boom"]),
        ("StickOut", "Orientation", -0.6, 0.6, ["Digger.set_stick"]),
        ("StickIn", "Orientation", 0.6, -0.6, ["Digger.set_stick"]),
        ("BucketCurl", "Orientation", -0.8, 1.4, ["Digger.set_bucket"]),
        ("BucketOpen", "Orientation", 1.4, -0.8, ["Digger.set_bucket"]),
        ("TravelOn", "Position", (0, 0, 0), (3, 0, 0), ["Digger.set_travel"]),
        ("TravelBack", "Position", (3, 0, 0), (0, 0, 0), ["Digger.set_travel"]),
        ("SlewLeft", "Orientation", -0.4, 1.2, ["Crane.set_slew"]),
        ("SlewRight", "Orientation", 1.2, -0.4, ["Crane.set_slew"]),
        ("TrolleyOut", "Position", (5, 0, 0), (18, 0, 0), ["Crane.set_trolley"]),
        ("TrolleyIn", "Position", (18, 0, 0), (5, 0, 0), ["Crane.set_trolley"]),
        ("HookUp", "Position", (0, -10, 0), (0, -3, 0), ["Crane.set_hook"]),
        ("HookDown", "Position", (0, -3, 0), (0, -10, 0), ["Crane.set_hook"]),
        ("CableUp", "Position", (1, 10, 1), (1, 3, 1), ["Crane.set_cable"]),
        ("CableDown", "Position", (1, 3, 1), (1, 10, 1), ["Crane.set_cable"]),
        ("DriveOut", "Position", (-3, 0, -2), (13, 0, -2), ["TruckPlace.set_translation"]),
        ("DriveBack", "Position", (13, 0, -2), (-3, 0, -2), ["TruckPlace.set_translation"]),
        ("TipUp", "Orientation", 0, 0.9, ["Truck.set_tip"]),
        ("TipDown", "Orientation", 0.9, 0, ["Truck.set_tip"]),
    ]
    routes = []
    for name, kind, start, end, target in motions:
        # The hook and its cable share one button and one clock.
        button = {"CableUp": "HookUp", "CableDown": "HookDown"}.get(name, name)
        seconds = 6 if button.startswith(("Drive", "Travel")) else 3
        if name.startswith("Cable"):
            node, r = timeline(f"{name}Move", kind, [0, 1], [start, end], target)
            out += node
            routes += [f"ROUTE {button}Time.fraction_changed TO {name}Move.set_fraction"] + r
            continue
        text_, r = button_motion(name, button, target, kind, start, end, seconds)
        out += text_
        routes += r
    return out + "\n".join(routes) + "\n"


def build():
    return {
        "excanim1.wrl": work_cycle(),
        "excanim3.wrl": slope_simulator(),
        "excanim4.wrl": site(),
        "excavator10.wrl": close_simulator(),
    }
