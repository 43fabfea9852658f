"""The tower crane's work: one script, `Lift`, owns the crane.

The site's crane buttons ask it to move (`slew` in radians, `trolley` along the jib and `hook`,
the hook's drop below the trolley, in metres); once a frame (its `tick`) it moves the crane as
far towards the asked pose as the site lets it and tells each button's script where its axis
is (`<axis>At`).

Under the hook hangs what it may bump into: the empty hook's lifting beam, or the slab it
carries, a rectangle along the jib. Each thing on the site is a footprint (a box on the
ground, widened by a margin where it is a reach rather than a body) with a top. The floor
under the load is the highest top of the footprints its rectangle overlaps (the ground where it
overlaps none). A lowered hook stops on it; a raised one always goes up. A slew or a trolley run
is followed along its way, however far a slow frame asks at once: the crane stops where the
load would first go below the floor, within a few centimetres, so the same hold stops it at the
same place at any frame rate. Each stop puts a notice on the help strip (`note`, a choice of
the site's notices) saying what is in the way. So nothing the crane carries passes into the
building, the stack or the excavator.

The hook's beam lowered onto the slab on the stack (its middle within TOLERANCE of the slab's)
hooks the slab; the slab lowered onto the roof with the hook within TOLERANCE of the mark is
laid on the mark, square in its frame (the slingers guide it the last bit, as on a real site);
lowered onto the roof further off it stays on the hook and the notice says so.
Written once as an expression tree: the players run its printouts, the tests its Python one.
"""
from model.crane import AXES, CRANE, HOOK_Y, over_ground
from script.node import Script
from script.tree import Assign, Expr, Int, Name, When, both, choose, cos, fabs, fmax, fmin, negate, sin, sqrt, turn_y, vector
from vrml.nodes import Route

FIELD = {"slew": "s", "trolley": "t", "hook": "d"}
TOLERANCE = 0.9  # how near the hook must be over the slab, or over the mark, in x and in z
TOUCH = 0.05  # how near the load must be to what it sits on
BEAM = -CRANE["beam"]  # the empty hook's lowest point below the hook
SLAB_LENGTH, SLAB_HEIGHT, SLAB_WIDTH = CRANE["slab"]
# The load's rectangle round the hook, half its length along the jib and half its width: the
# lifting beam's, or the slab's.
BEAM_HALF = (1.0, 0.1)
SLAB_HALF = (SLAB_LENGTH / 2, SLAB_WIDTH / 2)
# A laid slab's reach round its middle, whichever way it was turned: half its diagonal.
SLAB_RADIUS = round((SLAB_LENGTH ** 2 + SLAB_WIDTH ** 2) ** 0.5 / 2 + 0.005, 2)
# A slew or trolley run is looked at in SAMPLES even steps along its way, then the step where
# the load first meets something is halved REFINE times.
SAMPLES, REFINE = 4, 4
INT_FIELDS = ("why", "cut", "shown")  # notices: what is in the way, what stopped the load, what shows
# What the notices say besides what is in the way (the site's notices hold these texts).
HOOKED = "Плита на крюке — несите её на метку."
OFF_MARK = "Плита не на метке — поднимите и наведите."
LAID = "Плита уложена на метку."
GROUND = "Кран: груз у земли."  # what stops the load where nothing else is under it


class Keep:
    """Something the load keeps out of: a footprint on the ground, from x0 to x1 and z0 to z1
    (numbers, or one expression for both ends: a point), widened by `pad` all round, and its
    top (a number, or an expression of the script's fields); `note`: the notice saying it is
    in the way."""

    def __init__(self, name, x0, x1, z0, z1, top, pad=0.0, note=""):
        self.name, self.x, self.z, self.top, self.pad, self.note = name, (x0, x1), (z0, z1), top, pad, note

    @staticmethod
    def _middle(ends, pad):
        """The span's middle and half width, widened by pad."""
        a, b = ends
        if isinstance(a, Expr) or a == b:
            return a, pad
        return (a + b) / 2, (b - a) / 2 + pad

    def raise_floor(self, note):
        """Statements: `fl` rises to the top, and `why` to `note`, when the load's rectangle
        (middle `hx`, `hz`, half length `a` along the jib, whose turn's cosine and sine are
        `co` and `si`, half width `b`) overlaps the footprint: no axis of either separates them.
        A reach (a footprint with a pad) is round: the rectangle's circle (radius `r`) within
        the pad of it."""
        (mx, ex), (mz, ez) = self._middle(self.x, 0), self._middle(self.z, 0)
        dx, dz, co, si = Name("dx"), Name("dz"), Name("co"), Name("si")
        a, b, ac, as_ = Name("a"), Name("b"), fabs(co), fabs(si)
        if self.pad:
            gx, gz, reach = fmax(fabs(dx) - ex, 0) if ex else fabs(dx), fmax(fabs(dz) - ez, 0) if ez else fabs(dz), \
                Name("r") + self.pad
            overlaps = gx * gx + gz * gz < reach * reach
        else:
            overlaps = both(fabs(dx) < ex + a * ac + b * as_, fabs(dz) < ez + a * as_ + b * ac,
                            fabs(dx * co - dz * si) < a + ex * ac + ez * as_, fabs(dx * si + dz * co) < b + ex * as_ + ez * ac)
        return [Assign("dx", Name("hx") - mx), Assign("dz", Name("hz") - mz),
                When(both(overlaps, self.top > Name("fl")), Assign("fl", self.top), Assign("why", Int(note)))]


class Lift:
    """The crane's script. place: the crane's foot in the world (its jib along +X at no
    slew); start: the opening slew, trolley and drop; keeps: what the load keeps out of (a
    Keep's top may use `stacked`, 1 while the slab lies on the stack, and `laid`, 1 once it
    lies on the roof, at `lx`, `lz`); stack: where the slab lies first (x, z, its top); mark:
    where it is laid (x, z, the roof's top, its turn); notes: the site's notices (texts), of which the
    script sends the index; job: the crane's job as requests (axis, value), what the tests send
    the script."""

    def __init__(self, place, start, keeps, stack, mark, notes, job=()):
        self.place, self.start, self.keeps = place, start, list(keeps)
        self.stack, self.mark, self.notes, self.job = stack, mark, list(notes), list(job)
        self._script = None

    def _floor(self, slew, trolley):
        """Statements: the floor `fl` under the load with the crane at (slew, trolley), and
        `why`, the notice of what raised it."""
        x, _, z = over_ground(self.place, slew, trolley)
        out = [Assign("hx", x), Assign("hz", z), Assign("co", cos(slew)), Assign("si", sin(slew)),
               Assign("fl", 0), Assign("why", Int(self.notes.index(GROUND)))]
        for keep in self.keeps:
            out += keep.raise_floor(self.notes.index(keep.note))
        return out

    def tick(self):
        """What the script does once a frame: move towards the asked pose as far as the site
        lets the load, and hook or lay the slab when the load sits where it should."""
        held, hang, d, s, t = Name("held"), Name("hang"), Name("d"), Name("s"), Name("t")
        fl, low, f, fb, fm = Name("fl"), Name("low"), Name("f"), Name("fb"), Name("fm")
        note = self.notes.index
        out = [Assign("hang", BEAM + SLAB_HEIGHT * held),
               Assign("a", BEAM_HALF[0] + (SLAB_HALF[0] - BEAM_HALF[0]) * held),
               Assign("b", BEAM_HALF[1] + (SLAB_HALF[1] - BEAM_HALF[1]) * held),
               Assign("r", sqrt(Name("a") * Name("a") + Name("b") * Name("b"))),
               Assign("asked", choose(fabs(Name("cs") - s) + fabs(Name("ct") - t) + fabs(Name("cd") - d) > 1e-6, 1, 0)),
               Assign("cut", Int(-1)), Assign("sunk", 0)]
        # The hook first, where the crane stands: it goes up freely and down to the floor.
        out += [When(Name("cd") > d, *self._floor(s, t),
                     Assign("nd", fmin(Name("cd"), fmax(HOOK_Y - hang - fl, d))),
                     When(Name("nd") < Name("cd"), Assign("cut", Name("why")), Assign("sunk", 1))),
                When(Name("cd") <= d, Assign("nd", Name("cd")))]
        # Then the slew and the trolley, along their way at the hook's new height.
        ds, dt = Name("cs") - s, Name("ct") - t

        def blocked_at(fraction):
            return [*self._floor(s + ds * fraction, t + dt * fraction), Assign("clash", choose(fl > low + 0.001, 1, 0))]
        clash = Name("clash") > 0.5
        sweep = [Assign("low", HOOK_Y - Name("nd") - hang), Assign("f", 0), Assign("fb", 1), Assign("hit", 0)]
        for k in range(1, SAMPLES + 1):
            sweep.append(When(Name("hit") < 0.5, *blocked_at(k / SAMPLES),
                              When(clash, Assign("hit", 1), Assign("fb", k / SAMPLES), Assign("cut", Name("why"))),
                              When(negate(clash), Assign("f", k / SAMPLES))))
        for _ in range(REFINE):
            sweep.append(When(Name("hit") > 0.5, Assign("fm", (f + fb) / 2), *blocked_at(fm),
                              When(clash, Assign("fb", fm)), When(negate(clash), Assign("f", fm))))
        out += [When(fabs(ds) + fabs(dt) > 1e-6, *sweep), When(fabs(ds) + fabs(dt) <= 1e-6, Assign("f", 1))]
        # Where the crane gets to; each button's script hears where its axis is.
        moved = {"slew": s + ds * f, "trolley": t + dt * f, "hook": Name("nd")}
        poses = {"slew": [("slewPose", turn_y(s))],
                 "trolley": [("trolleyPose", vector(t, 0, 0))],
                 # The hook and its cable follow one drop: the hook sinks as the cable grows.
                 "hook": [("hookPose", vector(0, -d, 0)), ("cablePose", vector(1, d, 1))]}
        for axis in AXES:
            v, c = FIELD[axis], Name("c" + FIELD[axis])
            out.append(When(fabs(c - Name(v)) > 1e-6, Assign(v, moved[axis]), Assign("c" + v, Name(v)),
                            *[Assign(*pose) for pose in poses[axis]], Assign(f"{axis}At", Name(v))))
        # The notice: what stopped the load, or none once it moves freely again.
        obstacles = max(self.notes.index(text) for text in [GROUND, *(keep.note for keep in self.keeps)])
        # A lowering stopped on what it was lowered onto keeps the notice of what the crane did.
        quiet = both(Name("sunk") > 0.5, Name("shown") > Int(obstacles))
        out += [When(both(Name("cut") >= Int(0), negate(quiet)), Assign("note", Name("cut")), Assign("shown", Name("cut"))),
                When(both(Name("asked") > 0.5, Name("cut") < Int(0), Name("shown") >= Int(0),
                          Name("shown") <= Int(obstacles)),
                     Assign("note", Int(-1)), Assign("shown", Int(-1)))]
        # The load's underside now, and the work: hooking the slab, laying it on the mark.
        low_now = HOOK_Y - d - hang
        sx, sz, stack_top = self.stack
        mx, mz, roof, turn = self.mark
        x, _, z = over_ground(self.place, s, t)
        hx, hz = Name("hx"), Name("hz")
        out += [Assign("hx", x), Assign("hz", z)]

        def over(px, pz):
            return both(fabs(hx - px) < TOLERANCE, fabs(hz - pz) < TOLERANCE)
        off_mark = self.notes.index(OFF_MARK)
        building = self.notes.index(next(k.note for k in self.keeps if k.name == "building"))
        out += [When(both(held > 0.5, Name("sunk") > 0.5, Name("cut") >= Int(building), Name("cut") <= Int(building)),
                     Assign("note", Int(off_mark)), Assign("shown", Int(off_mark))),
                When(both(held < 0.5, Name("stacked") > 0.5, over(sx, sz), low_now < stack_top + TOUCH),
                     Assign("held", 1), Assign("stacked", 0), Assign("hookSlab", Int(0)), Assign("slab", Int(-1)),
                     Assign("note", Int(note(HOOKED))), Assign("shown", Int(note(HOOKED)))),
                When(both(held > 0.5, over(mx, mz), low_now < roof + TOUCH),
                     Assign("held", 0), Assign("laid", 1), Assign("hookSlab", Int(-1)), Assign("slab", Int(1)),
                     Assign("laidAt", vector(mx, roof + SLAB_HEIGHT / 2, mz)), Assign("laidTurn", turn_y(turn)),
                     Assign("note", Int(note(LAID))), Assign("shown", Int(note(LAID))))]
        return out

    def fields(self):
        """The script's fields and their starting values (what the tests start from too)."""
        env = {FIELD[axis]: float(self.start[axis]) for axis in AXES}
        env |= {"c" + f: v for f, v in env.items()}
        env |= dict.fromkeys(["hang", "a", "b", "asked", "nd", "low", "f", "fb", "fm", "hit", "clash", "hx", "hz",
                              "co", "si", "dx", "dz", "fl", "r", "sunk", "held", "laid"], 0.0)
        env |= dict.fromkeys(INT_FIELDS, -1)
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
        lift.event_out("SFInt32", "note")
        for name, value in self.fields().items():
            lift.field("SFInt32" if name in INT_FIELDS else "SFFloat", name, value)
        # The job, a request and a frame at a time.
        lift.trial = [event for axis, value in self.job for event in ((axis, value, 0.0), ("tick", 0.0, 0.0))]
        return lift

    def routes(self, crane, slab, laid, notice):
        """The routes to the world's TowerCrane, the Switch of where the slab lies, the
        Transform of the laid slab and the Switch of the help strip's notices."""
        lift = self.script()
        return [Route(lift, "note", notice, "set_whichChoice"), Route("Tick", "time", lift, "tick"), Route(lift, "slewPose", crane, "set_slew"),
                Route(lift, "trolleyPose", crane, "set_trolley"), Route(lift, "hookPose", crane, "set_hook"),
                Route(lift, "cablePose", crane, "set_cable"), Route(lift, "hookSlab", crane, "set_carry"),
                Route(lift, "slab", slab, "set_whichChoice"), Route(lift, "laidAt", laid, "set_translation"),
                Route(lift, "laidTurn", laid, "set_rotation")]
