"""The expression tree (tree.py) printed as CastleScript (view3dscene), ECMAScript (X_ITE and
the other JavaScript players) and Python (the tests and the generator run the rule with it).

One printer walks the tree; each language is a table of how it spells each kind of node. All
three group operations alike (the same parentheses), so the three printouts compute the same
numbers in the same order. Numbers are written as the worlds write them (four decimals), so
Python sees the rounding the players see.
"""
from dataclasses import dataclass

from script.tree import Assign, Binary, Call, If, Int, Make, Name, Neg, Not, Part, When, is_number
from vrml.numbers import num, real

ATOM = 100  # a name, a number, a call: needs no parentheses
_LEVEL = {"*": 20, "/": 20, "+": 10, "-": 10, "<": 5, ">": 5, "<=": 5, ">=": 5, "and": 4, "or": 3}
_INDEX = {"x": 0, "y": 1, "z": 2, "angle": 3}
# How the languages write an operation: the same in all three but for `and` and `or`.
ARITHMETIC = {op: "{} " + op + " {}" for op in ("+", "-", "*", "/", "<", ">", "<=", ">=")}


@dataclass(frozen=True)
class Language:
    """How a language spells each kind of node; templates take the parts' texts."""
    operators: dict  # op -> template of the left and right operands
    number: object  # a non-negative float -> its text
    whole: str  # an integer's template, and a negative one's
    whole_negative: str
    negative: str  # a negated operand's template...
    negative_least: int  # ...and the precedence its operand needs not to be wrapped
    negation: str
    negation_least: int
    part: str  # of {name}, {which} (x, y, z, angle) or {index} (0 to 3)
    functions: dict  # the tree's function -> the language's name
    conditional: str  # of {condition}, {then}, {other}
    make: str  # of {kind} and {args}
    assign: str
    when: str  # of {condition} and {statements}
    when_joiner: str  # between the statements of a `when`...
    when_indent: str  # ...and before each of their lines
    joiner: str  # between a function's statements
    ending: str  # after them


class Printer:
    def __init__(self, language):
        self.language = language

    def expr(self, e):
        """(text, precedence of its outermost operator)."""
        lang = self.language
        if is_number(e):
            return self.number(float(e)), ATOM
        if isinstance(e, Int):
            return (lang.whole if e.value >= 0 else lang.whole_negative).format(abs(e.value)), ATOM
        if isinstance(e, Name):
            return e.name, ATOM
        if isinstance(e, Part):
            return lang.part.format(name=e.name, which=e.part, index=_INDEX[e.part]), ATOM
        if isinstance(e, Binary):
            return self.binary(e), _LEVEL[e.op]
        if isinstance(e, Neg):
            return self.negated(*self.expr(e.operand)), ATOM
        if isinstance(e, Not):
            return lang.negation.format(_wrap(*self.expr(_condition(e.operand)), lang.negation_least)), ATOM
        if isinstance(e, Call):
            return f"{lang.functions[e.function]}({', '.join(self.text(a) for a in e.args)})", ATOM
        if isinstance(e, If):
            return lang.conditional.format(condition=self.text(_condition(e.condition)), then=self.text(e.then),
                                           other=self.text(e.other)), ATOM
        if isinstance(e, Make):
            return lang.make.format(kind=e.kind, args=", ".join(self.text(a) for a in e.args)), ATOM
        raise TypeError(f"not an expression: {e!r}")

    def text(self, e):
        return self.expr(e)[0]

    def number(self, x):
        return self.language.number(x) if x >= 0 else self.negated(self.language.number(-x))

    def negated(self, text, level=ATOM):
        return self.language.negative.format(_wrap(text, level, self.language.negative_least))

    def binary(self, e):
        level = _LEVEL[e.op]
        if e.op in ("and", "or"):
            _condition(e.left), _condition(e.right)
            left_least = right_least = _LEVEL["and"]
        else:
            comparison = level == _LEVEL["<"]
            # The right operand of - and / (and of a comparison) keeps its parentheses at equal rank.
            left_least = level + comparison
            right_least = level + 1 if e.op in ("-", "/") or comparison else level
        left, right = _wrap(*self.expr(e.left), left_least), _wrap(*self.expr(e.right), right_least)
        return self.language.operators[e.op].format(left, right)

    def statement(self, s):
        lang = self.language
        if isinstance(s, Assign):
            return lang.assign.format(s.name, self.text(s.value))
        if isinstance(s, When):
            lines = [lang.when_indent + line for t in s.statements for line in self.statement(t).split("\n")]
            return lang.when.format(condition=self.text(_condition(s.condition)),
                                    statements=lang.when_joiner.join(lines))
        raise TypeError(f"not a statement: {s!r}")

    def body(self, statements):
        """A function's body."""
        return self.language.joiner.join(self.statement(s) for s in statements) + self.language.ending


def _condition(e):
    """`e`, which must be a truth value: CastleScript has no `and` of a number (view3dscene
    stops the whole function at one, each time it runs), where ECMAScript and Python quietly
    take a number for true."""
    arithmetic = isinstance(e, Binary) and _LEVEL[e.op] > _LEVEL["<"]
    if is_number(e) or arithmetic or isinstance(e, (Int, Neg, Call, Make)):
        raise TypeError(f"a number where a condition must be: {PYTHON.text(e)}")
    return e


def _wrap(text, level, least):
    return text if level >= least else f"({text})"


_NAMES = {f: f for f in ("cos", "sin", "sqrt", "acos", "abs", "min", "max")}

CASTLESCRIPT = Printer(Language(
    operators=ARITHMETIC | {"and": "and({}, {})", "or": "or({}, {})"}, number=real,
    whole="{}", whole_negative="(0 - {})", negative="(0.0 - {})", negative_least=11, negation="not({})", negation_least=0,
    part="vector_get({name}, {index})", functions=_NAMES | {"acos": "arccos"},
    conditional="if({condition}, {then}, {other})", make="vector({args})", assign="{} := {}",
    when="when({condition}, {statements})", when_joiner="; ", when_indent="", joiner="; ", ending=""))
# Without braces (the woven url cannot hold them): a conditional statement is a `? :` over
# comma-joined assignments.
ECMASCRIPT = Printer(Language(
    operators=ARITHMETIC | {"and": "{} && {}", "or": "{} || {}"}, number=num,
    whole="{}", whole_negative="-{}", negative="(-{})", negative_least=ATOM, negation="!{}", negation_least=ATOM,
    part="{name}.{which}", functions={f: "Math." + f for f in _NAMES},
    conditional="({condition} ? {then} : {other})", make="new {kind}({args})", assign="{} = {}",
    when="({condition} ? ({statements}) : 0)", when_joiner=", ", when_indent="", joiner="; ", ending=";"))
# Statements to run with the script's fields as the names (see script/node.py).
PYTHON = Printer(Language(
    operators=ARITHMETIC | {"and": "{} and {}", "or": "{} or {}"}, number=real,
    whole="{}", whole_negative="-{}", negative="(-{})", negative_least=ATOM, negation="(not {})", negation_least=ATOM,
    part="{name}[{index}]", functions=_NAMES | {f: "math." + f for f in ("cos", "sin", "sqrt", "acos")},
    conditional="({then} if {condition} else {other})", make="({args},)", assign="{} = {}",
    when="if {condition}:\n{statements}", when_joiner="\n", when_indent="    ", joiner="\n", ending=""))
