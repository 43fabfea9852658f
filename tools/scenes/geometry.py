"""Geometry in numbers: views (look-at, projection), outlines and prisms, the unit shapes and
the lattice's tubes. The node builders (vrml/build.py) turn these into shapes."""
import math

# ---------------------------------------------------------------- views


def unit(v):
    """`v` scaled to length 1."""
    length = math.sqrt(sum(c * c for c in v))
    return [c / length for c in v]


def view_basis(eye, target):
    """The view's right, up and forward unit vectors from `eye` looking at `target`, Y up."""
    f = unit([target[i] - eye[i] for i in range(3)])
    r = [-f[2], 0.0, f[0]]  # f x up
    n = math.hypot(r[0], r[2])
    r = [c / n for c in r]
    u = [r[1] * f[2] - r[2] * f[1], r[2] * f[0] - r[0] * f[2], r[0] * f[1] - r[1] * f[0]]
    return r, u, f


def orientation(eye, target):
    """The Viewpoint orientation (axis, angle) that looks from `eye` at `target`, Y up."""
    r, u, f = view_basis(eye, target)
    b = [-c for c in f]
    # Columns r, u, b form the rotation matrix; turn it into axis and angle.
    m = [[r[0], u[0], b[0]], [r[1], u[1], b[1]], [r[2], u[2], b[2]]]
    trace = m[0][0] + m[1][1] + m[2][2]
    angle = math.acos(max(-1.0, min(1.0, (trace - 1) / 2)))
    axis = [m[2][1] - m[1][2], m[0][2] - m[2][0], m[1][0] - m[0][1]]
    n = math.sqrt(sum(c * c for c in axis))
    if n < 1e-6 and angle > 1:
        # A half turn (looking along +Z): the axis is the matrix's symmetric part, m = 2aa' - I.
        axis = [math.sqrt(max(0.0, (m[i][i] + 1) / 2)) for i in range(3)]
        k = max(range(3), key=lambda i: axis[i])
        axis = [axis[k] if i == k else (m[k][i] + m[i][k]) / 4 / axis[k] for i in range(3)]
        return (*axis, math.pi)
    axis = [c / n for c in axis] if n > 1e-9 else [0, 1, 0]
    return (*axis, angle)


def project(eye, target, point, width, height, field_of_view):
    """Where `point` shows in a width x height view from `eye` looking at `target` (Y up).

    As both players do, the field of view spans the window's smaller side. Returns pixels
    from the top-left corner, or None behind the eye.
    """
    r, u, f = view_basis(eye, target)
    d = [point[i] - eye[i] for i in range(3)]
    depth = sum(d[i] * f[i] for i in range(3))
    if depth <= 1e-6:
        return None
    half = min(width, height) / 2 / math.tan(field_of_view / 2)
    x = sum(d[i] * r[i] for i in range(3)) / depth * half
    y = sum(d[i] * u[i] for i in range(3)) / depth * half
    return (width / 2 + x, height / 2 - y)


def segments_apart(p, q, a, b):
    """The least distance between the segments p-q and a-b (points in 3D)."""
    def dot(u, v):
        return sum(x * y for x, y in zip(u, v))

    def at(start, direction, t):
        return [s + t * d for s, d in zip(start, direction)]
    d1, d2, r = ([y - x for x, y in zip(p, q)], [y - x for x, y in zip(a, b)], [x - y for x, y in zip(p, a)])
    aa, ee, f = dot(d1, d1), dot(d2, d2), dot(d2, r)
    c, bb = dot(d1, r), dot(d1, d2)
    denominator = aa * ee - bb * bb
    # The nearest points of the two lines, each kept on its segment (and again for the other).
    s = min(1.0, max(0.0, (bb * f - c * ee) / denominator)) if denominator > 1e-12 else 0.0
    t = (bb * s + f) / ee
    if t < 0 or t > 1:
        t = min(1.0, max(0.0, t))
        s = min(1.0, max(0.0, (bb * t - c) / aa))
    return math.dist(at(p, d1, s), at(a, d2, t))


# ---------------------------------------------------------------- flat shapes and prisms


def outline(polyline, widths):
    """A closed profile around a polyline, `widths[i]` thick at point i (mitred joints)."""
    left, right = [], []
    n = len(polyline)
    for i, (x, y) in enumerate(polyline):
        dirs = []
        if i > 0:
            dirs.append((x - polyline[i - 1][0], y - polyline[i - 1][1]))
        if i < n - 1:
            dirs.append((polyline[i + 1][0] - x, polyline[i + 1][1] - y))
        nx = ny = 0.0
        for dx, dy in dirs:
            length = math.hypot(dx, dy)
            nx += -dy / length
            ny += dx / length
        length = math.hypot(nx, ny)
        nx, ny = nx / length, ny / length
        # Keep the thickness across a bend.
        cos_half = 1.0
        if len(dirs) == 2:
            d0 = math.hypot(*dirs[0])
            cos_half = max(0.5, (-dirs[0][1] / d0) * nx + (dirs[0][0] / d0) * ny)
        h = widths[i] / 2 / cos_half
        left.append((x + nx * h, y + ny * h))
        right.append((x - nx * h, y - ny * h))
    return right + left[::-1]


def prism(profile, z0, z1):
    """The 2D profile (XY) extruded from z0 to z1: points and faces, counter-clockwise."""
    pts = list(profile)
    area = sum(pts[i][0] * pts[(i + 1) % len(pts)][1] - pts[(i + 1) % len(pts)][0] * pts[i][1]
               for i in range(len(pts)))
    if area < 0:
        pts.reverse()
    n = len(pts)
    points = [(x, y, z1) for x, y in pts] + [(x, y, z0) for x, y in pts]
    faces = [list(range(n)), list(range(2 * n - 1, n - 1, -1))]
    faces += [[n + i, n + (i + 1) % n, (i + 1) % n, i] for i in range(n)]
    return points, faces


def turn_onto(d):
    """The rotation (axis, angle) that turns +Y onto direction d, or None for +Y itself."""
    length = math.sqrt(sum(c * c for c in d))
    axis = (d[2], 0.0, -d[0])  # Y x d
    norm = math.hypot(axis[0], axis[2])
    if norm < 1e-9:
        return None
    angle = math.acos(max(-1.0, min(1.0, d[1] / length)))
    return (axis[0] / norm, 0, axis[2] / norm, angle)


# ---------------------------------------------------------------- unit shapes

UNIT_SLICES, UNIT_RINGS = 12, 6
CYLINDER_SLICES = 16  # wheels and rollers, seen up close


def circle(slices, radius, y):
    """Points round the Y axis at height y, counter-clockwise seen from above."""
    return [(radius * math.cos(2 * math.pi * k / slices), y, -radius * math.sin(2 * math.pi * k / slices))
            for k in range(slices)]


def unit_sphere():
    """A sphere of radius 1: points, faces and crease angle (smooth all over)."""
    points = [(0, 1, 0)]
    for ring in range(1, UNIT_RINGS):
        y, r = math.cos(math.pi * ring / UNIT_RINGS), math.sin(math.pi * ring / UNIT_RINGS)
        points += circle(UNIT_SLICES, r, y)
    points.append((0, -1, 0))
    bottom = len(points) - 1

    def at(ring, k):  # rings 1 .. UNIT_RINGS - 1
        return 1 + (ring - 1) * UNIT_SLICES + k % UNIT_SLICES

    faces = [[0, at(1, k), at(1, k + 1)] for k in range(UNIT_SLICES)]
    faces += [[at(ring, k), at(ring + 1, k), at(ring + 1, k + 1), at(ring, k + 1)]
              for ring in range(1, UNIT_RINGS - 1) for k in range(UNIT_SLICES)]
    faces += [[at(UNIT_RINGS - 1, k), bottom, at(UNIT_RINGS - 1, k + 1)] for k in range(UNIT_SLICES)]
    return points, faces, 3.2


def unit_cone():
    """Like `Cone { bottomRadius 1 height 1 }`: apex at y 0.5, base at -0.5; a smooth side, a
    sharp rim."""
    points = [(0, 0.5, 0)] + circle(UNIT_SLICES, 1, -0.5)
    faces = [[0, 1 + k, 1 + (k + 1) % UNIT_SLICES] for k in range(UNIT_SLICES)]
    faces.append([1 + k for k in range(UNIT_SLICES - 1, -1, -1)])
    return points, faces, 1.0


def unit_cylinder():
    """Like `Cylinder { radius 1 height 1 }`: a smooth side, sharp rims."""
    slices = CYLINDER_SLICES
    points = circle(slices, 1, 0.5) + circle(slices, 1, -0.5)
    faces = [[k, slices + k, slices + (k + 1) % slices, (k + 1) % slices] for k in range(slices)]
    faces.append(list(range(slices)))
    faces.append(list(range(2 * slices - 1, slices - 1, -1)))
    return points, faces, 1.0


# ---------------------------------------------------------------- lattices


def tubes(members, sides=4):
    """Straight members (end, end, half thickness) as tubes of `sides` faces: points and
    faces of one mesh."""
    points, faces = [], []
    for a, b, half in members:
        d = unit([q - p for p, q in zip(a, b)])
        ref = (0, 1, 0) if abs(d[1]) < 0.9 else (1, 0, 0)
        u = unit([d[1] * ref[2] - d[2] * ref[1], d[2] * ref[0] - d[0] * ref[2], d[0] * ref[1] - d[1] * ref[0]])
        # (u, v, d) right-handed: the faces below wind counter-clockwise seen from outside.
        v = [d[1] * u[2] - d[2] * u[1], d[2] * u[0] - d[0] * u[2], d[0] * u[1] - d[1] * u[0]]
        first = len(points)
        reach = half / math.cos(math.pi / sides)  # from the axis to an edge, `half` to a face
        for end in (a, b):
            for k in range(sides):
                angle = 2 * math.pi * (k + 0.5) / sides
                c, s = math.cos(angle) * reach, math.sin(angle) * reach
                points.append(tuple(end[i] + c * u[i] + s * v[i] for i in range(3)))
        for k in range(sides):
            j = (k + 1) % sides
            faces.append([first + k, first + j, first + sides + j, first + sides + k])
    return points, faces
