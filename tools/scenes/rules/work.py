"""Work in a simulator: one script owns the excavator (and the truck it loads).

Every request to move a joint, whether a drag on the machine or a held button, goes to the
world's `Work` script; once a frame (its `tick`) it tries the requested pose against the world
with the machine's own chain (model.excavator): the bucket stops at the ground, at the truck
and at whatever else stands on the site, and only in the dig area may its teeth cut below the
surface. A pose that passes is sent to the machine; one that does not is refused, and whoever
asked hears where the joint stayed. When the curled bucket's teeth cut into the dig area it
fills and the pit deepens; opened with its load over the bed (or the spoil heap) it empties
there, and the bed's load grows. The truck takes the load away: a click sends it on a trip
(row 4), or the user drives it and tips its bed (row 3).

The rule is written once as an expression tree: the players run its printouts, and the tests
run the Python printout of the same statements (`Work.request`).
"""
import math

from model import excavator, truck as truck_model
from script.node import Script
from script.tree import (Assign, Int, Name, Part, When, angle_of, both, choose, cos, either, fabs, fmax, fmin,
                         nearest_turn, negate, sin, turn_y, vector)
from vrml.nodes import Route

# The bucket counts as curled (it holds earth) below this pitch against the ground, and as
# open (it lets its earth go) above the other, radians of boom + stick + bucket.
CURLED, OPEN = -0.6, 0.3
TEETH_REACH = 0.2  # how far above the pit's surface the bucket may be and still bite, metres
CUT = 0.05  # how far below the pit's surface (as dug so far) the bucket may go, metres
# The teeth have bitten while the bucket's pin stays this low over the dig area's surface (the
# bucket is about a metre long), and a curl asked this far past the bucket's turn at the bite
# fills it even where the bucket cannot turn so far.
PIN_REACH, CURL_ASKED = 1.6, 0.25
SETTLED = 1 / 256  # a request is worked towards by halves until this share of the way
NOTICE_TIME = 2.5  # how long the strip tells what stopped a move, seconds of the world's time
# What can stop a move or keep the work from going on; the strip's choice is the index + 1 (0:
# the help). A world gives the words for those that can happen in it.
REASONS = ("ground", "pit", "truck", "heap", "travel", "road", "full", "dump", "away")
# The simulators open with the boom raised, the bucket clear of everything.
OPENING = {"swing": 0.0, "boom": 0.3, "stick": 0.0, "bucket": 0.0, "travel": 0.0}
STAGES = 4  # a full pit takes this many buckets; each deepens it by a share of its depth
LOAD_STEP = 0.34  # three buckets fill the bed; a full pit's worth builds the heap
NOWHERE = -100.0  # the height of "nothing here" in a floor's max
EMPTY = (0.01, 0.01, 0.01)  # the scale of a load that is not there

# The points of the bucket that must stay above the floor, in the bucket's frame (x, y, z):
# both ends of the teeth, both sides of its heel and its pin.
TIP, HEEL = excavator.BUCKET_TIP, (-0.13, -1.02)
BUCKET_POINTS = [(TIP[0], TIP[1], -0.5), (TIP[0], TIP[1], 0.5), (*HEEL, -0.55), (*HEEL, 0.55), (0, 0, 0)]
JOINTS = excavator.JOINTS
# Each axis's field in the script: where it is; "c" + it, where it is asked to be.
FIELD = {"swing": "s", "boom": "b", "stick": "k", "bucket": "u", "travel": "x", "drive": "d", "tip": "t"}


class Bowl:
    """A round dig area: centre (x, z) in the world, radius and full depth."""

    def __init__(self, x, z, radius, depth):
        self.x, self.z, self.radius, self.depth = x, z, radius, depth

    def profile(self, px, pz):
        """0 outside, up to 1 at the middle: how much of the pit's depth is dug here."""
        r2 = ((px - self.x) * (px - self.x) + (pz - self.z) * (pz - self.z)) / (self.radius ** 2)
        return fmax(1 - r2, 0)

    def inside(self, px, pz):
        return self.profile(px, pz) > 0

    def near_edge(self):
        """The dig area's edge nearest the machine, along X."""
        return self.x - self.radius


class Trench:
    """A straight dig area along X: from x0 to x1, half width about z, full depth."""

    def __init__(self, x0, x1, z, half_width, depth):
        self.x0, self.x1, self.z, self.half_width, self.depth = x0, x1, z, half_width, depth

    def inside(self, px, pz):
        return both(px >= self.x0, px <= self.x1, fabs(pz - self.z) <= self.half_width)

    def profile(self, px, pz):
        return choose(self.inside(px, pz), 1, 0)

    def near_edge(self):
        return self.x0


class Box:
    """Something standing on the site: its footprint x0..x1, z0..z1 and its top."""

    def __init__(self, x0, x1, z0, z1, top):
        self.x0, self.x1, self.z0, self.z1, self.top = x0, x1, z0, z1, top

    def height(self, px, pz):
        return choose(both(px >= self.x0, px <= self.x1, pz >= self.z0, pz <= self.z1), self.top, NOWHERE)


class Truck:
    """The truck the bucket loads, facing +X at `place`; mode "trip" (a click sends it off
    `trip` metres and back, `Trip` its TimeSensor) or "drive" (held buttons move it along X
    and tip its bed, as the script's `drive` and `tip`)."""

    # The bucket is held to the walls' height this close to them, inside and out: its checked
    # points are up to half a metre apart, and none may straddle a wall.
    MARGIN = 0.3
    TIP_RISE = 5  # how far a tipped bed's front rises for a turn: about its length, metres

    def __init__(self, place, mode, trip=0.0):
        self.place, self.mode, self.trip = place, mode, trip

    def axes(self):
        """What the user moves of the truck besides the excavator: its run and its bed's tilt."""
        return ("drive", "tip") if self.mode == "drive" else ()

    def bed(self):
        """The bed's inside in the world at the truck's place: x, z, half length, half width."""
        (x0, x1), (z0, z1) = truck_model.BED["x"], truck_model.BED["z"]
        return (self.place[0] + (x0 + x1) / 2, self.place[2] + (z0 + z1) / 2, (x1 - x0) / 2, (z1 - z0) / 2)

    def in_bed(self, px, pz, drive):
        """Whether a point of the ground lies inside the bed's walls."""
        bx, bz = px - (drive + self.place[0]), pz - self.place[2]
        (x0, x1), (z0, z1) = truck_model.BED["x"], truck_model.BED["z"]
        m = self.MARGIN
        return both(bx > x0 + m, bx < x1 - m, bz > z0 + m, bz < z1 - m)

    def height(self, px, pz, drive, tip, load, gone):
        """How high the truck stands at a point of the ground: its cab, its walls, its load."""
        t = truck_model
        bx, bz = px - (drive + self.place[0]), pz - self.place[2]
        m = self.MARGIN
        level = choose(self.in_bed(px, pz, drive), t.load_top(load), t.WALL_TOP)
        # A tipped bed rises at its front, up to its whole length times the tilt.
        level = choose(tip > 0.02, t.WALL_TOP + self.TIP_RISE * sin(tip), level)
        standing = choose(bx > t.CAB, t.CAB_TOP, level)
        footprint = both(bx > t.REAR - m, bx < t.FRONT + m, fabs(bz) < t.HALF_WIDTH + m)
        here = choose(footprint, standing, NOWHERE)
        if self.mode != "trip":
            return here
        # While the truck is away, the whole of its road is kept clear.
        road = both(bx > t.REAR - m, bx < t.FRONT + self.trip + m, fabs(bz) < t.HALF_WIDTH + m)
        return choose(gone > 0.5, choose(road, t.CAB_TOP, NOWHERE), here)


# A request is walked in segments, each of which moves no checked point of the bucket further
# than this (metres): a point that passes through the truck's body runs through the zone held
# to its height for at least 2 * MARGIN, so some segment's end lands in it and is refused (the
# boxes are wider still). One segment a frame: a long request takes more frames, and ends at
# the same pose at any frame rate.
WAY_STEP = 2 * Truck.MARGIN


def reaches():
    """How far a checked point of the bucket can be from each axis at most (metres; for the
    truck's moves, how far its body moves): a turn of the axis moves it no further than its
    reach times the turn. From the arm's lengths laid end to end, whatever the other joints
    do."""
    bucket = max(math.hypot(x, y) for x, y, _ in BUCKET_POINTS)
    stick = math.hypot(*excavator.PIVOTS["bucket"][:2]) + bucket
    boom = math.hypot(*excavator.PIVOTS["stick"][:2]) + stick
    x, _, z = excavator.PIVOTS["boom"]
    swing = math.hypot(abs(x) + boom, abs(z) + max(abs(p[2]) for p in BUCKET_POINTS))
    return {"swing": swing, "boom": boom, "stick": stick, "bucket": bucket, "travel": 1, "drive": 1,
            "tip": Truck.TIP_RISE}


# Each axis's longest move in one segment: radians, or metres for the travel and the drive;
# rounded down to the four places the worlds write.
SEGMENT = {axis: math.floor(WAY_STEP / reach * 1e4) / 1e4 for axis, reach in reaches().items()}


class Work:
    """The work script of one simulator.

    place: the excavator's origin in the world (it faces +X); ground(px, pz): the terrain's
    height (numbers or expressions; the visible ground is drawn from it too); pit: a Bowl or a
    Trench; dump: the truck (a Truck) or a spoil heap ((x, z, radius), its Transform `Heap`);
    boxes: what else stands in the bucket's way; buttons: TRUE when held buttons move the
    joints (they send `<joint>` and hear `<joint>At`); steps: the work as a user would do it,
    a pose a step (what the tests send the script); notices: the strip's words for each of
    REASONS (a world without them has no `strip`).
    """

    def __init__(self, place, ground, pit, dump, boxes=(), buttons=False, steps=(), notices=None):
        self.place, self.ground, self.pit, self.dump = place, ground, pit, dump
        self.boxes, self.buttons, self.steps = list(boxes), buttons, list(steps)
        self.notices = notices
        self.truck = dump if isinstance(dump, Truck) else None
        self.load_step = LOAD_STEP if self.truck else 1.0 / STAGES
        # The tracks stay clear of the dig area: the machine travels no further towards it.
        self.travel_max = pit.near_edge() - place[0] - excavator.TRACK_HALF - 0.3
        self.axes = JOINTS + (self.truck.axes() if self.truck else ())
        self._script = None

    # ------------------------------------------------------------ the rule, once

    def floors(self, px, pz, pit=Name("pit"), drive=Name("wd"), tip=Name("wt")):
        """The lowest the bucket may go at (px, pz), by what stops it there: the ground or the
        pit's floor ("ground"), the boxes ("heap"), the truck ("truck")."""
        out = {"ground": choose(self.pit.inside(px, pz), self.surface(px, pz, pit) - CUT, self.ground(px, pz))}
        if self.boxes:
            out["heap"] = fmax(*[box.height(px, pz) for box in self.boxes]) if len(self.boxes) > 1 \
                else self.boxes[0].height(px, pz)
        if self.truck:
            out["truck"] = self.truck.height(px, pz, drive, tip, Name("bed"), Name("gone"))
        return out

    def floor(self, px, pz, **kw):
        """The lowest the bucket may go at (px, pz)."""
        levels = list(self.floors(px, pz, **kw).values())
        return fmax(*levels) if len(levels) > 1 else levels[0]

    def surface(self, px, pz, pit=Name("pit")):
        """The dig area's surface, dug to `pit` (0 to 1)."""
        return self.ground(px, pz) - self.pit.depth * pit * self.pit.profile(px, pz)

    def tick(self):
        """What the script does once a frame: try the requested pose, take it or refuse it,
        then do the work of the pose taken.

        A request is walked in segments along the straight way in joint space from the pose
        where it came (`g<axis>`) towards it: a segment is the share `seg` of the way that moves
        the bucket no further than WAY_STEP, so nothing the bucket passes is skipped. Each
        segment is worked towards by halves: the fraction `m` of it is tried (`w<axis>`); taken,
        the pose goes there and the next try is half way on; refused, half way back. A segment
        taken whole starts the next one the next frame (`walk`); once the tries are closer than
        SETTLED, or the last segment is taken, the request is done (`c<axis>` is set to where
        the joints are, `fresh`). So the joints end where they first touch on the way, whether
        the request came in one event or in many, in a few frames or in many."""
        moving = [FIELD[axis] for axis in self.axes]
        way = sum(fabs(Name("c" + f) - Name("g" + f)) / SEGMENT[axis] for axis, f in zip(self.axes, moving))
        out = [When(either(Name("fresh") > 0.5, Name("walk") > 0.5), *[Assign("g" + f, Name(f)) for f in moving],
                    Assign("seg", 1 / fmax(1, way)),
                    Assign("lo", 0), Assign("hi", 1), Assign("m", 1), Assign("fresh", 0), Assign("walk", 0))]
        out += [Assign("w" + f, Name("g" + f) + Name("m") * Name("seg") * (Name("c" + f) - Name("g" + f)))
                for f in moving]
        # The bucket's turn and its pin are worked out once for the five points.
        tried = excavator.arm_turns(Name("wb"), Name("wk"), Name("wu"))
        turns = tried | {"bucket": (Name("c3"), Name("s3"))}
        wrist = excavator.arm_point(excavator.PIVOTS["bucket"], "stick", turns)
        travel = self.reason("travel")
        out += [Assign("cw", cos(Name("ws"))), Assign("sw", sin(Name("ws"))),
                Assign("c3", tried["bucket"][0]), Assign("s3", tried["bucket"][1]),
                Assign("jx", wrist[0]), Assign("jy", wrist[1]),
                Assign("ok", choose(Name("wx") <= self.travel_max, 1, 0)),
                Assign("why", choose(Name("wx") <= self.travel_max, 0, travel)),
                Assign("clear", 1), Assign("ty", 100), Assign("gap", 100), Assign("moved", 0)]
        pins = {"bucket": (Name("jx"), Name("jy"), wrist[2])}
        for point in BUCKET_POINTS:
            ux, uy, uz = excavator.arm_point(point, "bucket", turns, pins)
            px, py, pz = excavator.in_world((Name("ux"), uy, uz), (Name("cw"), Name("sw")), Name("wx"), self.place)
            out += [Assign("ux", ux), Assign("py", py), Assign("px", px), Assign("pz", pz)]
            # Each floor once; the last that the point is under names what stopped it.
            for what, level in self.floors(Name("px"), Name("pz")).items():
                why = self.why_stopped(what, Name("px"), Name("pz"))
                out += [Assign("fl", level), When(Name("py") < Name("fl"), Assign("ok", 0), Assign("why", why))]
                if what == "ground":
                    # How close the bucket comes to the pit's floor, for the bite.
                    out.append(When(both(self.pit.inside(Name("px"), Name("pz")), Name("py") - Name("fl") < Name("gap")),
                                    Assign("gap", Name("py") - Name("fl"))))
            if point[:2] == TIP[:2]:
                # Where the teeth are, for the fill: the lower of the two ends.
                out.append(When(Name("py") < Name("ty"), Assign("ty", Name("py")), Assign("tx", Name("px")),
                                Assign("tz", Name("pz"))))
            if point == (0, 0, 0):
                out += [Assign("qx", Name("px")), Assign("qy", Name("py")), Assign("qz", Name("pz"))]
            if self.truck and self.truck.mode == "trip":
                # The truck may leave only while nothing of the bucket is over its road.
                road = self.truck.height(Name("px"), Name("pz"), 0, 0, 0, 1)
                out.append(When(Name("py") < road, Assign("clear", 0)))
        accept, refuse, asked_any = [], [], []
        for axis in self.axes:
            f = FIELD[axis]
            tried_here, at = Name("w" + f), Name(f)
            asked = fabs(tried_here - at) > 1e-6
            asked_any.append(fabs(Name("c" + f) - at) > 1e-6)
            sends = [Assign(f, tried_here), Assign("moved", 1), Assign(*self._pose(axis))]
            if self.buttons:
                # The held button's script goes on from where the axis is, once it stops on the
                # way or gets to the end; from what it asked while the way is walked (the same
                # hold asks as far at any frame rate, however long the walk takes).
                sends.append(When(either(Name("m") < 1, Name("seg") >= 1), Assign(f"{axis}At", tried_here)))
                refuse.append(When(asked, Assign(f"{axis}At", at)))
            accept.append(When(asked, *sends))
        told = [When(both(either(*asked_any), fabs(Name("why") - k) < 0.5), *self.tell(k))
                for k in range(1, len(REASONS) + 1) if self.notices and REASONS[k - 1] in self.notices]
        out += [When(Name("ok") > 0.5, *accept, Assign("free", Name("clear")), Assign("lo", Name("m"))),
                When(Name("ok") < 0.5, *told, *refuse, Assign("hi", Name("m"))),
                Assign("m", (Name("lo") + Name("hi")) / 2),
                # A segment taken whole with more of the way to go: on to the next.
                When(both(Name("lo") >= 1, Name("seg") < 1), Assign("walk", 1)),
                # Done: what could not be taken of the request is dropped.
                When(both(Name("hi") - Name("lo") < SETTLED, Name("walk") < 0.5),
                     *[Assign("c" + f, Name(f)) for f in moving], Assign("fresh", 1))]
        # A drag starts where the joint is: a sensor hears the pose while it is not held, and
        # again when it is let go (it may have been pulled past where the joint stopped); never
        # while it is held, whatever the others do (X_ITE starts a held sensor's drag afresh
        # from a new offset, and the joint ran away).
        out += [When(both(Name("h" + FIELD[j]) < 0.5, either(Name("moved") > 0.5, Name("settle") > 0.5)),
                     Assign(f"{j}Offset", vector(Name("x"), 0, 0) if j == "travel" else Name(FIELD[j])))
                for j in JOINTS]
        out.append(Assign("settle", 0))
        # The work follows the pose just taken (the points above were worked out for it).
        out += self._work()
        if self.notices:
            out.append(When(both(Name("say") > 0.5, Name("value") - Name("saidAt") > NOTICE_TIME),
                            Assign("say", 0), Assign("strip", Int(0))))
        return out

    def why_stopped(self, what, px, pz):
        """The reason told where the floor `what` (of floors()) stops a point of the bucket."""
        if what == "ground":
            return choose(self.pit.inside(px, pz), self.reason("pit"), self.reason("ground"))
        if what == "truck" and self.reason("full"):
            # Held over a full bed, the bucket meets the heaped load: the bed is full.
            full = both(Name("bed") > 0.99, self.truck.in_bed(px, pz, Name("wd")))
            return choose(full, self.reason("full"), self.reason("truck"))
        return self.reason(what)

    def reason(self, what):
        """The number of a reason (REASONS), 0 in a world that does not tell it."""
        return REASONS.index(what) + 1 if self.notices and what in self.notices else 0

    def tell(self, k):
        """The strip tells reason number k (from now, `value` being the time)."""
        return [When(fabs(Name("say") - k) > 0.5, Assign("strip", Int(k))), Assign("say", k),
                Assign("saidAt", Name("value"))]

    def told(self, what):
        return self.tell(self.reason(what)) if self.reason(what) else []

    def _pose(self, axis):
        """What an axis's accepted move sends: (eventOut, value)."""
        f = Name(FIELD[axis])
        if axis == "travel":
            return "travelPose", vector(f, 0, 0)
        if axis == "drive":
            x, y, z = self.truck.place
            return "truckPlace", vector(f + x, y, z)
        if axis == "tip":
            return "truckTip", turn_y(f)
        return f"{axis}Pose", turn_y(f)

    def _work(self):
        """The teeth's bite, filling in the dig area, emptying over the bed or the heap."""
        ok = Name("ok") > 0.5
        curl = Name("b") + Name("k") + Name("u")
        # The teeth over the dig area, the bucket at its floor.
        reach = both(self.pit.inside(Name("tx"), Name("tz")), Name("gap") < CUT + TEETH_REACH)
        low = Name("qy") < self.surface(Name("qx"), Name("qz")) + PIN_REACH
        # The bite holds while the bucket's pin stays low (a curl turns the bucket about it).
        bite = When(ok, Assign("bite", choose(both(Name("full") < 0.5, either(reach, both(Name("bite") > 0.5, low))), 1, 0)),
                    When(both(Name("full") < 0.5, reach), Assign("biteU", Name("u"))))
        fill = When(both(Name("full") < 0.5, Name("bite") > 0.5,
                         either(curl < CURLED, Name("cu") < Name("biteU") - CURL_ASKED)),
                    Assign("full", 1), Assign("bite", 0), Assign("fill", vector(1, 1, 1)),
                    Assign("pit", fmin(1, Name("pit") + 1.0 / STAGES)),
                    Assign("stage", fmin(Name("stage") + Int(1), Int(STAGES))),
                    Assign("pitStage", Name("stage")))
        lx, lz = Name("lx"), Name("lz")
        if self.truck:
            bx, bz, hx, hz = self.truck.bed()
            drive = Name("d") if self.truck.mode == "drive" else 0
            place = both(fabs(lx - bx - drive) < hx, fabs(lz - bz) < hz)
            away = either(Name("gone") > 0.5, Name("t") > 0.02)
            room = Name("bed") < 0.99
        else:
            hx, hz, radius = self.dump
            place, away, room = (lx - hx) * (lx - hx) + (lz - hz) * (lz - hz) < radius * radius, 0, 1
        ready = both(place, negate(away), room)
        empty = When(both(ok, Name("full") > 0.5, curl > OPEN),
                     # The earth falls from under the bucket's pin, however far it is opened.
                     Assign("lx", Name("qx")), Assign("lz", Name("qz")),
                     When(ready, Assign("full", 0), Assign("fill", vector(*EMPTY)),
                          Assign("bed", fmin(1, Name("bed") + self.load_step)),
                          Assign("bedLoad", vector(*self._load_scale(Name("bed"))))),
                     # Told as the bucket moves, not for as long as it is held open.
                     *([When(both(Name("moved") > 0.5, negate(place)), *self.told("dump"))]
                       if self.reason("dump") else []),
                     *([When(both(Name("moved") > 0.5, place, away), *self.told("away"))] if self.reason("away") else []),
                     *([When(both(Name("moved") > 0.5, place, negate(away), negate(room)), *self.told("full"))]
                       if self.reason("full") else []))
        out = [bite, fill, empty]
        if self.truck and self.truck.mode == "drive":
            # A tipped bed lets its load go.
            out.append(self._tipped(Name("t") > 0.5))
        return out

    def _load_scale(self, load):
        """The scale of the earth `load` in the bed (heaped as it fills) or on the heap."""
        return truck_model.load_scale(load) if self.truck else (load, load, load)

    @staticmethod
    def _tipped(condition):
        """The bed empties where `condition` holds."""
        return When(both(condition, Name("bed") > 0), Assign("bed", 0), Assign("bedLoad", vector(*EMPTY)))

    # ------------------------------------------------------------ the Script node

    def fields(self):
        """The script's fields and their starting values (what the tests start from too)."""
        names = ["s", "b", "k", "u", "x", "cs", "cb", "ck", "cu", "cx", "cw", "sw", "c3", "s3",
                 "jx", "jy", "ux", "px", "py", "pz", "ok", "clear", "free", "tx", "ty", "tz",
                 "lx", "lz", "full", "pit", "bed", "gone", "dragging", "settle", "moved", "d", "t",
                 *["h" + FIELD[j] for j in JOINTS],
                 "cd", "ct", "why", "fl", "gap", "qx", "qy", "qz", "bite", "biteU", "say", "saidAt", "lo", "hi", "m",
                 "fresh", "walk", "seg", *["g" + FIELD[a] for a in self.axes],
                 *["w" + FIELD[a] for a in JOINTS + ("drive", "tip")]]
        opening = {FIELD[j]: v for j, v in OPENING.items()} | {"c" + FIELD[j]: v for j, v in OPENING.items()}
        opening |= {p + FIELD[j]: v for j, v in OPENING.items() for p in "gw"}
        return dict.fromkeys(names, 0.0) | opening | {"free": 1.0, "cw": 1.0, "c3": 1.0, "stage": 0, "hi": 1.0,
                                                       "m": 1.0, "seg": 1.0}

    def script(self):
        """The Script `Work` (its routes in `routes()`)."""
        if self._script:
            return self._script
        work = self._script = Script("Work")
        work.event_in("SFTime", "tick")
        for joint in JOINTS:
            f = FIELD[joint]
            kind = "SFVec3f" if joint == "travel" else "SFRotation"
            value = Part("value", "x") if joint == "travel" else nearest_turn(angle_of("value"), Name(f))
            lo, hi = excavator.LIMITS[joint]
            work.event_in(kind, f"{joint}Dragged", Assign("c" + f, fmax(lo, fmin(hi, value))), Assign("fresh", 1))
            work.event_out(kind, f"{joint}Pose")
            work.event_out("SFVec3f" if joint == "travel" else "SFFloat", f"{joint}Offset")
        if self.truck and self.truck.mode == "drive":
            work.event_out("SFVec3f", "truckPlace")
            work.event_out("SFRotation", "truckTip")
        if self.buttons:
            for axis in self.axes:
                work.event_in("SFFloat", axis, Assign("c" + FIELD[axis], Name("value")), Assign("fresh", 1))
                work.event_out("SFFloat", f"{axis}At")
        value = Name("value")
        for joint in JOINTS:
            held = "h" + FIELD[joint]
            work.event_in("SFBool", f"{joint}Held", Assign(held, choose(value, 1, 0)),
                          Assign("dragging", fmax(*[Name("h" + FIELD[j]) for j in JOINTS])),
                          When(negate(value), Assign("settle", 1)))
        work.event_out("SFVec3f", "fill")
        work.event_out("SFVec3f", "bedLoad")
        work.event_out("SFInt32", "pitStage")
        if self.notices:
            work.event_out("SFInt32", "strip")
        if self.truck and self.truck.mode == "trip":
            # A click on the truck sends it off only while its road is clear of the bucket.
            work.event_in("SFTime", "go", When(both(Name("free") > 0.5, Name("gone") < 0.5),
                                               Assign("tripStart", value)),
                          When(both(Name("free") < 0.5, Name("gone") < 0.5), *self.told("road")))
            # Half way out the truck tips its load; it comes back empty.
            work.event_in("SFFloat", "trip", self._tipped(value > 0.5))
            work.event_in("SFBool", "away", Assign("gone", choose(value, 1, 0)))
            work.event_out("SFTime", "tripStart")
        work.functions["tick"] = self.tick()
        for name, start in self.fields().items():
            work.field("SFInt32" if name == "stage" else "SFFloat", name, start)
        work.trial = self._trial()
        return work

    def _trial(self):
        """Events to try the script with: a drag held and let go, a drag past a joint's limit,
        one about the sensor's upturned axis, the tracks to the end of their travel, then the
        work steps as drags (or buttons), a frame each, and the truck's trip."""
        events, time = [], 0.0

        def send(axis, value):
            if axis in ("drive", "tip"):
                events.append((axis, value, time))
            elif axis == "travel":
                events.append(("travelDragged", (value, 0, 0), time))
            else:
                events.append((f"{axis}Dragged", (0, 1, 0, value), time))

        def tick():
            nonlocal time
            time += 1 / 30
            events.append(("tick", time, time))
        events.append(("boomHeld", True, time))
        send("boom", 0.45)
        tick()
        events.append(("boomHeld", False, time))
        tick()
        send("stick", 2.0)
        tick()
        events.append(("swingDragged", (0, -1, 0, 0.2), time))
        tick()
        send("travel", -1.0)
        tick()
        send("travel", self.travel_max)  # as far as it may go, to the last digit
        tick()
        send("travel", 0.0)
        send("swing", 0.0)
        tick()
        for step in self.steps:
            for axis, value in step.items():
                send(axis, value)
            tick()
        if self.truck and self.truck.mode == "trip":
            # Sent off with the bucket over its road (refused), then with the bucket clear.
            events.append(("go", time, time))
            send("swing", 0.0)
            send("boom", 0.3)
            tick()
            events += [("go", time, time), ("away", True, time), ("trip", 0.3, time), ("trip", 0.6, time)]
            tick()
            events += [("go", time, time), ("away", False, time)]
            tick()
        return events

    def routes(self, digger, pit_stages, truck=None, truck_place=None, heap=None, trip=None, press=None):
        """The script's routes to the world's nodes: the Excavator, the Switch of the pit's
        stages, and the truck (its Transform, its TimeSensor, its TouchSensor) or the heap."""
        work = self.script()
        out = [Route("Tick", "time", work, "tick")]
        for joint in JOINTS:
            out += [Route(digger, f"{joint}Dragged", work, f"{joint}Dragged"),
                    Route(digger, f"{joint}Held", work, f"{joint}Held"),
                    Route(work, f"{joint}Pose", digger, f"set_{joint}"),
                    Route(work, f"{joint}Offset", digger, f"set_{joint}Offset")]
        if self.truck and self.truck.mode == "drive":
            out += [Route(work, "truckPlace", truck_place, "set_translation"), Route(work, "truckTip", truck, "set_tip")]
        out += [Route(work, "fill", digger, "set_fill"), Route(work, "pitStage", pit_stages, "set_whichChoice")]
        if self.notices:
            out.append(Route(work, "strip", "Strip", "set_whichChoice"))
        out.append(Route(work, "bedLoad", truck, "set_fill") if self.truck else Route(work, "bedLoad", heap, "set_scale"))
        if self.truck and self.truck.mode == "trip":
            out += [Route(press, "touchTime", work, "go"), Route(work, "tripStart", trip, "set_startTime"),
                    Route(trip, "fraction_changed", work, "trip"), Route(trip, "isActive", work, "away")]
        return out

    # ------------------------------------------------------------ the same rule in Python

    def request(self, env, frame=1 / 30, **pose):
        """Asks for a pose (joint values by name, as drags or buttons would) and runs one tick
        `frame` seconds after the last; returns the script's fields afterwards."""
        for axis, value in pose.items():
            env["c" + FIELD[axis]], env["fresh"] = value, 1.0
        env["clock"] = env.get("clock", 0.0) + frame
        return self.script().run("tick", env, env["clock"], env["clock"])

    def settle(self, env, frame=1 / 30, **pose):
        """Asks for a pose and runs ticks until the script has taken it or stopped the joints
        where they touch; returns the fields."""
        env = self.request(env, frame, **pose)
        # A segment a frame, then the halving of the last: a frame a halving and one more.
        way = sum(abs(env["c" + FIELD[axis]] - env[FIELD[axis]]) / SEGMENT[axis] for axis in self.axes)
        for _ in range(math.ceil(way) + math.ceil(-math.log2(SETTLED)) + 2):
            if env["fresh"] > 0.5 and all(abs(env["c" + FIELD[axis]] - env[FIELD[axis]]) < 1e-9 for axis in self.axes):
                break
            env = self.request(env, frame)
        return env

    def points(self, env):
        """The bucket's checked points in the world for the accepted pose in `env`, from the
        machine's own model (not from the script)."""
        pose = {j: env[FIELD[j]] for j in JOINTS}
        return [excavator.bucket_point(point, pose, self.place) for point in BUCKET_POINTS]
