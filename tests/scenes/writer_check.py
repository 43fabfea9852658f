#!/usr/bin/env python3
"""The VRML writer's own checks: what it writes for a shared node, and the mistakes it refuses
to write (a renamed field or node would otherwise leave a ROUTE or a USE that the players
reject or, worse, ignore).
Usage: writer_check.py TOOLS_SCENES_DIR
"""
import sys

sys.path.insert(0, sys.argv[1])
from script.node import Script  # noqa: E402
from vrml.nodes import Declaration, Node, Proto, Route, Scene  # noqa: E402
from vrml.writer import write  # noqa: E402


def world(*statements):
    return write(Scene("t", [], list(statements)))


BALL = Proto("Ball", [Declaration("exposedField", "SFVec3f", "spin", (0, 0, 0)),
                      Declaration("eventOut", "SFTime", "touched")], [Node("Group")])


def cases():
    """(what, statements, the writer's complaint)."""
    box = Node("Box", DEF="Brick")
    loose = Node("Sphere")
    ball = BALL(DEF="B")
    script = Script("S")
    script.event_out("SFVec3f", "spinning")
    # FreeWRL's built-in fields hide ours: a PROTO's by name or through set_/_changed, a
    # Script's, and its private ones with a leading underscore.
    hidden = [("a PROTO field", Declaration("exposedField", "SFVec3f", "load", (0, 0, 0)), "PROTO Pail", "load"),
              ("a PROTO eventIn", Declaration("eventIn", "MFNode", "set_addChildren"), "PROTO Pail", "addChildren"),
              ("a PROTO field", Declaration("field", "SFVec3f", "bboxSize", (1, 1, 1)), "PROTO Pail", "bboxSize"),
              ("a Script eventOut", Declaration("eventOut", "MFString", "url_changed"), "DEF Q Script", "url"),
              ("a Script field", Declaration("field", "SFBool", "_parent", True), "DEF Q Script", "_parent")]
    hiding = []
    for what, declaration, owner, root in hidden:
        if owner.startswith("PROTO"):
            statements = [Proto("Pail", [declaration], [Node("Group")])]
        else:
            named = Script("Q")
            named.interface.append(declaration)
            statements = [named]
        hiding.append((f"{what} named {declaration.name}", statements,
                       f"{owner}: FreeWRL's own field {root} hides {declaration.kind} {declaration.name}"))
    return hiding + [
        ("a node without a name twice", [Node("Group", children=[loose, loose])], "a Sphere without a name stands twice"),
        ("two nodes of one name", [box, Node("Box", DEF="Brick")], "two nodes named Brick"),
        ("a PROTO used before it is declared", [ball, BALL], "Ball is used before its PROTO is declared"),
        ("a ROUTE before the DEF", [BALL, Route(script, "spinning", "B", "set_spin"), ball, script],
         "S is not DEFed before it"),
        ("a ROUTE to a field the PROTO lacks", [BALL, ball, script, Route(script, "spinning", ball, "set_spun")],
         "Ball has no eventIn set_spun"),
        ("a ROUTE from an event the Script lacks", [BALL, ball, script, Route(script, "spun", ball, "set_spin")],
         "Script has no eventOut spun"),
    ]


def main():
    problems = []
    shared = Node("Box", DEF="Brick", size=(1, 2, 3))
    text = world(Node("Group", children=[shared, shared]))
    if "DEF Brick Box { size 1 2 3 }" not in text or text.count("USE Brick") != 1:
        problems.append(f"a shared node is not DEFed once and USEd once:\n{text}")
    # Routes through a PROTO's exposedField both ways, and a Script's events.
    script = Script("S")
    script.event_in("SFVec3f", "spun")
    script.event_out("SFVec3f", "spinning")
    ball = BALL(DEF="B")
    text = world(BALL, ball, script, Route(script, "spinning", ball, "set_spin"), Route(ball, "spin_changed", script, "spun"))
    if "ROUTE S.spinning TO B.set_spin\nROUTE B.spin_changed TO S.spun" not in text:
        problems.append(f"the routes are not written as asked:\n{text}")
    for what, statements, complaint in cases():
        try:
            world(*statements)
            problems.append(f"{what}: written without a word")
        except ValueError as error:
            if complaint not in str(error):
                problems.append(f"{what}: {error}")
    for line in problems:
        print(line)
    print(f"{len(cases()) + 2 - len(problems)} passed, {len(problems)} failed")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
