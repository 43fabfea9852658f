"""Work in a simulator: the bucket fills in the dig area, deepening its pit, and empties into a bed.

One Script watches the excavator's drags, finds its teeth and its load with the PROTO's own
pivots (the same chain as machines.excavator_points), and when the curled bucket's teeth are at
the ground in the dig area fills the bucket and deepens the pit; when the full bucket opens
with its load over the truck's bed it empties into it, and the bed's load grows. A trip of the
truck (a click on it) takes the load away.
"""
import machines
from vrml import num, real, script

# The bucket counts as curled (it holds earth) below this pitch against the ground, and as
# open (it lets its earth go) above the other, radians of boom + stick + bucket.
CURLED, OPEN = -0.6, 0.3
TEETH_REACH = 0.2  # how far above the ground the teeth may be and still bite, metres
PIT_STEP = 0.25  # each bucket deepens the pit by a quarter of its full depth
BED_STEP = 0.34  # three buckets fill the bed


def _arm(point, language):
    """The expressions for a point of the bucket in the excavator's own frame, x y z."""
    cos, sin = ("cos", "sin") if language == "castle" else ("Math.cos", "Math.sin")
    f = real if language == "castle" else num
    boom, stick, bucket = machines.PIVOTS["boom"], machines.PIVOTS["stick"], machines.PIVOTS["bucket"]
    links = [(stick, "b"), (bucket, "(b + k)"), (point, "(b + k + u)")]
    ux = f(boom[0]) + "".join(f" + {f(p[0])} * {cos}({a}) - {f(p[1])} * {sin}({a})" for p, a in links)
    uy = f(boom[1]) + "".join(f" + {f(p[0])} * {sin}({a}) + {f(p[1])} * {cos}({a})" for p, a in links)
    uz = f(boom[2])
    swing = machines.PIVOTS["swing"]
    return (f"x + {f(swing[0])} + ({ux}) * {cos}(s) + {uz} * {sin}(s)",
            f"{f(swing[1])} + {uy}",
            f"{f(swing[2])} - ({ux}) * {sin}(s) + {uz} * {cos}(s)")


def work_script(dig, bed):
    """The Script and its routes; `dig`: (x, z, half side, ground height) of the dig area in the
    world, `bed`: (x, z, half length, half width) of the bed's inside. The Digger stands at the
    world's origin facing +X; the world has Pit (its Transform's scale is the pit's depth),
    Truck, and Trip (the truck's trip's TimeSensor)."""
    dx, dz, half, ground = dig
    bx, bz, bhx, bhz = bed
    interface = ["eventIn SFRotation swing", "eventIn SFRotation boom", "eventIn SFRotation stick",
                 "eventIn SFRotation bucket", "eventIn SFVec3f travel", "eventIn SFFloat trip",
                 "eventIn SFBool away",
                 "eventOut SFVec3f load", "eventOut SFVec3f bedLoad", "eventOut SFVec3f pitDepth"]
    interface += [f"field SFFloat {name} 0" for name in
                  ("s", "b", "k", "u", "x", "tx", "ty", "tz", "lx", "lz", "full", "bed", "pit")]
    interface.append("field SFFloat gone 0  # 1 while the truck is away")
    tip, lode = {}, {}
    for language in ("castle", "ecma"):
        tip[language] = _arm(machines.BUCKET_TIP, language)
        lode[language] = _arm(machines.BUCKET_LOAD, language)
    c = real
    castle = (f"tx := {tip['castle'][0]}; ty := {tip['castle'][1]}; tz := {tip['castle'][2]}; "
              f"lx := {lode['castle'][0]}; lz := {lode['castle'][2]}; "
              f"when(and(full < 0.5, and(b + k + u < {c(CURLED)}, and(ty < {c(ground + TEETH_REACH)}, "
              f"and(abs(tx - {c(dx)}) < {c(half)}, abs(tz - {c(dz)}) < {c(half)})))), "
              f"full := 1.0; pit := min(1.0, pit + {c(PIT_STEP)}); load := vector(1.0, 1.0, 1.0); "
              "pitDepth := vector(1.0, pit, 1.0)); "
              f"when(and(full > 0.5, and(b + k + u > {c(OPEN)}, and(gone < 0.5, "
              f"and(abs(lx - {c(bx)}) < {c(bhx)}, abs(lz - {c(bz)}) < {c(bhz)})))), "
              f"full := 0.0; bed := min(1.0, bed + {c(BED_STEP)}); load := vector(0.01, 0.01, 0.01); "
              "bedLoad := vector(bed, bed, bed))")
    n = num
    ecma = (f"tx = {tip['ecma'][0]}; ty = {tip['ecma'][1]}; tz = {tip['ecma'][2]}; "
            f"lx = {lode['ecma'][0]}; lz = {lode['ecma'][2]}; "
            f"if (full < 0.5 && b + k + u < {n(CURLED)} && ty < {n(ground + TEETH_REACH)} && "
            f"Math.abs(tx - {n(dx)}) < {n(half)} && Math.abs(tz - {n(dz)}) < {n(half)}) "
            f"full = 1, pit = Math.min(1, pit + {n(PIT_STEP)}), load = new SFVec3f(1, 1, 1), "
            "pitDepth = new SFVec3f(1, pit, 1); "
            f"if (full > 0.5 && b + k + u > {n(OPEN)} && gone < 0.5 && "
            f"Math.abs(lx - {n(bx)}) < {n(bhx)} && Math.abs(lz - {n(bz)}) < {n(bhz)}) "
            f"full = 0, bed = Math.min(1, bed + {n(BED_STEP)}), load = new SFVec3f(0.01, 0.01, 0.01), "
            "bedLoad = new SFVec3f(bed, bed, bed);")
    functions = []
    for joint, field in (("swing", "s"), ("boom", "b"), ("stick", "k"), ("bucket", "u")):
        functions.append((joint, f"{field} := vector_get(value, 3) * vector_get(value, 1); {castle}",
                          f"{field} = value.angle * value.y; {ecma}"))
    functions.append(("travel", f"x := vector_get(value, 0); {castle}", f"x = value.x; {ecma}"))
    functions.append(("away", "gone := if(value, 1.0, 0.0)", "gone = value ? 1 : 0;"))
    # Half way out the truck tips its load; it comes back empty.
    functions.append(("trip", "when(and(value > 0.5, bed > 0.0), bed := 0.0; "
                              "bedLoad := vector(0.01, 0.01, 0.01))",
                      "if (value > 0.5 && bed > 0) bed = 0, bedLoad = new SFVec3f(0.01, 0.01, 0.01);"))
    routes = [f"ROUTE Digger.{joint}Dragged TO Work.{joint}" for joint in machines.JOINTS]
    routes += ["ROUTE Work.load TO Digger.set_load", "ROUTE Work.bedLoad TO Truck.set_load",
               "ROUTE Work.pitDepth TO Pit.set_scale", "ROUTE Trip.fraction_changed TO Work.trip",
               "ROUTE Trip.isActive TO Work.away"]
    return script("Work", interface, functions) + "\n", routes
