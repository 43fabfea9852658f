"""The heads-up strip and panels: what stays in front of the viewer wherever he looks, and the
scripts that turn a held panel button into requests to a machine's script."""
import math

import font
from geometry import orientation, project
from protos.button import PANEL_BUTTON
from scenery import FIELD_OF_VIEW
from script.node import Script
from script.tree import Assign, Int, Name, When, both, choose, either, fabs, fmax, fmin, negate
from vrml.build import box, material, shape, transform
from vrml.nodes import Node, Route

# The heads-up area: a frame that follows the viewer, HUD_DISTANCE in front of the eye, close
# enough that no part of the world comes between. Its field of view spans the window's height,
# so places in it are fractions of that height; view3dscene's default window keeps its tool bar
# over the top tenth and its status text over the bottom tenth, so the strips stay between.
HUD_DISTANCE = 0.5
HUD_HALF_HEIGHT = HUD_DISTANCE * math.tan(FIELD_OF_VIEW / 2)
HUD_UNIT = 2 * HUD_HALF_HEIGHT  # the window's height
HELP_SIZE = 0.03 * HUD_UNIT  # line spacing: 3% of the window's height, 12 px in 404
HINT_COLOUR = (1, 0.95, 0.6)
TITLE_COLOUR = (1, 0.9, 0.4)
NOTICE_COLOUR = (1, 0.55, 0.4)  # a notice: what stopped a machine or the user's move, what the crane did


def hud_y(down):
    """The height in the heads-up frame of a line `down` (0 top, 1 bottom) of the window."""
    return HUD_HALF_HEIGHT - down * HUD_UNIT


def _band(lines, notices=()):
    """The help band's width, height and padding in the heads-up frame: the lines, and a line
    for a notice below them when there are notices."""
    pad = 0.006 * HUD_UNIT
    return (max(font.width(line) for line in [*lines, *notices]) * font.scale(HELP_SIZE) + 4 * pad,
            (len(lines) + bool(notices)) * HELP_SIZE + 2 * pad, pad)


def strip_on_screen(lines, top, width, height, notices=()):
    """The pixels (left, top, right, bottom) the help band covers in a width x height window."""
    wide, high, _ = _band(lines, notices)
    corners = [project((0, 0, 0), (0, 0, -1), (x, y, -HUD_DISTANCE), width, height, FIELD_OF_VIEW)
               for x, y in ((-wide / 2, hud_y(top)), (wide / 2, hud_y(top) - high))]
    return (*corners[0], *corners[1])


def help_strip(lines, top, notices=(), colour=HINT_COLOUR):
    """The instructions on a dark band whose top edge is at `top` (a fraction of the height).
    With `notices`, a line below them shows one of them, or none: the Switch `Notice`, whose
    choice the machines' scripts set (its node is the list's last)."""
    k = font.scale(HELP_SIZE)
    wide, high, pad = _band(lines, notices)
    band = transform([shape(Node("Box", size=(wide, high, pad / 4)),
                            material((0, 0, 0), specular=(0, 0, 0), emissive=(0.05, 0.08, 0.15), transparency=0.25))],
                     translation=(0, hud_y(top) - high / 2, -HUD_DISTANCE - pad / 2))
    words = transform([font.text(lines, HELP_SIZE, colour)],
                      translation=(0, hud_y(top) - pad - font.CAP * k, -HUD_DISTANCE))
    if not notices:
        return [band, words]
    glyphs = {}
    notice = Node("Switch", DEF="Notice", whichChoice=-1,
                  choice=[font.glyph_line(line, HELP_SIZE, NOTICE_COLOUR, glyphs) for line in notices])
    return [band, words, transform([notice], translation=(0, hud_y(top) - pad - font.CAP * k - len(lines) * HELP_SIZE,
                                                          -HUD_DISTANCE)), notice]


def strip_switch(hints, notices, top, help=True):
    """The Switch `Strip`: the help (choice 0), or in its place one of `notices` (choice 1 on,
    each a list of lines or None), what stopped the user's last move, shown by the world's
    script. Without `help` (the thumbnails) every choice is empty."""
    choices = [hints] + list(notices)
    return Node("Switch", DEF="Strip", whichChoice=0,
                choice=[Node("Group", children=help_strip(lines, top, colour=HINT_COLOUR if k == 0 else NOTICE_COLOUR)
                             if help and lines else []) for k, lines in enumerate(choices)])


def heads_up(eye, target, contents, buttons=()):
    """`contents` and `buttons` (in the eye's frame: -Z ahead, Y up) kept in front of the viewer:
    the nodes and routes.

    A ProximitySensor round the whole site reports where the viewer is and how he looks; the
    frame starts where the first viewpoint puts it, so it is in place before the viewer first
    moves. The contents are inside Collision { collide FALSE }: nothing bumps into them. The
    buttons cannot be: view3dscene picks only what collides, and a button under collide FALSE
    (or behind a proxy) never feels a press.
    """
    viewer = Node("ProximitySensor", DEF="Viewer", size=(1000, 1000, 1000))
    frame = transform([Node("Collision", collide=False, children=list(contents)), *buttons],
                      DEF="HeadsUp", translation=eye, rotation=orientation(eye, target))
    return [viewer, frame, Route(viewer, "position_changed", frame, "set_translation"),
            Route(viewer, "orientation_changed", frame, "set_rotation")]


class Panels:
    """Console sections along the bottom of the view, leaning back like a desk: each a title,
    its place across the view and its pairs of buttons (the upper's DEF name and arrow angle,
    the lower's, their words and their place across the panel). Buttons with the same words
    share one drawing of them."""

    TILT = 1.25  # the panels lean back, like a desk
    SCALE, HEIGHT = 0.032, hud_y(0.81)
    UPPER, LOWER = (0.15, 0.7, 0.2), (0.85, 0.35, 0.1)  # the pairs' colours
    ROWS = (-0.2, 0.55)  # where the pairs' upper and lower buttons sit on the panel
    FACE = (3.3, 0.12, 1.9)  # a panel's size: across, thick, down its face

    def __init__(self, sections):
        # (title, x, [(DEF name, label lines, arrow angle, colour, x, z on the panel)])
        self.sections = [(title, x, [button for upper, upper_arrow, lower, lower_arrow, words, bx in pairs
                                     for button in ((upper, [words], upper_arrow, self.UPPER, bx, self.ROWS[0]),
                                                    (lower, [words], lower_arrow, self.LOWER, bx, self.ROWS[1]))])
                         for title, x, pairs in sections]

    def node(self):
        labels = {}
        return transform([self._panel(title, x, buttons, labels) for title, x, buttons in self.sections],
                         translation=(0, self.HEIGHT, -HUD_DISTANCE), scale=(self.SCALE,) * 3)

    def _panel(self, title, x, buttons, labels):
        face = [box(self.FACE, (0, 0, 0), material((0.25, 0.27, 0.3))),
                transform([font.text([title], 0.22, TITLE_COLOUR)],
                          translation=(0, 0.1, -0.7), rotation=(1, 0, 0, -math.pi / 2))]
        for name, label, arrow, color, bx, bz in buttons:
            key = tuple(label)
            if key not in labels:
                labels[key] = font.lettering(label, DEF=f"{name}Label")
            face.append(transform([PANEL_BUTTON(DEF=name, label=labels[key], color=color, arrow=(0, 1, 0, arrow))],
                                  translation=(bx, 0.06, bz)))
        return transform(face, translation=(x, 0, 0), rotation=(1, 0, 0, self.TILT))

    def _on_screen(self, point, width, height):
        """Where a point of a panel (x across the panels, y up from its face, z down it) shows
        in a width x height window, at any viewpoint."""
        x, y, z = point
        tilted = (x, y * math.cos(self.TILT) - z * math.sin(self.TILT), y * math.sin(self.TILT) + z * math.cos(self.TILT))
        at = (tilted[0] * self.SCALE, self.HEIGHT + tilted[1] * self.SCALE, -HUD_DISTANCE + tilted[2] * self.SCALE)
        return project((0, 0, 0), (0, 0, -1), at, width, height, FIELD_OF_VIEW)

    def panels_on_screen(self, width, height):
        """The pixels (left, top, right, bottom) each panel covers in a width x height window."""
        out = []
        for _, x, _ in self.sections:
            corners = [self._on_screen((x + dx * self.FACE[0] / 2, dy, dz * self.FACE[2] / 2), width, height)
                       for dx in (-1, 1) for dz in (-1, 1) for dy in (0, 0.3)]
            out.append((min(c[0] for c in corners), min(c[1] for c in corners),
                        max(c[0] for c in corners), max(c[1] for c in corners)))
        return out

    def on_screen(self, name, width, height):
        """Where the button `name` shows in a width x height window, at any viewpoint."""
        for _, x, buttons in self.sections:
            for button, _, _, _, bx, bz in buttons:
                if button == name:
                    return self._on_screen((x + bx, 0.06 + 0.14, bz), width, height)  # the top of its cap
        raise KeyError(name)


def hold_control(name, limits, start, rate, plus, minus, owner, notes=(None, None), notice=None):
    """A Script `name` that moves one axis while button `plus` or `minus` is held: the
    script and its routes.

    A held button moves the axis at its rate (radians or metres a second) for the time it is
    held, clamped at its limits, from wherever it is: each frame of the world's Tick clock, and
    the release, add the time since the last of them, so the same hold moves it as far at two
    frames a second as at sixty. It does not move anything itself: it asks the world's script
    `owner` (its eventIn `<axis>`, the name in lower case), which keeps the machines out of the
    ground and apart, and hears back where the axis is (`<axis>At`) after every move, a drag's
    or a refused one's too. So a press starts where the last press or drag left the axis, and
    one script is the only writer of a joint.

    notes: the choices of the help strip's Switch `notice` to show when the held axis stays
    put a whole frame: at its limit, and stopped short of it by the owner (None: the owner
    says what stops it); the notice is taken off once it moves again.
    """
    lo, hi = limits
    at_limit, refused = notes
    axis = name.lower()
    up, down, at, value = Name("up"), Name("down"), Name("at"), Name("value")
    held = either(up, down)

    def advance(now):
        """The axis moved on for the time since the last frame or press, and asked for."""
        step = rate * (now - Name("last")) * (choose(up, 1, 0) - choose(down, 1, 0))
        return [Assign("at", fmax(lo, fmin(hi, at + step))), Assign("want", at)]

    def press(flag):
        return [When(held, *advance(Name("time"))), Assign(flag, value), Assign("last", Name("time")),
                Assign("going", 0)]

    script = Script(name)
    script.event_in("SFTime", "tick")
    script.event_in("SFBool", "plus", *press("up"))
    script.event_in("SFBool", "minus", *press("down"))
    script.event_in("SFFloat", "moved", Assign("at", value))
    script.field("SFFloat", "at", start)
    script.field("SFFloat", "was", start)
    script.field("SFTime", "last", 0)
    script.field("SFFloat", "going", 0)
    script.field("SFFloat", "noted", 0)
    script.field("SFBool", "up", False)
    script.field("SFBool", "down", False)
    script.event_out("SFFloat", "want")
    # Stayed put since the last frame: at the limit it was pushed towards, or stopped by the owner.
    # (The worlds write four decimals: a frame moves any axis further than that.)
    still = both(Name("going") > 0.5, fabs(at - Name("was")) < 1e-4)
    ends = either(both(up, at >= hi), both(down, at <= lo))
    tell = []
    for condition, note in ((ends, at_limit), (negate(ends), refused)):
        if note is not None:
            tell.append(When(both(still, condition), Assign("note", Int(note)), Assign("noted", 1)))
    if tell:
        script.event_out("SFInt32", "note")
        tell.append(When(both(negate(still), Name("noted") > 0.5), Assign("note", Int(-1)), Assign("noted", 0)))
    script.functions["tick"] = [When(held, *tell, Assign("going", 1), Assign("was", at), *advance(value)),
                                Assign("last", value)]

    # Held up for a second at 30 frames a second, then down at 4 past the limit, told where
    # the owner stopped it, and both at once.
    def ticks(*times):
        return [("tick", t, t) for t in times]
    script.trial = ([("plus", True, 1.0), *ticks(*(1 + k / 30 for k in range(1, 30))), ("plus", False, 2.0),
                     ("minus", True, 2.5), *ticks(*(2.5 + k / 4 for k in range(1, 40))), ("moved", start, 12.5),
                     *ticks(12.55, 12.6), ("plus", True, 12.6), *ticks(12.7), ("minus", False, 12.7), *ticks(12.8),
                     ("plus", False, 12.9)])
    routes = [Route("Tick", "time", script, "tick"), Route(plus, "isActive", script, "plus"),
              Route(minus, "isActive", script, "minus"), Route(script, "want", owner, axis),
              Route(owner, f"{axis}At", script, "moved")]
    if tell:
        routes.append(Route(script, "note", notice, "set_whichChoice"))
    return script, routes
