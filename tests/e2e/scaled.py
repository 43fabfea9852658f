"""The Windows build on scaled screens, under Wine: each case in a copy of the run's prefix whose
user density (LogPixels) is 96, 120, 144 or 192 dots per inch, which Wine hands every program as
its monitor's, stretching nothing. The menu must scale itself: its window and every control in
its place at dpi / 96, rounded as Windows rounds; its pictures those drawn for 96 and 192 dpi,
and between them the large ones filtered down; its panel's text and close button larger, not
blurred. At 144 it must work as at 96. Run by pytest (see conftest.py):

    python3 -m pytest tests/e2e/scaled.py --windows --case layout-144
"""

import json

import pytest
from PIL import Image, ImageChops

from e2e import (BACKGROUND, EXIT, HINTS, MODELS, NOTICE_ROWS, PANEL, PANEL_TEXT_COLOUR, REPO, REST,
                 SCREEN, THUMBNAILS, TITLE, WINDOW_SIZE, Failure, Menu, expect_box,
                 expect_player, expect_requests, finish, hover, ink_bands, make_workdir, scaled,
                 scaled_rect, settle, wait_for)
from xclient import XClient

pytestmark = pytest.mark.windows_only("Wine's densities; Qt's scaling is looked at in "
                                      "wayland.py and the Qt tests")

ASSETS = REPO / "assets"
DENSITIES = [96, 120, 144, 192]
BACKGROUND_PICTURE = (0, 0, 600, 400)
FIELD, NAVY, WHITE = (32, 68, 147), (0, 0, 128), (255, 255, 255)
ROLE_STATIC_TEXT, ROLE_PUSH_BUTTON, STATE_INVISIBLE = 41, 43, 0x8000


def drawn(name, dpi):
    """What a picture of assets/ must look like at a density: as drawn for 96 or 192 dpi, and
    between them the one for 192 filtered to size as Pillow's LANCZOS resize filters it."""
    small = Image.open(ASSETS / f"{name}.png").convert("RGB")
    if dpi == 96:
        return small
    large = Image.open(ASSETS / f"{name}@2x.png").convert("RGB")
    if dpi == 192:
        return large
    return large.resize((scaled(small.width, dpi), scaled(small.height, dpi)), Image.LANCZOS)


def screen_image(shot, rect):
    return Image.frombytes("RGB", rect[2:], shot.region(rect))


def largest_difference(seen, wanted, covered=()):
    """The largest difference of a channel between two pictures, leaving out the rectangles
    `covered` (in the pictures' own coordinates)."""
    difference = ImageChops.difference(seen, wanted)
    for left, top, width, height in covered:
        difference.paste((0, 0, 0), (left, top, left + width, top + height))
    return max(high for _, high in difference.getextrema())


def exit_button_faults(shot, menu):
    """What is wrong with the close button: its place, its frame's two rings each as wide as a
    pixel scaled, its caption in navy in the middle of its face at the caption's size."""
    dpi, wrong = menu.dpi, []
    left, top, width, height = menu.rect(EXIT)
    ring = scaled(1, dpi)
    middle = top + height // 2
    edge = [shot.pixel(left + x, middle) for x in range(2 * ring + 1)]
    if shot.pixel(left - 1, middle) != FIELD or shot.pixel(left + width // 2, top - 1) != FIELD:
        wrong.append("the field does not meet it at its left and top edges")
    if (len(set(edge[:ring])) != 1 or len(set(edge[ring:2 * ring])) != 1
            or len({edge[0], edge[ring], edge[2 * ring]}) != 3 or FIELD in edge):
        wrong.append(f"its left edge read {edge}, not two rings of {ring} pixels before the face")
    face = screen_image(shot, (left, top, width, height))
    caption = [(x, y) for x in range(width) for y in range(height)
               if face.getpixel((x, y)) == NAVY]
    if not caption:
        wrong.append("it showed no navy caption")
    else:
        xs, ys = [x for x, _ in caption], [y for _, y in caption]
        centre = ((min(xs) + max(xs)) / 2, (min(ys) + max(ys)) / 2)
        ink_height = max(ys) - min(ys) + 1
        if abs(centre[0] - width / 2) > ring + 1.5 or abs(centre[1] - height / 2) > ring + 1.5:
            wrong.append(f"its caption's middle was at {centre} in its {width}x{height} face")
        if not scaled(9, dpi) <= ink_height <= scaled(16, dpi):
            wrong.append(f"its caption was {ink_height} pixels high, not that of a 16-pixel font "
                         "scaled")
    return wrong


@pytest.mark.parametrize("dpi", DENSITIES, ids=str)
def test_layout(session, binary, dpi):
    """The window round(600 s) x round(401 s) centred on the screen; the background, the
    thumbnails, the panel with the notice and the close button in their places scaled; the
    pictures as drawn for the density (to the pixel at 96 and 192 dpi, the large ones filtered
    between); the bottom rows navy."""
    work = make_workdir(session)
    menu = Menu(session, binary, work, session.desktop(dpi=dpi))
    width, height = menu.size
    expected = (scaled(WINDOW_SIZE[0], dpi), scaled(WINDOW_SIZE[1], dpi))
    centred = ((SCREEN[0] - width) // 2, (SCREEN[1] - height) // 2)
    where = menu.window["geometry"]
    if where != (*centred, *expected):
        raise Failure(f"at {dpi} dpi the window was {where[2]}x{where[3]} at {where[:2]}, not "
                      f"{expected[0]}x{expected[1]} at {centred}")
    shot = settle(menu)
    wrong = []
    # Within 1 of Pillow's channels: the two libraries' sines may round a weight apart.
    tolerance = 0 if dpi in (96, 192) else 1
    background = menu.rect(BACKGROUND_PICTURE)
    covered = [scaled_rect(rect, dpi) for rect in (*THUMBNAILS.values(), PANEL, EXIT)]
    off = largest_difference(screen_image(shot, background), drawn("bground", dpi), covered)
    if off > tolerance:
        wrong.append(f"the background was off by up to {off} in a channel")
    for row, rect in THUMBNAILS.items():
        off = largest_difference(screen_image(shot, menu.rect(rect)), drawn(f"Image{row}", dpi))
        if off > tolerance:
            wrong.append(f"Image{row} was off by up to {off} in a channel")
    below = {shot.pixel(background[0] + x, y)
             for x in range(width) for y in range(background[1] + background[3],
                                                  menu.origin[1] + height)}
    if below != {NAVY}:
        wrong.append(f"the rows below the background showed {sorted(below)[:4]}, not navy only")

    panel_rect = menu.rect(PANEL)
    panel = screen_image(shot, panel_rect)
    corners = {panel.getpixel((x, y)) for x in (0, panel.width - 1) for y in (0, panel.height - 1)}
    colours = set(panel.getdata())
    margin = scaled(1, dpi)
    bands = ink_bands(panel.tobytes(), panel.width)
    if corners != {WHITE} or min(colours, key=sum) != PANEL_TEXT_COLOUR or any(
            max(colour) - min(colour) > 8 for colour in colours):
        wrong.append(f"the panel's corners were {corners}, its colours {sorted(colours)[:6]}, "
                     "not white with grey text")
    # Rows of 11-pixel characters scaled, a line of them 12 to 16 pixels high scaled.
    pitch = (bands[-1][0] - bands[0][0]) / (len(bands) - 1) if len(bands) > 1 else 0
    if len(bands) != len(NOTICE_ROWS) or any(
            left < margin or right >= panel.width - margin for _, _, left, right in bands) or \
            not scaled(12, dpi) <= pitch <= scaled(16, dpi):
        wrong.append(f"the panel showed the rows {bands} (top, bottom, left, right), not the "
                     f"notice's {len(NOTICE_ROWS)} within its {margin}-pixel margins, "
                     f"{scaled(12, dpi)} to {scaled(16, dpi)} pixels apart")
    wrong += [f"the close button: {fault}" for fault in exit_button_faults(shot, menu)]
    if wrong:
        raise Failure(f"at {dpi} dpi " + "; ".join(wrong) +
                      f" (screenshot {session.keep(shot, f'layout-{dpi}')})")
    finish(menu)


def pointer_faults(menu, points):
    """Where the pointer does not take the shape expected: points of the screen, each with
    "hand" or "arrow"; each point expects another shape than the one before."""
    wrong = []
    with XClient(menu.session.display) as x:
        shapes = x.desktop_shapes((4, 4))
        for point, shape in points:
            menu.session.xdotool("mousemove", *point)
            try:
                wait_for(lambda: x.pointer_shape() == shapes[shape], 2, "")
            except Failure:
                wrong.append(f"at {point} not the {shape}")
    return wrong


def accessible_objects(desktop):
    """The objects a screen reader finds in the menu, by their place in the window."""
    output = desktop.run_helper("accessible-reader", "list")
    found = [json.loads(line) for line in output.splitlines()]
    return found[0], {tuple(entry["place"]): entry for entry in found[1:]}


def test_works_at_144(session, binary):
    """At 144 dpi the menu works as at 96: a screen reader finds each control in its scaled
    place; the hand shows over the scaled edges of a thumbnail and the close button, the arrow
    just outside; moving onto a thumbnail shows its description; a missing one brings the error
    box; a thumbnail's tooltip shows its text; a click opens its scene; the close button ends
    the menu."""
    dpi = 144
    work = make_workdir(session)
    (work / "data" / "file4.diz").unlink()
    desktop = session.desktop(dpi=dpi)
    menu = Menu(session, binary, work, desktop)
    settle(menu)

    # What a screen reader finds: each control where it is drawn.
    window, objects = accessible_objects(desktop)
    expected = {scaled_rect(THUMBNAILS[row], dpi): (ROLE_PUSH_BUTTON, HINTS[f"Image{row}"])
                for row in THUMBNAILS}
    expected[scaled_rect(EXIT, dpi)] = (ROLE_PUSH_BUTTON, HINTS["Exit"])
    expected[scaled_rect(PANEL, dpi)] = (ROLE_STATIC_TEXT, "\r\n".join(NOTICE_ROWS))
    got = {place: (entry["role"], entry["name"]) for place, entry in objects.items()
           if not entry["state"] & STATE_INVISIBLE}
    hidden = [place for place, entry in objects.items() if entry["state"] & STATE_INVISIBLE]
    if window["name"] != TITLE or got != expected or \
            hidden != [scaled_rect(BACKGROUND_PICTURE, dpi)]:
        raise Failure(f"at {dpi} dpi a screen reader found the window {window['name']!r} with "
                      f"{got}, hidden {hidden}, not {expected}")

    # The pointer, at the scaled edges of Image1 and the close button.
    edges = []
    for rect in (THUMBNAILS[1], EXIT):
        left, top, width, height = menu.rect(rect)
        right, bottom = left + width - 1, top + height - 1
        edges += [((left - 1, top), "arrow"), ((left, top), "hand"),
                  ((right + 1, bottom), "arrow"), ((right, bottom), "hand")]
    wrong = pointer_faults(menu, edges)
    if wrong:
        raise Failure(f"at {dpi} dpi the pointer's shape was wrong: " + "; ".join(wrong))

    # Descriptions (the pointer's edges showed Image1's), the error box, a tooltip.
    for row in (2, 3, 1):
        hover(menu, row)
    menu.move(*REST[4])
    expect_box(menu, f"at {dpi} dpi, moving onto Image4 without its description",
               desktop.cannot_open(work, "file4.diz", "missing"))
    menu.move(*BACKGROUND)
    wait_for(lambda: not menu.tooltips(), 10, "a tooltip stayed up over the background")
    watch = desktop.watch_tip()
    menu.move(*REST[3])
    wait_for(menu.tooltips, 5, f"at {dpi} dpi, resting on Image3 showed no tooltip")
    tip = watch.text()
    if tip != HINTS["Image3"]:
        raise Failure(f"at {dpi} dpi Image3's tooltip said {tip!r}, not {HINTS['Image3']!r}")

    # Clicks, and the close button.
    menu.click(*REST[1])
    expect_player(desktop, work, 1)
    menu.click(*REST[3])
    expect_requests(desktop, [desktop.request_for(MODELS[1]), desktop.request_for(MODELS[3])],
                    f"at {dpi} dpi, clicks on Image1 and Image3")
    finish(menu)

