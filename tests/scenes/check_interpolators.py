#!/usr/bin/env python3
"""Checks every interpolator in VRML97 files: as many key values as keys, keys in order.

Browsers differ on a mismatch (some drop the node, some clamp, some read past the end), and
neither parser we test with complains, so we look for it ourselves.

Usage: check_interpolators.py WORLD.wrl...   exit 1 and one line per problem if any.
"""
import re
import sys

# Numbers per value; "multiple" interpolators carry a whole set of values per key.
ARITY = {
    "ScalarInterpolator": (1, False),
    "PositionInterpolator": (3, False),
    "ColorInterpolator": (3, False),
    "OrientationInterpolator": (4, False),
    "CoordinateInterpolator": (3, True),
    "NormalInterpolator": (3, True),
}

TOKEN = re.compile(r'"(?:[^"\\]|\\.)*"|#[^\n]*|[{}\[\]]|[^\s,{}\[\]"#]+|\n')


def tokens(text):
    """(token, line) pairs without comments, strings kept whole."""
    line = 1
    for match in TOKEN.finditer(text):
        token = match.group()
        if token == "\n":
            line += 1
        elif not token.startswith("#"):
            yield token, line
            line += token.count("\n")


def field_numbers(toks, i, arity):
    """Reads an MF field's value at toks[i]; returns (numbers, next index)."""
    if toks[i][0] != "[":
        # A single value may be written without brackets.
        values = [t for t, _ in toks[i:i + arity]]
        return [float(v) for v in values], i + arity
    numbers = []
    i += 1
    while toks[i][0] != "]":
        numbers.append(float(toks[i][0]))
        i += 1
    return numbers, i + 1


def check(path):
    """Returns (number of interpolators seen, problems)."""
    with open(path, encoding="utf-8") as f:
        toks = list(tokens(f.read()))
    problems = []
    seen = 0
    i = 0
    while i < len(toks):
        name, line = toks[i]
        if name in ARITY and i + 1 < len(toks) and toks[i + 1][0] == "{":
            arity, multiple = ARITY[name]
            seen += 1
            fields = {}
            depth, j = 1, i + 2
            while depth > 0:
                token = toks[j][0]
                if token == "{":
                    depth += 1
                elif token == "}":
                    depth -= 1
                elif depth == 1 and token in ("key", "keyValue") and toks[j + 1][0] != "IS":
                    numbers, j = field_numbers(toks, j + 1, 1 if token == "key" else arity)
                    fields[token] = numbers
                    continue
                j += 1
            where = f"{path}:{line}: {name}"
            keys, values = fields.get("key", []), fields.get("keyValue", [])
            if len(values) % arity:
                problems.append(f"{where}: {len(values)} numbers in keyValue, not whole values of {arity}")
            count = len(values) // arity
            if multiple:
                if keys and count % len(keys):
                    problems.append(f"{where}: {count} key values are not a multiple of {len(keys)} keys")
            elif count != len(keys):
                problems.append(f"{where}: {len(keys)} keys but {count} key values")
            if any(b < a for a, b in zip(keys, keys[1:])):
                problems.append(f"{where}: keys are not in increasing order")
            i = j
            continue
        i += 1
    return seen, problems


def main(paths):
    if not paths:
        print(__doc__, file=sys.stderr)
        return 2
    seen, problems = 0, []
    for path in paths:
        count, found = check(path)
        seen += count
        problems += found
    for problem in problems:
        print(problem)
    print(f"{seen} interpolators in {len(paths)} files, {len(problems)} problems")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
