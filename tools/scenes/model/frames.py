"""Moves between a machine's frames, for numbers and for script expressions alike (the
expression tree's operators and functions take both)."""
from functools import reduce

from script.tree import binary


def add(*points):
    return tuple(reduce(lambda a, b: binary("+", a, b), coords) for coords in zip(*points))


def pitch(point, c, s):
    """`point` turned about Z by the angle whose cosine and sine are c and s."""
    x, y, z = point
    return (x * c - y * s, x * s + y * c, z)


def turn(point, c, s):
    """`point` turned about Y (an SFRotation about 0 1 0) by the angle of cosine c, sine s."""
    x, y, z = point
    return (x * c + z * s, y, -x * s + z * c)
