"""Script code as one expression tree, printed for each player and for Python (printers.py).

The leaves are numbers (floats; `Int` for an SFInt32), names of the script's fields and parts
of an SF value (`part`); the inner nodes are operators, calls of a few functions, conditionals
and the constructors of SF values. Python's operators build the tree, so a rule is written
once, as plain arithmetic:

    tip_y = 1.14 + boom_y * cos(Name("s"))
    When(tip_y < ground, Assign("ok", 0))

Every builder here also takes plain numbers and then gives a plain number (`cos(0.3)` is
math.cos(0.3), `choose(1 < 2, a, b)` is a), so the same function serves a model worked out in
Python at generation time and a rule the players run.
"""
import math
import operator

OPERATORS = ("+", "-", "*", "/", "<", ">", "<=", ">=", "and", "or")
FUNCTIONS = {"cos": math.cos, "sin": math.sin, "sqrt": math.sqrt, "acos": math.acos, "abs": abs,
             "min": min, "max": max}


def is_number(x):
    return isinstance(x, (int, float)) and not isinstance(x, Expr)


class Expr:
    """An expression; Python's operators build bigger ones (see `binary`), folding what is
    known."""

    def __neg__(self):
        return Neg(self)

    __hash__ = object.__hash__


def _operator(op, swapped):
    if swapped:
        return lambda self, other: binary(op, other, self)
    return lambda self, other: binary(op, self, other)


for _name, _op in (("add", "+"), ("sub", "-"), ("mul", "*"), ("truediv", "/")):
    setattr(Expr, f"__{_name}__", _operator(_op, False))
    setattr(Expr, f"__r{_name}__", _operator(_op, True))
for _name, _op in (("lt", "<"), ("gt", ">"), ("le", "<="), ("ge", ">=")):
    setattr(Expr, f"__{_name}__", _operator(_op, False))


class Int(Expr):
    """A whole number, for an SFInt32 (CastleScript keeps integers and floats apart)."""

    def __init__(self, value):
        self.value = int(value)


class Name(Expr):
    """A field, eventOut or the function's `value`."""

    def __init__(self, name):
        self.name = name


class Part(Expr):
    """One part of an SF value held in a name: "x", "y", "z" or "angle"."""

    def __init__(self, name, part):
        self.name, self.part = name, part


class Binary(Expr):
    def __init__(self, op, left, right):
        assert op in OPERATORS, op
        self.op, self.left, self.right = op, left, right


class Neg(Expr):
    def __init__(self, operand):
        self.operand = operand


class Not(Expr):
    def __init__(self, operand):
        self.operand = operand


class Call(Expr):
    def __init__(self, function, args):
        assert function in FUNCTIONS, function
        self.function, self.args = function, list(args)


class If(Expr):
    """`then` where `condition` holds, else `other`."""

    def __init__(self, condition, then, other):
        self.condition, self.then, self.other = condition, then, other


class Make(Expr):
    """A new SFVec2f, SFVec3f or SFRotation from its parts."""

    def __init__(self, kind, args):
        assert kind in ("SFVec2f", "SFVec3f", "SFRotation"), kind
        self.kind, self.args = kind, list(args)


_FOLD = {"+": operator.add, "-": operator.sub, "*": operator.mul, "/": operator.truediv,
         "<": operator.lt, ">": operator.gt, "<=": operator.le, ">=": operator.ge}


def _negative(x):
    return is_number(x) and x < 0


def binary(op, a, b):
    """a op b, folded when both are known, and kept short: nothing added or multiplied by one
    where it changes nothing, and a negative constant turned into the other sign's operation."""
    if is_number(a) and is_number(b):
        return _FOLD[op](a, b)
    if op in ("+", "-") and is_number(b) and isinstance(a, Binary) and a.op in ("+", "-") \
            and is_number(a.right):
        # (e + k1) - k2 is e + (k1 - k2): the constants added up here.
        sign = 1 if a.op == "+" else -1
        return binary("+", a.left, sign * a.right + (b if op == "+" else -b))
    if op in ("+", "-"):
        if op == "+" and is_number(a):  # the constant last, where its sign can turn into the operation's
            a, b = b, a
        if is_number(b) and b == 0:
            return a
        flipped = "-" if op == "+" else "+"
        if _negative(b):
            return Binary(flipped, a, -b)
        if isinstance(b, Binary) and b.op == "*" and _negative(b.left):
            return Binary(flipped, a, binary("*", -b.left, b.right))
    if op == "*":
        for one, other in ((a, b), (b, a)):
            if is_number(one) and one == 0:
                return 0.0
            if is_number(one) and one == 1:
                return other
        if is_number(b):  # constants first: 2 * x, as one reads it
            a, b = b, a
    return Binary(op, a, b)


def _call(function, *args):
    if all(is_number(a) for a in args):
        return FUNCTIONS[function](*args)
    return Call(function, args)


def cos(x):
    return _call("cos", x)


def sin(x):
    return _call("sin", x)


def sqrt(x):
    return _call("sqrt", x)


def acos(x):
    return _call("acos", x)


def fabs(x):
    return _call("abs", x)


def fmin(*xs):
    return _call("min", *xs) if len(xs) == 2 else fmin(xs[0], fmin(*xs[1:]))


def fmax(*xs):
    return _call("max", *xs) if len(xs) == 2 else fmax(xs[0], fmax(*xs[1:]))


def _joined(op, conditions, absorbing):
    """The conditions joined by `op`; a known one folds, wherever it stands (False ends an
    `and`, True an `or`; the other drops out)."""
    first, *rest = conditions
    if not rest:
        return first
    rest = _joined(op, rest, absorbing)
    for known, other in ((first, rest), (rest, first)):
        if is_number(known):
            return absorbing if bool(known) == absorbing else other
    return Binary(op, first, rest)


def both(*conditions):
    """All the conditions hold."""
    return _joined("and", conditions, False)


def either(*conditions):
    """One of the conditions holds."""
    return _joined("or", conditions, True)


def negate(condition):
    return (not condition) if is_number(condition) else Not(condition)


def choose(condition, then, other):
    if is_number(condition):
        return then if condition else other
    return If(condition, then, other)


def vector(*parts):
    return Make("SFVec3f", parts)


def vector2(*parts):
    return Make("SFVec2f", parts)


def rotation(axis, angle):
    """An SFRotation about a fixed axis."""
    return Make("SFRotation", [*axis, angle])


def turn_y(angle):
    """An SFRotation about 0 1 0, the way every joint travels."""
    return rotation((0, 1, 0), angle)


def angle_of(name):
    """The signed turn of an SFRotation about 0 1 0 (a sensor may give its axis as 0 -1 0)."""
    return Part(name, "angle") * Part(name, "y")


def nearest_turn(angle, near):
    """The angle, or it a whole turn less or more, whichever lies nearest `near`: an SFRotation
    carries no whole turns, and a player may give a turn of -0.004 about 0 1 0 as 6.279 about it
    (or about 0 -1 0), which a joint's limits would take for a pull far past its end."""
    return choose(angle - near > math.pi, angle - 2 * math.pi,
                  choose(angle - near < -math.pi, angle + 2 * math.pi, angle))


class Assign:
    def __init__(self, name, value):
        self.name, self.value = name, value


class When:
    """The statements, where the condition holds."""

    def __init__(self, condition, *statements):
        self.condition, self.statements = condition, list(statements)
