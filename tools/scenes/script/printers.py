"""The expression tree (tree.py) printed as CastleScript (view3dscene), ECMAScript (X_ITE and
the other JavaScript players) and Python (the tests and the generator run the rule with it).

All three group operations alike (the same parentheses), so the three printouts compute the
same numbers in the same order. Numbers are written as the worlds write them (four decimals),
so Python sees the rounding the players see.
"""
from script.tree import Assign, Binary, Call, If, Int, Make, Name, Neg, Not, Part, When, is_number
from vrml.numbers import num, real

ATOM = 100  # a name, a number, a call: needs no parentheses
_LEVEL = {"*": 20, "/": 20, "+": 10, "-": 10, "<": 5, ">": 5, "<=": 5, ">=": 5, "and": 4, "or": 3}
_INDEX = {"x": 0, "y": 1, "z": 2, "angle": 3}
# How each language spells the operators: the same in all three but for `and` and `or`.
ARITHMETIC = {op: op for op in ("+", "-", "*", "/", "<", ">", "<=", ">=")}


def _wrap(text, level, least):
    return text if level >= least else f"({text})"


class Printer:
    """What the languages share: operators, precedence, the walk over the tree."""

    def expr(self, e):
        """(text, precedence of its outermost operator)."""
        if is_number(e):
            return self.number(float(e))
        if isinstance(e, Int):
            return self.whole(e.value), ATOM
        if isinstance(e, Name):
            return e.name, ATOM
        if isinstance(e, Part):
            return self.part(e.name, e.part), ATOM
        if isinstance(e, Binary):
            return self.binary(e), _LEVEL[e.op]
        if isinstance(e, Neg):
            return self.negative(self.expr(e.operand)), ATOM
        if isinstance(e, Not):
            return self.negation(self.expr(e.operand)), ATOM
        if isinstance(e, Call):
            return self.call(e.function, [self.text(a) for a in e.args]), ATOM
        if isinstance(e, If):
            return self.conditional(self.text(e.condition), self.text(e.then), self.text(e.other)), ATOM
        if isinstance(e, Make):
            return self.make(e.kind, [self.text(a) for a in e.args]), ATOM
        raise TypeError(f"not an expression: {e!r}")

    def text(self, e):
        return self.expr(e)[0]

    def binary(self, e):
        level = _LEVEL[e.op]
        if e.op in ("and", "or"):
            left_least = right_least = 4
        else:
            comparison = level == 5
            # The right operand of - and / (and of a comparison) keeps its parentheses at equal rank.
            left_least = level + comparison
            right_least = level + 1 if e.op in ("-", "/") or comparison else level
        left, right = _wrap(*self.expr(e.left), left_least), _wrap(*self.expr(e.right), right_least)
        return self.operation(e.op, left, right)

    def operation(self, op, left, right):
        return f"{left} {self.OPERATORS[op]} {right}"

    def number(self, x):
        if x >= 0:
            return self.positive(x), ATOM
        return self.negative(self.positive(-x)), ATOM

    def negative(self, operand):
        text, level = operand if isinstance(operand, tuple) else (operand, ATOM)
        return f"(-{_wrap(text, level, ATOM)})"

    def statement(self, s):
        if isinstance(s, Assign):
            return self.assign(s.name, self.text(s.value))
        if isinstance(s, When):
            return self.when(self.text(s.condition), [self.statement(t) for t in s.statements])
        raise TypeError(f"not a statement: {s!r}")


class CastleScript(Printer):
    OPERATORS = ARITHMETIC | {"and": "and", "or": "or"}
    FUNCTIONS = {"acos": "arccos"}

    def positive(self, x):
        return real(x)

    def whole(self, n):
        return str(n) if n >= 0 else f"(0 - {-n})"

    def negative(self, operand):
        text, level = operand if isinstance(operand, tuple) else (operand, ATOM)
        return f"(0.0 - {_wrap(text, level, 11)})"

    def negation(self, operand):
        return f"not({operand[0]})"

    def part(self, name, which):
        return f"vector_get({name}, {_INDEX[which]})"

    def operation(self, op, left, right):
        if op in ("and", "or"):  # functions in CastleScript
            return f"{self.OPERATORS[op]}({left}, {right})"
        return super().operation(op, left, right)

    def call(self, function, args):
        return f"{self.FUNCTIONS.get(function, function)}({', '.join(args)})"

    def conditional(self, condition, then, other):
        return f"if({condition}, {then}, {other})"

    def make(self, kind, args):
        return f"vector({', '.join(args)})"

    def assign(self, name, value):
        return f"{name} := {value}"

    def when(self, condition, statements):
        return f"when({condition}, {'; '.join(statements)})"

    def body(self, statements):
        return "; ".join(self.statement(s) for s in statements)


class ECMAScript(Printer):
    """Without braces (the woven url cannot hold them): a conditional statement is a `? :`
    over comma-joined assignments."""
    OPERATORS = ARITHMETIC | {"and": "&&", "or": "||"}

    def positive(self, x):
        return num(x)

    def whole(self, n):
        return str(n)

    def negation(self, operand):
        return f"!{_wrap(*operand, ATOM)}"

    def part(self, name, which):
        return f"{name}.{which}"

    def call(self, function, args):
        return f"Math.{function}({', '.join(args)})"

    def conditional(self, condition, then, other):
        return f"({condition} ? {then} : {other})"

    def make(self, kind, args):
        return f"new {kind}({', '.join(args)})"

    def assign(self, name, value):
        return f"{name} = {value}"

    def when(self, condition, statements):
        return f"({condition} ? ({', '.join(statements)}) : 0)"

    def body(self, statements):
        return "; ".join(self.statement(s) for s in statements) + ";"


class Python(Printer):
    """Statements to run with the script's fields as the names (see script.node)."""
    OPERATORS = ARITHMETIC | {"and": "and", "or": "or"}
    FUNCTIONS = {"cos": "math.cos", "sin": "math.sin", "sqrt": "math.sqrt", "acos": "math.acos"}

    def positive(self, x):
        return real(x)

    def whole(self, n):
        return str(n)

    def negation(self, operand):
        return f"(not {_wrap(*operand, ATOM)})"

    def part(self, name, which):
        return f"{name}[{_INDEX[which]}]"

    def call(self, function, args):
        return f"{self.FUNCTIONS.get(function, function)}({', '.join(args)})"

    def conditional(self, condition, then, other):
        return f"({then} if {condition} else {other})"

    def make(self, kind, args):
        return f"({', '.join(args)},)"

    def assign(self, name, value):
        return f"{name} = {value}"

    def when(self, condition, statements):
        inner = "\n".join("    " + line for statement in statements for line in statement.split("\n"))
        return f"if {condition}:\n{inner}"

    def body(self, statements):
        return "\n".join(self.statement(s) for s in statements) or "pass"


CASTLESCRIPT, ECMASCRIPT, PYTHON = CastleScript(), ECMAScript(), Python()
