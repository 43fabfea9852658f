"""A VRML97 world as a tree of nodes, for the writer (writer.py) to write.

A node is its type (a built-in node's name or a `Proto`), its fields in the order they are
written and, if anything refers to it, its DEF name. Using one node object in two places
shares it: the writer DEFs it where it first stands and USEs it after. Field values are plain
Python: a number, a bool (TRUE/FALSE), a str (an SFString), a tuple of numbers (SFVec3f,
SFRotation, SFColor ...), a Node, None (NULL), a list (an MF field: of nodes, numbers, tuples or
strings), `IS(name)` inside a PROTO, `Rows` (a long MF field a row a line) or `Raw` (written as
given, for an SFImage).
"""
class IS:
    """A field of a PROTO's body taken from its interface."""

    def __init__(self, name):
        self.name = name


class Raw:
    """A field value written as it is (an SFImage's numbers)."""

    def __init__(self, text):
        self.text = text


class Rows:
    """An MF field written a row a line (an ElevationGrid's heights): `rows` of value texts."""

    def __init__(self, rows, separator=" "):
        self.rows, self.separator = rows, separator


class Declaration:
    """A line of a PROTO's or a Script's interface: kind (field, exposedField, eventIn,
    eventOut), type, name, the value (fields only) and what it is for (written as a comment)."""

    def __init__(self, kind, type, name, value=None, comment=None):
        self.kind, self.type, self.name, self.value, self.comment = kind, type, name, value, comment


class Node:
    def __init__(self, node_type, /, DEF=None, **fields):
        self.type, self.name = node_type, DEF
        self.fields = {k: v for k, v in fields.items() if v is not None}

    def declarations(self):
        """A Script's interface; a plain node has none."""
        return []

    def field_values(self):
        """What the writer writes after the declarations."""
        return self.fields


class Proto:
    """A PROTO: its interface (Declarations), its body (nodes) and its routes. `flat`: its body
    is written without indentation (a deep one is a third smaller)."""

    def __init__(self, name, interface, body, routes=(), flat=False):
        self.name, self.interface, self.body, self.routes = name, list(interface), list(body), list(routes)
        self.flat = flat

    def __call__(self, DEF=None, **fields):
        """An instance of the PROTO."""
        known = {d.name for d in self.interface}
        unknown = set(fields) - known
        if unknown:
            raise ValueError(f"{self.name} has no field {sorted(unknown)}")
        return Node(self, DEF=DEF, **fields)


class Route:
    """ROUTE source.event TO target.event; source and target are nodes (or DEF names)."""

    def __init__(self, source, event, target, target_event):
        self.source, self.event, self.target, self.target_event = source, event, target, target_event


class Scene:
    """A world: its WorldInfo (title, info lines) and what follows (the PROTOs it declares,
    nodes and routes)."""

    def __init__(self, title, info, statements):
        self.title, self.info, self.statements = title, list(info), list(statements)
