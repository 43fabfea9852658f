"""The one writer of VRML97 text: it owns naming, as a serialiser owns escaping.

A named node is DEFed where it first stands in its scope (the world, or a PROTO's body) and
USEd after; a node without a name may stand only once. A ROUTE may name only what its scope
has DEFed before it, and only events its end's interface has (a PROTO's or a Script's; a
built-in node's are not checked); an instance of a PROTO needs the PROTO declared before it
(a Proto among a world's statements is its declaration). A PROTO's or a Script's own field may
not take a name FreeWRL gives every PROTO instance or Script itself: its built-in field hides
ours (a value for it stops the world loading, a ROUTE to it is lost).
"""
from vrml.nodes import IS, Node, Proto, Raw, Route, Rows
from vrml.numbers import num, vec

HEADER = "#VRML V2.0 utf8\n# Written by tools/scenes/generate.py; edit the generator, not this file.\n\n"
# FreeWRL's built-in fields of a PROTO instance and of a Script, matched with set_/_changed
# taken off as its ROUTEs are; and its private ones, which all start with an underscore.
HIDDEN = {"load", "url", "metadata", "addChildren", "removeChildren", "bboxCenter", "bboxSize",
          "directOutput", "mustEvaluate"}
INLINE = 100  # a node with no children is written on one line when it fits in this many characters


def _string(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


class _Scope:
    def __init__(self, what):
        self.what = what
        self.named = {}  # DEF name -> node
        self.seen = set()  # ids of the nodes written


class Writer:
    def __init__(self):
        self.scopes = []
        self.declared = set()  # the PROTOs declared so far

    # ------------------------------------------------------------ the world

    def world(self, scene):
        self.scopes = [_Scope("the world")]
        out = [HEADER]
        lines = ", ".join(_string(line) for line in scene.info)
        out.append(f"WorldInfo {{\n  title {_string(scene.title)}\n  info [ {lines} ]\n}}\n")
        for statement in scene.statements:
            out.append(self.proto(statement) if isinstance(statement, Proto) else self.statement(statement, "  ") + "\n")
        return "".join(out)

    def proto(self, proto):
        unit = "" if proto.flat else "  "
        self.scopes.append(_Scope(f"PROTO {proto.name}"))
        interface = "\n".join(unit + self.declaration(d, f"PROTO {proto.name}") for d in proto.interface)
        body = "\n".join(_indent(self.statement(s, unit), unit) for s in proto.body + proto.routes)
        self.scopes.pop()
        self.declared.add(proto)
        return f"PROTO {proto.name} [\n{interface}\n]\n{{\n{body}\n}}\n"

    def statement(self, statement, unit):
        if isinstance(statement, Route):
            return self.route(statement)
        return self.node(statement, unit)

    def route(self, route):
        scope = self.scopes[-1]
        ends = []
        for end, event, kinds in ((route.source, route.event, ("eventOut", "_changed")),
                                  (route.target, route.target_event, ("eventIn", "set_"))):
            name = end if isinstance(end, str) else end.name
            node = scope.named.get(name)
            if node is None or (not isinstance(end, str) and node is not end):
                raise ValueError(f"ROUTE {name}.{event}: {name} is not DEFed before it in {scope.what}")
            if not _has_event(node, event, *kinds):
                raise ValueError(f"ROUTE {name}.{event}: {_type(node)} has no {kinds[0]} {event}")
            ends.append(name)
        return f"ROUTE {ends[0]}.{route.event} TO {ends[1]}.{route.target_event}"

    # ------------------------------------------------------------ nodes

    def node(self, node, unit):
        scope = self.scopes[-1]
        if id(node) in scope.seen:
            if not node.name:
                raise ValueError(f"a {_type(node)} without a name stands twice in {scope.what}")
            return f"USE {node.name}"
        if node.name:
            if node.name in scope.named:
                raise ValueError(f"two nodes named {node.name} in {scope.what}")
            scope.named[node.name] = node
        scope.seen.add(id(node))
        if isinstance(node.type, Proto) and node.type not in self.declared:
            raise ValueError(f"{node.type.name} is used before its PROTO is declared")
        head = (f"DEF {node.name} " if node.name else "") + _type(node)
        declarations = [self.declaration(d, head) for d in node.declarations()]
        values = node.field_values()
        fields = [(name, self.value(value, unit)) for name, value in values.items()]
        multi = declarations or any("\n" in text or isinstance(values[name], list) and
                                    any(isinstance(v, Node) for v in values[name])
                                    for name, text in fields)
        if not declarations and not fields:
            return head + " { }"
        inline = f"{head} {{ {' '.join(f'{name} {text}' for name, text in fields)} }}"
        if not multi and (len(inline) <= INLINE or len(fields) == 1):
            return inline
        lines = declarations + [f"{name} {text}" for name, text in fields]
        return head + " {\n" + "\n".join(_indent(line, unit) for line in lines) + "\n}"

    def declaration(self, d, owner):
        root = d.name.removeprefix("set_").removesuffix("_changed")
        if root in HIDDEN or d.name.startswith("_"):
            raise ValueError(f"{owner}: FreeWRL's own field {root} hides {d.kind} {d.name}")
        text = f"{d.kind} {d.type} {d.name}"
        if d.kind in ("field", "exposedField"):
            text += " " + ("NULL" if d.value is None else self.value(d.value, ""))
        return text + (f"  # {d.comment}" if d.comment else "")

    def value(self, value, unit):
        if isinstance(value, Node):
            return self.node(value, unit)
        if isinstance(value, IS):
            return f"IS {value.name}"
        if isinstance(value, Raw):
            return value.text
        if isinstance(value, Rows):
            rows = "\n".join(_indent(value.separator.join(row), unit) for row in value.rows)
            return f"[\n{rows}\n]"
        if isinstance(value, bool):
            return "TRUE" if value else "FALSE"
        if isinstance(value, (int, float)):
            return num(value)
        if isinstance(value, str):
            return _string(value)
        if isinstance(value, tuple):
            return vec(*value)
        if isinstance(value, list):
            if not value:
                return "[ ]"
            if isinstance(value[0], Node):
                return "[\n" + "\n".join(_indent(self.node(v, unit), unit) for v in value) + "\n]"
            # Numbers a space apart; vectors (the bulk of a world: short is quicker to load) a
            # comma apart, strings a comma and a space.
            separator = {str: ", ", tuple: ","}.get(type(value[0]), " ")
            return "[ " + separator.join(self.value(v, unit) for v in value) + " ]"
        raise TypeError(f"cannot write {value!r}")


def _has_event(node, event, kind, affix):
    """Whether a PROTO instance or a Script has the event (an exposedField's too, as
    set_<field> or <field>_changed); a built-in node is taken at its word."""
    interface = node.type.interface if isinstance(node.type, Proto) else node.declarations()
    if not interface:
        return True
    kinds = {d.name: d.kind for d in interface}
    field = event[len(affix):] if affix == "set_" and event.startswith(affix) else \
        event[:-len(affix)] if affix == "_changed" and event.endswith(affix) else None
    return kinds.get(event) in (kind, "exposedField") or kinds.get(field) == "exposedField"


def _type(node):
    return node.type.name if isinstance(node.type, Proto) else node.type


def _indent(text, unit):
    return "\n".join(unit + line if line.strip() else line for line in text.split("\n"))


def write(scene):
    return Writer().world(scene)
