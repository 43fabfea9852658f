"""The tests' view of the worlds: where each control shows and what it must do (the players'
tests press there), and the events each script is tried with beside its Python printout."""
from script.node import Script
from vrml.nodes import Node, Proto
from worlds import WORLDS


def table(width, height):
    """What the user can work from each simulator's opening view, for the players' tests.

    Rows of world, control, the pixel to press, what to do there (a drag by dx, dy pixels or
    a hold for some seconds) and the pixel where the machine's picture must then change, all
    from the same model and view the worlds are written from; and the work (and row 3's
    crane job) to send to the scripts, with what they must answer.
    """
    rows = []
    for world in WORLDS:
        if world.controls:
            rows += world.module.controls(width, height)
    for row in rows:
        for key in ("press", "watch"):
            if key in row:
                row[key] = [round(c) for c in row[key]]
    return rows


def scripts(scene):
    """Every Script of a world, its PROTOs' included (each once)."""
    found, stack, seen = [], list(scene.statements), set()
    while stack:
        item = stack.pop(0)
        if id(item) in seen:
            continue
        seen.add(id(item))
        if isinstance(item, Proto):
            stack += item.body
        elif isinstance(item, Script):
            found.append(item)
        elif isinstance(item, Node):
            for value in item.fields.values():
                stack += value if isinstance(value, list) else [value]
    return found


def _plain(value):
    """A value as JSON holds it (SF values as lists)."""
    return list(value) if isinstance(value, tuple) else value


def trials():
    """Each world's scripts tried on their events with the Python printout: the url the
    players run, the fields to start from, and after each event (name, value, time) every
    field and eventOut as Python leaves them."""
    out = []
    for world in WORLDS:
        for script in scripts(world.module.scene()):
            env, after = dict(script.start()), []
            for event, value, time in script.trial:
                script.run(event, env, value, time)
                after.append({name: _plain(v) for name, v in env.items()})
            out.append({"world": world.name, "script": script.name, "url": script.field_values()["url"][0],
                        "types": {d.name: d.type for d in script.declarations()},
                        "start": {name: _plain(v) for name, v in script.start().items()},
                        "events": [[event, _plain(value), time] for event, value, time in script.trial],
                        "after": after})
    return out
