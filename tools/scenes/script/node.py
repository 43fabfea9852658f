"""A Script node every player runs, built from the expression tree.

Its url is the one place that decides how the players find their language: two urls with the
same text, first a data: url with CastleScript's MIME type, which view3dscene reads as
CastleScript and X_ITE as ECMAScript, then a `javascript:` url for FreeWRL, which takes inline
code only behind a scheme it knows and skips the first quietly. The order matters: view3dscene
warns at an ECMAScript url before its CastleScript, and X_ITE runs the first url's text
whatever its type, so that text must be valid ECMAScript too (an unknown castlescript: scheme
X_ITE fetches and reports). ECMAScript stays ES5: FreeWRL's engine (duktape 2.0) knows no
`let`, `const`, arrow functions or template strings. Each function is printed once per
language and woven so that each language sees its own body and takes the other's for a
comment:

    function name(value, time) {/*} castlescript body {*/ ecmascript body }

CastleScript reads `{...}` as a comment; ECMAScript sees `/*} ... {*/`. So neither body may
hold a brace, and neither may hold a double quote or a percent sign (the url is a VRML string
that X_ITE percent-decodes).

The same functions printed as Python run here (`run`), on a dict of the script's fields: the
tests hold the players' rule to the machines' model with it, and a test runs the ECMAScript
printout beside it on each script's `trial` (a table of events).
"""
import math

from script.printers import CASTLESCRIPT, ECMASCRIPT, PYTHON
from vrml.nodes import Declaration, Node

_PYTHON_NAMES = {"math": math, "__builtins__": {"min": min, "max": max, "abs": abs}}


class Script(Node):
    """A Script `name`: declare its interface, give each eventIn its statements."""

    def __init__(self, name):
        super().__init__("Script", DEF=name)
        self.interface = []
        self.functions = {}  # eventIn -> statements
        self.trial = []  # (eventIn, value, time): events a test sends it
        self._python = {}

    def event_in(self, kind, name, *statements):
        self.interface.append(Declaration("eventIn", kind, name))
        if statements:
            self.functions[name] = list(statements)

    def event_out(self, kind, name):
        self.interface.append(Declaration("eventOut", kind, name))

    def field(self, kind, name, value):
        self.interface.append(Declaration("field", kind, name, value))

    def start(self):
        """The fields and their starting values: where a run starts."""
        return {d.name: d.value for d in self.interface if d.kind == "field"}

    def declarations(self):
        return self.interface

    def field_values(self):
        return {"url": url(self.name, self.functions)}

    def run(self, event, env, value=None, time=0.0):
        """Carries out the eventIn `event` on `env` (the fields and the eventOuts sent so far)
        as a player would; returns env."""
        if event not in self._python:
            source = PYTHON.body(self.functions[event])
            self._python[event] = compile(source, f"<{self.name}.{event}>", "exec")
        env["value"], env["time"] = value, time
        exec(self._python[event], _PYTHON_NAMES, env)
        del env["value"], env["time"]
        return env


def url(name, functions):
    """The urls that carry every player's text of the functions."""
    woven = []
    for function, statements in functions.items():
        castle, ecma = CASTLESCRIPT.body(statements), ECMASCRIPT.body(statements)
        for text in (castle, ecma):
            bad = set(text) & set('{}"%')
            if bad or "*/" in text:
                raise ValueError(f"{name}.{function}: {sorted(bad)} cannot stand in a woven script")
        woven.append(f"function {function}(value, time) {{/*}} {castle} {{*/ {ecma} }}")
    text = "\n" + "\n".join(woven) + "\n"
    return ["data:text/x-castlescript," + text, "javascript:" + text]
