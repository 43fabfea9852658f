"""The tower crane's work: one script, `Lift`, owns the crane.

The site's crane buttons ask it to move (`slew` in radians, `trolley` along the jib and `hook`,
the hook's drop below the trolley, in metres); once a frame (its `tick`) it tries the asked
pose against the site and tells each button's script where its axis is (`<axis>At`).

Under the hook hangs what it may bump into: the empty hook's slings and lifting beam, or the
slab it carries. Each thing on the site is a footprint (a box on the ground, widened by a
margin where it is a reach rather than a body) with a top; the hook's load is a circle round
the hook, as wide as the beam or the slab. The floor under the load is the highest top of the
footprints its circle touches (the ground where it touches none): a lowered hook stops on
it, and a slew or a trolley run that would put the load beside something below its top is
refused. So nothing the crane carries passes into the building, the stack or the excavator.

The hook's beam lowered onto the slab on the stack (its middle within TOLERANCE of the slab's)
hooks the slab; the slab lowered onto the mark on the roof lays it there, turned as it hung.
Written once as an expression tree: the players run its printouts, the tests its Python one.
"""
from model.crane import AXES, CRANE, HOOK_Y, over_ground
from script.node import Script
from script.tree import Assign, Expr, Int, Name, When, both, choose, fabs, fmax, fmin, turn_y, vector
from vrml.nodes import Route

FIELD = {"slew": "s", "trolley": "t", "hook": "d"}
TOLERANCE = 0.5  # how near the hook must be over the slab, or over the mark, in x and in z
TOUCH = 0.05  # how near the load must be to what it sits on
BEAM = -CRANE["beam"]  # the empty hook's lowest point below the hook
SLAB_LENGTH, SLAB_HEIGHT, SLAB_WIDTH = CRANE["slab"]
# The load's circle round the hook: the beam's half length, or the slab's half diagonal.
BEAM_RADIUS = 1.0
SLAB_RADIUS = round((SLAB_LENGTH ** 2 + SLAB_WIDTH ** 2) ** 0.5 / 2 + 0.005, 2)


class Keep:
    """Something the load keeps out of: a footprint on the ground, from x0 to x1 and z0 to z1
    (numbers, or one expression for both ends: a point), widened by `pad` all round, and its
    top (a number, or an expression of the script's fields)."""

    def __init__(self, name, x0, x1, z0, z1, top, pad=0.0):
        self.name, self.x, self.z, self.top, self.pad = name, (x0, x1), (z0, z1), top, pad

    @staticmethod
    def _gap(at, ends):
        """How far `at` is outside the span `ends` (0 inside)."""
        a, b = ends
        if isinstance(a, Expr) or a == b:
            return fabs(at - a)
        return fmax(fabs(at - (a + b) / 2) - (b - a) / 2, 0)

    def raise_floor(self, x, z):
        """Statements: `fl` rises to the top when the load's circle (radius `r`, `rr` its
        square) at (x, z) touches the footprint."""
        reach = Name("rr") if not self.pad else (Name("r") + self.pad) * (Name("r") + self.pad)
        ex, ez = Name("ex"), Name("ez")
        return [Assign("ex", self._gap(x, self.x)), Assign("ez", self._gap(z, self.z)),
                When(ex * ex + ez * ez < reach, Assign("fl", fmax(Name("fl"), self.top)))]


class Lift:
    """The crane's script. place: the crane's foot in the world (its jib along +X at no
    slew); start: the opening slew, trolley and drop; keeps: what the load keeps out of (a
    Keep's top may use `stacked`, 1 while the slab lies on the stack, and `laid`, 1 once it
    lies on the roof, at `lx`, `lz`); stack: where the slab lies first (x, z, its top); mark:
    where it is laid (x, z, the roof's top); job: the crane's job as requests (axis, value),
    what the tests send the script."""

    def __init__(self, place, start, keeps, stack, mark, job=()):
        self.place, self.start, self.keeps = place, start, list(keeps)
        self.stack, self.mark, self.job = stack, mark, list(job)
        self._script = None

    def tick(self):
        """What the script does once a frame: try the asked pose, take it or refuse it, and
        hook or lay the slab when the load sits where it should."""
        held, hang, d = Name("held"), Name("hang"), Name("d")
        x, _, z = over_ground(self.place, Name("cs"), Name("ct"))
        out = [Assign("hang", BEAM + SLAB_HEIGHT * held),
               Assign("r", BEAM_RADIUS + (SLAB_RADIUS - BEAM_RADIUS) * held),
               Assign("rr", Name("r") * Name("r")), Assign("hx", x), Assign("hz", z), Assign("fl", 0),
               Assign("want", Name("cd"))]
        for keep in self.keeps:
            out += keep.raise_floor(Name("hx"), Name("hz"))
        # A lowering stops on the floor; a slew or a run that puts the load below it is refused.
        deepest = HOOK_Y - hang - Name("fl")
        out += [Assign("cd", fmin(Name("cd"), fmax(deepest, d))),
                Assign("ok", choose(Name("cd") <= deepest + 0.001, 1, 0))]
        accept, refuse = [], []
        poses = {"slew": [("slewPose", turn_y(Name("s")))],
                 "trolley": [("trolleyPose", vector(Name("t"), 0, 0))],
                 # The hook and its cable follow one drop: the hook sinks as the cable grows.
                 "hook": [("hookPose", vector(0, -d, 0)), ("cablePose", vector(1, d, 1))]}
        for axis in AXES:
            f = FIELD[axis]
            asked = fabs(Name("c" + f) - Name(f)) > 1e-6
            accept.append(When(asked, Assign(f, Name("c" + f)), *[Assign(*pose) for pose in poses[axis]],
                               Assign(f"{axis}At", Name(f))))
            refuse.append(When(asked, Assign("c" + f, Name(f)), Assign(f"{axis}At", Name(f))))
        out += [When(Name("ok") > 0.5, *accept), When(Name("ok") < 0.5, *refuse),
                # A lowering cut short: the hook's button hears where it stopped.
                When(fabs(Name("want") - d) > 1e-6, Assign("hookAt", d))]
        # The load's underside now, and the work: hooking the slab, laying it on the mark.
        low = HOOK_Y - d - hang
        sx, sz, stack_top = self.stack
        mx, mz, roof = self.mark
        hx, hz = Name("hx"), Name("hz")

        def over(px, pz):
            return both(fabs(hx - px) < TOLERANCE, fabs(hz - pz) < TOLERANCE)
        out += [When(both(Name("ok") > 0.5, held < 0.5, Name("stacked") > 0.5, over(sx, sz), low < stack_top + TOUCH),
                     Assign("held", 1), Assign("stacked", 0), Assign("hookSlab", Int(0)), Assign("slab", Int(-1))),
                When(both(Name("ok") > 0.5, held > 0.5, over(mx, mz), low < roof + TOUCH),
                     Assign("held", 0), Assign("laid", 1), Assign("lx", hx), Assign("lz", hz),
                     Assign("hookSlab", Int(-1)), Assign("slab", Int(1)),
                     Assign("laidAt", vector(hx, roof + SLAB_HEIGHT / 2, hz)),
                     Assign("laidTurn", turn_y(Name("s"))))]
        return out

    def fields(self):
        """The script's fields and their starting values (what the tests start from too)."""
        env = {FIELD[axis]: float(self.start[axis]) for axis in AXES}
        env |= {"c" + f: v for f, v in env.items()}
        env |= dict.fromkeys(["hang", "r", "rr", "hx", "hz", "fl", "ex", "ez", "want", "ok", "held", "laid"], 0.0)
        return env | {"stacked": 1.0, "lx": float(self.mark[0]), "lz": float(self.mark[1])}

    def request(self, env, **pose):
        """Asks for a pose (axis values by name, as the buttons would) and runs one tick;
        returns the script's fields and what it sent."""
        for axis, value in pose.items():
            env["c" + FIELD[axis]] = value
        return self.script().run("tick", env)

    def script(self):
        """The Script `Lift` (its routes in `routes()`)."""
        if self._script:
            return self._script
        lift = self._script = Script("Lift")
        lift.event_in("SFTime", "tick")
        for axis in AXES:
            lift.event_in("SFFloat", axis, Assign("c" + FIELD[axis], Name("value")))
            lift.event_out("SFFloat", f"{axis}At")
        for kind, name in (("SFRotation", "slewPose"), ("SFVec3f", "trolleyPose"), ("SFVec3f", "hookPose"),
                           ("SFVec3f", "cablePose"), ("SFInt32", "hookSlab"), ("SFInt32", "slab"),
                           ("SFVec3f", "laidAt"), ("SFRotation", "laidTurn")):
            lift.event_out(kind, name)
        lift.functions["tick"] = self.tick()
        for name, value in self.fields().items():
            lift.field("SFFloat", name, value)
        # The job, a request and a frame at a time.
        lift.trial = [event for axis, value in self.job for event in ((axis, value, 0.0), ("tick", 0.0, 0.0))]
        return lift

    def routes(self, crane, slab, laid):
        """The routes to the world's TowerCrane, the Switch of where the slab lies and the
        Transform of the laid slab."""
        lift = self.script()
        return [Route("Tick", "time", lift, "tick"), Route(lift, "slewPose", crane, "set_slew"),
                Route(lift, "trolleyPose", crane, "set_trolley"), Route(lift, "hookPose", crane, "set_hook"),
                Route(lift, "cablePose", crane, "set_cable"), Route(lift, "hookSlab", crane, "set_carry"),
                Route(lift, "slab", slab, "set_whichChoice"), Route(lift, "laidAt", laid, "set_translation"),
                Route(lift, "laidTurn", laid, "set_rotation")]
