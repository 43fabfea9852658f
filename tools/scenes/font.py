"""A small stroke font that writes text as flat geometry.

view3dscene's built-in font has no Cyrillic letters, so a Text node shows Russian as "????"
and the player opens with warnings; strokes drawn as quads read the same in every browser.
Glyphs are polylines on a grid: baseline 0, x-height 4, capitals and ascenders 6,
descenders -2. A one-point polyline is a dot. Each segment becomes a quad `STROKE` wide,
reaching past its ends just enough that the joints of a polyline close without extra geometry.
"""
import math

from vrml.build import faces, ink, shape, transform

STROKE = 0.9        # stroke width, grid units
GAP = 1.7           # space between two glyphs' strokes, grid units
CAP = 6.0           # capital height, grid units
DESCENDER = 2.0     # depth below the baseline, grid units
CAP_PER_SIZE = 0.62 # capital height over the line spacing (VRML Text's `size`)


def ring(x0, y0, x1, y1, c=1.0):
    """A closed octagon in the box (x0, y0)-(x1, y1), corners cut by c."""
    return [(x0 + c, y0), (x1 - c, y0), (x1, y0 + c), (x1, y1 - c), (x1 - c, y1),
            (x0 + c, y1), (x0, y1 - c), (x0, y0 + c), (x0 + c, y0)]


SOFT_SIGN = [(0, 4), (0, 0), (2.3, 0), (3, 0.6), (3, 1.6), (2.3, 2.2), (0, 2.2)]

GLYPHS = {
    # Lower case.
    "а": [[(0.3, 3.5), (1, 4), (2.3, 4), (3, 3.3), (3, 0)],
          [(3, 2.3), (0.8, 2.3), (0, 1.6), (0, 0.7), (0.7, 0), (2.2, 0), (3, 0.7)]],
    "б": [ring(0, 0, 3, 3.6), [(0, 1.8), (0, 4.6), (1, 5.6), (3, 6)]],
    "в": [[(0, 0), (0, 4), (2.2, 4), (2.8, 3.5), (2.8, 2.6), (2.2, 2.1), (0, 2.1)],
          [(2.2, 2.1), (3, 1.5), (3, 0.6), (2.4, 0), (0, 0)]],
    "г": [[(2.6, 4), (0, 4), (0, 0)]],
    "д": [[(-0.2, -1.3), (-0.2, 0), (3.6, 0), (3.6, -1.3)], [(0.4, 0), (1, 4), (3, 4), (3, 0)]],
    "е": [[(0, 2), (3, 2), (3, 3.2), (2.2, 4), (0.8, 4), (0, 3.2), (0, 0.8), (0.8, 0), (2.8, 0)]],
    "ё": [[(0, 2), (3, 2), (3, 3.2), (2.2, 4), (0.8, 4), (0, 3.2), (0, 0.8), (0.8, 0), (2.8, 0)],
          [(0.8, 5.3)], [(2.2, 5.3)]],
    "ж": [[(0, 4), (1.3, 2), (3.7, 2), (5, 4)], [(0, 0), (1.3, 2)], [(3.7, 2), (5, 0)],
          [(2.5, 0), (2.5, 4)]],
    "з": [[(0, 3.4), (0.7, 4), (2.2, 4), (2.8, 3.4), (2.8, 2.7), (2.2, 2.1), (1, 2.1)],
          [(2.2, 2.1), (3, 1.5), (3, 0.6), (2.3, 0), (0.7, 0), (0, 0.6)]],
    "и": [[(0, 4), (0, 0), (3, 4), (3, 0)]],
    "й": [[(0, 4), (0, 0), (3, 4), (3, 0)], [(0.7, 5.5), (1.1, 5), (1.9, 5), (2.3, 5.5)]],
    "к": [[(0, 0), (0, 4)], [(0, 2), (1, 2), (3, 4)], [(1, 2), (3, 0)]],
    "л": [[(0, 0), (0.8, 0.5), (1, 4), (3, 4), (3, 0)]],
    "м": [[(0, 0), (0, 4), (2, 1.5), (4, 4), (4, 0)]],
    "н": [[(0, 0), (0, 4)], [(3, 0), (3, 4)], [(0, 2), (3, 2)]],
    "о": [ring(0, 0, 3, 4)],
    "п": [[(0, 0), (0, 4), (3, 4), (3, 0)]],
    "р": [[(0, -2), (0, 4), (2.2, 4), (3, 3.2), (3, 0.8), (2.2, 0), (0, 0)]],
    "с": [[(3, 3.3), (2.3, 4), (0.8, 4), (0, 3.2), (0, 0.8), (0.8, 0), (2.3, 0), (3, 0.7)]],
    "т": [[(0, 4), (3.2, 4)], [(1.6, 4), (1.6, 0)]],
    "у": [[(0, 4), (1.6, 0)], [(3.2, 4), (0.96, -1.6), (0.5, -2), (-0.1, -2)]],
    "ф": [[(2.2, -2), (2.2, 5.6)], ring(0, 0, 4.4, 4)],
    "х": [[(0, 0), (3, 4)], [(0, 4), (3, 0)]],
    "ц": [[(0, 4), (0, 0), (3.6, 0), (3.6, -1.3)], [(3, 4), (3, 0)]],
    "ч": [[(0, 4), (0, 2.4), (0.8, 1.7), (3, 1.7)], [(3, 4), (3, 0)]],
    "ш": [[(0, 4), (0, 0), (4.4, 0), (4.4, 4)], [(2.2, 0), (2.2, 4)]],
    "щ": [[(0, 4), (0, 0), (5, 0), (5, -1.3)], [(4.4, 4), (4.4, 0)], [(2.2, 0), (2.2, 4)]],
    "ъ": [[(0, 4), (0.8, 4), (0.8, 0), (2.9, 0), (3.5, 0.6), (3.5, 1.6), (2.9, 2.2), (0.8, 2.2)]],
    "ы": [[(0, 4), (0, 0), (1.9, 0), (2.6, 0.6), (2.6, 1.6), (1.9, 2.2), (0, 2.2)], [(4, 0), (4, 4)]],
    "ь": [SOFT_SIGN],
    "э": [[(0, 3.3), (0.7, 4), (2.2, 4), (3, 3.2), (3, 0.8), (2.2, 0), (0.7, 0), (0, 0.7)],
          [(1, 2), (3, 2)]],
    "ю": [[(0, 0), (0, 4)], [(0, 2), (1.3, 2)], ring(1.3, 0, 4.6, 4)],
    "я": [[(3, 0), (3, 4), (0.8, 4), (0, 3.3), (0, 2.7), (0.8, 2), (3, 2)], [(1.4, 2), (0, 0)]],
    # Capitals.
    "А": [[(0, 0), (2, 6), (4, 0)], [(0.8, 2.2), (3.2, 2.2)]],
    "Б": [[(3.6, 6), (0, 6), (0, 0), (3, 0), (4, 0.9), (4, 2.6), (3, 3.5), (0, 3.5)]],
    "В": [[(0, 0), (0, 6), (2.8, 6), (3.6, 5.2), (3.6, 4), (2.8, 3.2), (0, 3.2)],
          [(2.8, 3.2), (4, 2.4), (4, 0.8), (3.2, 0), (0, 0)]],
    "Г": [[(3.5, 6), (0, 6), (0, 0)]],
    "Д": [[(-0.3, -1.4), (-0.3, 0), (4.6, 0), (4.6, -1.4)], [(0.5, 0), (1.3, 6), (4, 6), (4, 0)]],
    "Е": [[(3.6, 6), (0, 6), (0, 0), (3.6, 0)], [(0, 3.1), (3, 3.1)]],
    "Ж": [[(0, 6), (1.6, 3), (4.4, 3), (6, 6)], [(0, 0), (1.6, 3)], [(4.4, 3), (6, 0)],
          [(3, 0), (3, 6)]],
    "З": [[(0, 5.2), (0.8, 6), (3, 6), (3.8, 5.2), (3.8, 4), (3, 3.2), (1.4, 3.2)],
          [(3, 3.2), (4, 2.4), (4, 0.8), (3.2, 0), (0.8, 0), (0, 0.8)]],
    "И": [[(0, 6), (0, 0), (4, 6), (4, 0)]],
    "Й": [[(0, 6), (0, 0), (4, 6), (4, 0)], [(1, 7.4), (1.5, 6.9), (2.5, 6.9), (3, 7.4)]],
    "К": [[(0, 0), (0, 6)], [(0, 3), (1.2, 3), (4, 6)], [(1.2, 3), (4, 0)]],
    "Л": [[(0, 0), (1, 0.6), (1.4, 6), (4, 6), (4, 0)]],
    "М": [[(0, 0), (0, 6), (2.5, 2), (5, 6), (5, 0)]],
    "Н": [[(0, 0), (0, 6)], [(4, 0), (4, 6)], [(0, 3), (4, 3)]],
    "О": [ring(0, 0, 4, 6, 1.3)],
    "П": [[(0, 0), (0, 6), (4, 6), (4, 0)]],
    "Р": [[(0, 0), (0, 6), (3, 6), (4, 5), (4, 3.8), (3, 2.8), (0, 2.8)]],
    "С": [[(4, 5), (3, 6), (1, 6), (0, 5), (0, 1), (1, 0), (3, 0), (4, 1)]],
    "Т": [[(0, 6), (4, 6)], [(2, 6), (2, 0)]],
    "У": [[(0, 6), (2.2, 2)], [(4, 6), (1.5, 0.4), (1, 0), (0.2, 0)]],
    "Ф": [[(2.5, 0), (2.5, 6)], ring(0, 1.2, 5, 4.8)],
    "Х": [[(0, 0), (4, 6)], [(0, 6), (4, 0)]],
    "Ц": [[(0, 6), (0, 0), (4.6, 0), (4.6, -1.4)], [(4, 6), (4, 0)]],
    "Ч": [[(0, 6), (0, 3.6), (1, 2.6), (4, 2.6)], [(4, 6), (4, 0)]],
    "Ш": [[(0, 6), (0, 0), (5, 0), (5, 6)], [(2.5, 0), (2.5, 6)]],
    "Щ": [[(0, 6), (0, 0), (5.6, 0), (5.6, -1.4)], [(5, 6), (5, 0)], [(2.5, 0), (2.5, 6)]],
    "Ы": [[(0, 6), (0, 0), (2.2, 0), (3, 0.8), (3, 2.4), (2.2, 3.2), (0, 3.2)], [(4.6, 0), (4.6, 6)]],
    "Ь": [[(0, 6), (0, 0), (3, 0), (3.8, 0.8), (3.8, 2.4), (3, 3.2), (0, 3.2)]],
    "Э": [[(0, 5.2), (0.8, 6), (3, 6), (4, 5), (4, 1), (3, 0), (0.8, 0), (0, 0.8)], [(1.5, 3), (4, 3)]],
    "Ю": [[(0, 0), (0, 6)], [(0, 3), (1.4, 3)], ring(1.4, 0, 5.4, 6, 1.2)],
    "Я": [[(4, 0), (4, 6), (1, 6), (0, 5), (0, 3.8), (1, 2.8), (4, 2.8)], [(1.8, 2.8), (0, 0)]],
    # Digits.
    "0": [ring(0, 0, 3.4, 6, 1.1)],
    "1": [[(0.4, 4.8), (2, 6), (2, 0)], [(0.6, 0), (3.4, 0)]],
    "2": [[(0, 5), (1, 6), (2.6, 6), (3.4, 5.1), (3.4, 4), (0, 0), (3.6, 0)]],
    "3": [[(0, 6), (3.4, 6), (1.5, 3.6), (2.6, 3.6), (3.6, 2.6), (3.6, 1), (2.6, 0), (0.9, 0), (0, 0.8)]],
    "4": [[(2.8, 0), (2.8, 6), (0, 1.8), (3.8, 1.8)]],
    "5": [[(3.4, 6), (0.3, 6), (0, 3.4), (2.6, 3.6), (3.6, 2.6), (3.6, 1), (2.6, 0), (0.9, 0), (0, 0.8)]],
    "6": [[(3, 6), (1.2, 6), (0, 4.6), (0, 1), (1, 0), (2.6, 0), (3.6, 1), (3.6, 2.6), (2.6, 3.5),
           (0, 3.5)]],
    "7": [[(0, 6), (3.6, 6), (1.2, 0)]],
    "8": [ring(0.2, 3.3, 3.4, 6, 0.9), ring(0, 0, 3.6, 3.3, 1)],
    "9": [[(0.6, 0), (2.4, 0), (3.6, 1.4), (3.6, 5), (2.6, 6), (1, 6), (0, 5), (0, 3.4), (1, 2.5),
           (3.6, 2.5)]],
    # Punctuation.
    ".": [[(0.3, 0)]],
    ",": [[(0.6, 0.3), (0.6, 0), (0, -1.2)]],
    ":": [[(0.3, 0)], [(0.3, 3.4)]],
    ";": [[(0.6, 0.3), (0.6, 0), (0, -1.2)], [(0.6, 3.4)]],
    "!": [[(0.3, 0)], [(0.3, 1.8), (0.3, 6)]],
    "?": [[(0, 5), (1, 6), (2.6, 6), (3.4, 5.1), (3.4, 4.1), (1.7, 3), (1.7, 1.8)], [(1.7, 0)]],
    "-": [[(0, 2.2), (2.4, 2.2)]],
    "—": [[(0, 2.2), (6, 2.2)]],
    "/": [[(0, -0.6), (3, 6.4)]],
    "(": [[(1.6, 6.6), (0.3, 4.6), (0.3, 0.4), (1.6, -1.6)]],
    ")": [[(0, 6.6), (1.3, 4.6), (1.3, 0.4), (0, -1.6)]],
    "←": [[(0, 2.2), (6, 2.2)], [(2, 4.2), (0, 2.2), (2, 0.2)]],
    "→": [[(0, 2.2), (6, 2.2)], [(4, 4.2), (6, 2.2), (4, 0.2)]],
    "↑": [[(2, 0), (2, 6)], [(0, 4), (2, 6), (4, 4)]],
    "↓": [[(2, 0), (2, 6)], [(0, 2), (2, 0), (4, 2)]],
}
SPACE = 2.6


def glyph(char, line):
    try:
        return GLYPHS[char]
    except KeyError:
        raise ValueError(f"font.py has no glyph for {char!r} (U+{ord(char):04X}) in {line!r}; "
                         "draw one in GLYPHS") from None


def advance(char, line):
    """How far the pen moves after `char`."""
    if char == " ":
        return SPACE
    return max(x for stroke in glyph(char, line) for x, _ in stroke) + STROKE + GAP


def width(line):
    """The line's inked width from its first glyph's left edge, grid units."""
    return sum(advance(c, line) for c in line) - GAP if line else 0.0


def quad(a, b, half, ext_a, ext_b):
    """The quad round the segment a-b (counter-clockwise seen from +Z), `half` wide on each
    side and longer by ext_a before a and ext_b after b."""
    dx, dy = b[0] - a[0], b[1] - a[1]
    length = math.hypot(dx, dy)
    dx, dy = (dx / length, dy / length) if length > 1e-9 else (1.0, 0.0)
    nx, ny = -dy, dx
    a = (a[0] - dx * ext_a, a[1] - dy * ext_a)
    b = (b[0] + dx * ext_b, b[1] + dy * ext_b)
    return [(a[0] - nx * half, a[1] - ny * half), (b[0] - nx * half, b[1] - ny * half),
            (b[0] + nx * half, b[1] + ny * half), (a[0] + nx * half, a[1] + ny * half)]


def join(p, q, r, half):
    """How far the segments p-q and q-r reach past q so that their outer edges meet: a mitre
    for a turn up to 90 degrees, a square corner past that (a mitre would grow a spike)."""
    a = math.atan2(q[1] - p[1], q[0] - p[0])
    b = math.atan2(r[1] - q[1], r[0] - q[0])
    turn = abs((b - a + math.pi) % (2 * math.pi) - math.pi)
    return half * min(1.0, math.tan(turn / 2))


def stroke_quads(points, half):
    """The quads of one polyline: square ends, mitred joints; a closed one has no ends."""
    if len(points) == 1:
        points = points * 2
    closed = len(points) > 2 and points[0] == points[-1]
    out = []
    for i in range(len(points) - 1):
        a, b = points[i], points[i + 1]
        if i > 0:
            ext_a = join(points[i - 1], a, b, half)
        elif closed:
            ext_a = join(points[-2], a, b, half)
        else:
            ext_a = half
        if i + 2 < len(points):
            ext_b = join(a, b, points[i + 2], half)
        elif closed:
            ext_b = join(a, b, points[1], half)
        else:
            ext_b = half
        out.append(quad(a, b, half, ext_a, ext_b))
    return out


def layout(lines, justify="MIDDLE"):
    """The quads that draw `lines`, in grid units; the first baseline at y 0, lines below it."""
    spacing = CAP / CAP_PER_SIZE
    out = []
    for row, line in enumerate(lines):
        line_width = width(line)
        pen = {"BEGIN": 0.0, "MIDDLE": -line_width / 2, "END": -line_width}[justify]
        pen += STROKE / 2
        y = -row * spacing
        for char in line:
            if char != " ":
                for stroke in glyph(char, line):
                    out += stroke_quads([(pen + x, y + v) for x, v in stroke], STROKE / 2)
            pen += advance(char, line)
    return out


def lettering(lines, justify="MIDDLE", DEF=None):
    """An IndexedFaceSet drawing `lines` in grid units (scale it by `scale(size)`)."""
    quads = layout(lines, justify)
    return faces([(x, y, 0) for quad in quads for x, y in quad],
                 [[4 * n + k for k in range(4)] for n in range(len(quads))], convex=True, DEF=DEF)


def scale(size):
    """The Transform scale that turns grid units into a Text node's `size` spacing."""
    return CAP_PER_SIZE * size / CAP


def text(lines, size, color, justify="MIDDLE"):
    """`lines` as flat strokes facing +Z, laid out like a Text node of `size`."""
    k = scale(size)
    return transform([shape(lettering(lines, justify), ink(color))], scale=(k, k, k))


def glyph_line(line, size, color, glyphs):
    """One line laid out like text() from shared glyphs: each letter drawn once in `glyphs`
    (a dict the caller keeps, letter -> Shape) and used wherever it stands, so many lines of
    the same letters stay small."""
    pen = -width(line) / 2
    placed = []
    for char in line:
        if char != " ":
            if char not in glyphs:
                glyphs[char] = shape(lettering([char], "BEGIN"), ink(color), DEF=f"Glyph{ord(char):X}")
            placed.append(transform([glyphs[char]], translation=(pen, 0, 0)))
        pen += advance(char, line)
    k = scale(size)
    return transform(placed, scale=(k, k, k))

