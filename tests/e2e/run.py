#!/usr/bin/env python3
"""End-to-end scenarios for the menu: the real program on its own X display, real pointer
and key events, screenshots, and an isolated desktop that records what the menu asks it to open.

    python3 tests/e2e/run.py --list
    python3 tests/e2e/run.py -k hover                # scenarios whose name contains "hover"
    python3 tests/e2e/run.py --binary build-asan/ui/qt/modelmenu storm
    python3 tests/e2e/run.py --windows --binary build-windows/ui/win32/modelmenu.exe \
        --wine-prefix build-windows/tests/windows/wineprefix \
        --helpers build-windows/tests/windows hover-reads

The Windows build runs under Wine, each scenario in a copy of a prefix that the test run makes
once (the CTest test wine_prefix); the scenarios that have no counterpart on Windows are left
out there, and a few that only Windows has are added.
"""

import argparse
import functools
import os
import random
import re
import shutil
import subprocess
import sys
import time
import traceback
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from e2e import (BACKGROUND, BAND, EXIT, EXIT_CENTRE, MENU_LOG, MODELS, PANEL, PANEL_CENTRE,
                 REPO, REST, SCREEN, THUMBNAILS, WINDOW_SIZE, Failure, Menu, Session, Wine,
                 geometry, inside, make_workdir, thumbnail_at, wait_for, windows_path)

TITLE = "3D Модели"
FIELD, BAND_COLOUR, WHITE, NAVY = (32, 68, 147), (255, 255, 204), (255, 255, 255), (0, 0, 128)

SCENARIOS = {}


def scenario(function):
    SCENARIOS[function.__name__.replace("_", "-")] = function
    return function


def table(name, rows, body):
    """Registers one scenario per row of a table, named name-<row>."""
    for row in rows:
        SCENARIOS[f"{name}-{row[0]}"] = functools.partial(run_row, body, row)


def run_row(body, row, session, binary):
    return body(session, binary, *row)


# ---------------------------------------------------------------------------------------------
# Common steps

def settle(menu, timeout=10):
    """Waits until the screen holds still (no tooltip coming or going) and returns it."""
    def still():
        # A tooltip stays up for seconds, so one that is in neither list was in neither shot.
        if menu.tooltips():
            return None
        first = menu.session.screenshot()
        time.sleep(0.8)  # longer than the tooltip's pause, so a tooltip on its way shows up
        second = menu.session.screenshot()
        return second if first.pixels == second.pixels and not menu.tooltips() else None
    return wait_for(still, timeout, f"the screen did not hold still for {timeout} s", 0)


def hover(menu, row):
    """Moves onto thumbnail `row` and waits until the panel shows something new."""
    before = menu.panel()
    menu.move(*REST[row])
    return menu.wait_panel_change(before, f"moving onto Image{row}")


def require_unchanged(menu, before, after_what, wait=1.0):
    time.sleep(wait)  # nothing is meant to happen: give it the time it would take
    now = menu.panel()
    if now != before:
        raise Failure(f"after {after_what} the panel changed, though it was not meant to")


def expect_box(menu, after_what, text=None):
    """Waits for the one error box, checks title and text, and dismisses it with Enter."""
    boxes = wait_for(menu.boxes, 3, f"after {after_what} no error box appeared within 3 s")
    time.sleep(0.3)
    boxes = menu.boxes()
    if len(boxes) != 1:
        raise Failure(f"after {after_what} {len(boxes)} error boxes were open, not one")
    if boxes[0]["name"] != TITLE:
        raise Failure(f"after {after_what} the error box was titled {boxes[0]['name']!r}, "
                      f"not {TITLE!r}")
    if text is not None:
        shown = menu.box_text(boxes[0])
        if shown != text:
            raise Failure(f"after {after_what} the error box said {shown!r}, not {text!r}")
    menu.session.xdotool("key", "Return")
    wait_for(lambda: not menu.boxes(), 3,
             f"after {after_what}, Enter left the error box open for 3 s")
    menu.require_alive(f"after the error box for {after_what} was dismissed")


def expect_no_box(menu, after_what):
    time.sleep(0.5)  # a box would be up by now
    if menu.boxes():
        raise Failure(f"after {after_what} an error box appeared")


def finish(menu):
    menu.exit_by_button()
    menu.require_clean()


# ---------------------------------------------------------------------------------------------
# Scenarios

# Points of the background picture and the colour each must have.
PICTURE = [
    ((300, 40), FIELD, "the blue field above the band"),
    ((5, 200), FIELD, "the blue field left of the band"),
    ((100, 390), FIELD, "the blue field below the band"),
    ((7, 66), FIELD, "the field just left of the band's top-left corner"),
    ((592, 377), FIELD, "the field just right of the band's bottom-right corner"),
    ((8, 66), BAND_COLOUR, "the band's top-left corner"),
    ((591, 377), BAND_COLOUR, "the band's bottom-right corner"),
    ((170, 80), BAND_COLOUR, "the band beside the square's top corner"),
    ((420, 360), BAND_COLOUR, "the band beside the square's bottom corner"),
    ((294, 70), WHITE, "the square's top corner"),
    ((294, 372), WHITE, "the square's bottom corner"),
    ((145, 220), WHITE, "the square's left corner"),
    ((443, 220), WHITE, "the square's right corner"),
]


def close_to(colour, wanted, tolerance=3):
    return all(abs(a - b) <= tolerance for a, b in zip(colour, wanted))


@scenario
def window(session, binary):
    """600x401 window centred on 1280x1024, titled, showing the picture and the notice."""
    work = make_workdir(session)
    menu = Menu(session, binary, work, session.desktop())
    where = menu.window["geometry"]
    if where != (340, 311, *WINDOW_SIZE):
        raise Failure(f"the window was {where[2]}x{where[3]} at {where[0]},{where[1]}, "
                      "not 600x401 centred at 340,311")
    title = session.x("xprop", "-id", menu.window["id"], "_NET_WM_NAME")
    if f'"{TITLE}"' not in title:
        raise Failure(f"the window title was {title.strip()!r}, not {TITLE!r}")
    shot = settle(menu)
    wrong = []
    for (x, y), colour, what in PICTURE:
        seen = shot.pixel(*menu.at(x, y))
        if not close_to(seen, colour):
            wrong.append(f"{what} at {x},{y} was {seen}, not {colour}")
    bottom = {shot.pixel(*menu.at(x, 400)) for x in range(WINDOW_SIZE[0])}
    if bottom != {NAVY}:
        wrong.append(f"the bottom row y=400 showed {sorted(bottom)[:4]}, not navy only")
    panel = shot.region(menu.rect(PANEL))
    pixels = [tuple(panel[i:i + 3]) for i in range(0, len(panel), 3)]
    grey_text = sum(1 for r, g, b in pixels if max(r, g, b) - min(r, g, b) <= 8 and r < 230)
    others = sum(1 for p in pixels if p != WHITE and max(p) - min(p) > 8)
    if grey_text < 300:
        wrong.append(f"the panel showed {grey_text} grey text pixels, so no notice")
    if others:
        wrong.append(f"the panel showed {others} coloured pixels, not grey text on white")
    if wrong:
        raise Failure("; ".join(wrong) + f" (screenshot {session.keep(shot, 'window')})")
    finish(menu)


@scenario
def hover_reads(session, binary):
    """Thumbnails load their descriptions; background, panel and close button do not; 1->2->1
    reads file1 twice and file2 once however many motion events."""
    work = make_workdir(session)
    # The reads are counted with strace, under which LeakSanitizer cannot work: leaks are looked
    # for in the other scenarios.
    desktop = session.desktop(trace_opens=True)
    menu = Menu(session, binary, work, desktop)
    notice = menu.panel(settle(menu))
    elsewhere = [("the background", BACKGROUND), ("the band", BAND),
                 ("the panel", PANEL_CENTRE), ("the close button", EXIT_CENTRE)]
    for what, point in elsewhere:
        menu.move(*point)
        require_unchanged(menu, notice, f"moving onto {what}", wait=0.5)

    shown = {}
    for step, row in enumerate((1, 2, 1)):
        before = menu.panel()
        # Many motion events inside the one thumbnail, as a real pointer makes.
        x, y = REST[row]
        moves = []
        for i in range(40):
            moves += ["mousemove", *menu.at(x + i % 20, y + i // 20)]
        session.xdotool(*moves)
        now = menu.wait_panel_change(before, f"moving onto Image{row}")
        if row in shown and now != shown[row]:
            raise Failure(f"after moving back onto Image{row} the panel showed other text than "
                          f"the first time")
        shown[row] = now
        if step == 0:
            if now == notice:
                raise Failure("after moving onto Image1 the panel still showed the notice")
            for what, point in elsewhere:
                menu.move(*point)
                require_unchanged(menu, now, f"moving from Image1 onto {what}", wait=0.5)
    time.sleep(0.5)
    counts = {f"file{n}.diz": desktop.opens(f"file{n}.diz") for n in range(1, 5)}
    if counts != {"file1.diz": 2, "file2.diz": 1, "file3.diz": 0, "file4.diz": 0}:
        raise Failure(f"moving over Image1, Image2, Image1 opened the descriptions {counts}, "
                      "not file1 twice and file2 once")
    finish(menu)


def request_of(entry, work):
    """The scene a player was asked for, as a path below the menu's folder, or a complaint."""
    if os.path.realpath(entry["cwd"]) != os.path.realpath(work):
        return f"ran in {entry['cwd']}, not the menu's folder {work}"
    if len(entry["argv"]) != 1:
        return f"got the arguments {entry['argv']}, not one file"
    return os.path.relpath(os.path.realpath(os.path.join(entry["cwd"], entry["argv"][0])),
                           os.path.realpath(work))


def expect_player(desktop, work, row, started=1, failure=None):
    """Waits until `started` players have been started and checks that the last one was asked
    for row's scene, in the menu's folder."""
    wait_for(lambda: len(desktop.handled()) >= started, 10, failure or
             f"after a click on Image{row} no player was started within 10 s")
    got = request_of(desktop.handled()[-1], work)
    if got != f"data/{MODELS[row]}":
        raise Failure(f"after a click on Image{row} the player {got}, not data/{MODELS[row]}")


@scenario
def click_opens(session, binary):
    """Each thumbnail's click hands its scene to the player once; a double click once; a press
    released elsewhere never."""
    work = make_workdir(session)
    desktop = session.desktop()
    menu = Menu(session, binary, work, desktop)
    for row in THUMBNAILS:
        menu.click(*REST[row])
        expect_player(desktop, work, row, started=row, failure=lambda: (
            f"after a click on Image{row} no player was started within 10 s (the desktop was "
            f"asked: {desktop.requests()}, ended {desktop.open_results()})"))
    time.sleep(1)
    asked = [desktop.request_for(MODELS[row]) for row in THUMBNAILS]
    if desktop.requests() != asked or len(desktop.handled()) != 4:
        raise Failure(f"four clicks made the requests {desktop.requests()}, not {asked}, and "
                      f"started {len(desktop.handled())} players")

    session.xdotool("mousemove", *menu.at(*REST[2]), "click", "--repeat", 2, "--delay", 80, 1)
    wait_for(lambda: len(desktop.handled()) >= 5, 10,
             "after a double click on Image2 no player was started within 10 s")
    time.sleep(1.5)
    if desktop.requests()[4:] != [desktop.request_for("excanim3.wrl")]:
        raise Failure(f"a double click on Image2 made the requests {desktop.requests()[4:]}, "
                      "not one for data/excanim3.wrl")

    drags = [("Image3", REST[3], "the background", BACKGROUND),
             ("Image1", REST[1], "Image4", REST[4]),
             ("the background", BACKGROUND, "Image2", REST[2])]
    for pressed, start, released, end in drags:
        session.xdotool("mousemove", *menu.at(*start), "mousedown", 1,
                        "mousemove", *menu.at(*end), "mouseup", 1)
        time.sleep(1.5)  # a request would have reached the desktop by now
        if len(desktop.requests()) != 5:
            raise Failure(f"a press on {pressed} released on {released} asked to open "
                          f"{desktop.requests()[5:]}")
    finish(menu)


@scenario
def click_does_not_wait(session, binary):
    """While the player started by a click still runs, the menu answers the pointer."""
    work = make_workdir(session)
    desktop = session.desktop(handler_sleep=5)
    menu = Menu(session, binary, work, desktop)
    menu.click(*REST[1])
    wait_for(desktop.handled, 10, "after a click on Image1 no player was started within 10 s")
    before = menu.panel()
    menu.move(*REST[2])
    menu.wait_panel_change(before, "a click on Image1 and, with its player still running, "
                                   "moving onto Image2", timeout=1)
    menu.click(*REST[3])
    wait_for(lambda: len(desktop.handled()) >= 2, 5,
             "while the first player ran, a click on Image3 started no player within 5 s")
    if desktop.handled("end"):
        raise Failure("the first player had already ended, so the menu may have waited for it")
    finish(menu)


def no_handler(session):
    return make_workdir(session), session.desktop(handler=None), True


def no_xdg_open(session):
    return make_workdir(session), session.desktop(xdg_open=False), False


def missing_model(session):
    return make_workdir(session, models=False), session.desktop(), True


def click_changes_nothing(session, binary, name, prepare):
    """A click that the desktop cannot serve changes nothing on screen; the menu runs on."""
    work, desktop, reaches_desktop = prepare(session)
    menu = Menu(session, binary, work, desktop)
    hover(menu, 1)
    before = settle(menu)
    menu.click(*REST[1])
    if reaches_desktop:
        wait_for(desktop.outcomes, 20, "the desktop did not finish the request within 20 s")
        if desktop.requests() != [desktop.request_for("excanim1.wrl")] or desktop.outcomes()[0]:
            raise Failure(f"the desktop was asked {desktop.requests()} and ended "
                          f"{desktop.open_results()}, where one failing request was expected")
        if desktop.handled():
            raise Failure(f"a player ran: {desktop.handled()}")
    after = settle(menu)
    menu.require_alive(f"after a click on Image1 ({name})")
    if after.pixels != before.pixels:
        raise Failure(f"after a click on Image1 ({name}) the screen changed: before "
                      f"{session.keep(before, 'before')}, after {session.keep(after, 'after')}")
    hover(menu, 2)
    finish(menu)


table("click-changes-nothing",
      [("no-handler", no_handler), ("no-xdg-open", no_xdg_open),
       ("missing-model", missing_model)],
      click_changes_nothing)


@scenario
def error_box(session, binary):
    """A missing description: one box, Enter dismisses it, the next move tries again."""
    work = make_workdir(session)
    (work / "data" / "file2.diz").unlink()
    desktop = session.desktop()
    menu = Menu(session, binary, work, desktop)
    notice = menu.panel(settle(menu))
    text = desktop.cannot_open(work, "file2.diz", "missing")
    menu.move(*REST[2])
    expect_box(menu, "moving onto Image2", text)
    if menu.panel() != notice:
        raise Failure("after the failed load of file2.diz the panel no longer showed the notice")
    menu.move(REST[2][0] + 5, REST[2][1] + 1)
    expect_box(menu, "dismissing the box and moving on Image2 again", text)
    shutil.copy(REPO / "data" / "file2.diz", work / "data" / "file2.diz")
    menu.move(REST[2][0] + 10, REST[2][1] + 2)
    menu.wait_panel_change(notice, "file2.diz came back and the pointer moved on Image2")
    expect_no_box(menu, "file2.diz came back and the pointer moved on Image2")
    finish(menu)


@scenario
def exit_button(session, binary):
    """Press on the close button and release elsewhere keeps the menu; a click closes it."""
    work = make_workdir(session)
    menu = Menu(session, binary, work, session.desktop())
    session.xdotool("mousemove", *menu.at(*EXIT_CENTRE), "mousedown", 1,
                    "mousemove", *menu.at(*BACKGROUND), "mouseup", 1)
    time.sleep(1.5)  # time enough to close
    menu.require_alive("after a press on the close button released on the background")
    hover(menu, 3)
    finish(menu)


def scene_title(path):
    match = re.search(r'WorldInfo\s*{[^}]*?title\s+"([^"]*)"', path.read_text(errors="replace"))
    return match.group(1) if match else None


@scenario
def real_player(session, binary):
    """view3dscene as the registered player opens the clicked scene; the menu stays."""
    if shutil.which("view3dscene") is None:
        raise Failure("view3dscene is not installed (tools/install-deps.sh test installs it)")
    work = make_workdir(session)
    desktop = session.desktop(handler="view3dscene")
    menu = Menu(session, binary, work, desktop)
    hover(menu, 4)
    before = settle(menu)
    menu.click(*REST[4])

    def player():
        found = session.x("xdotool", "search", "--onlyvisible", "--class", "view3dscene",
                          check=False).split()
        return found[0] if found else None
    wid = wait_for(player, 60, lambda: "after a click on Image4 no view3dscene window appeared "
                   f"within 60 s (xdg-open asked {desktop.requests()}, ended "
                   f"{desktop.open_results()})")
    pid = int(session.xdotool("getwindowpid", wid).strip())
    try:
        argv = Path(f"/proc/{pid}/cmdline").read_bytes().split(b"\0")[1:-1]
        cwd = os.readlink(f"/proc/{pid}/cwd")
        opened = os.path.relpath(os.path.realpath(os.path.join(cwd, os.fsdecode(argv[-1]))),
                                 os.path.realpath(work)) if argv else None
        if opened != "data/excavator10.wrl":
            raise Failure(f"after a click on Image4 view3dscene was started on {argv} in {cwd}, "
                          "not on data/excavator10.wrl of the menu's folder")
        # Once loaded, the player names its window after the scene's title, or its file.
        title = scene_title(work / "data" / "excavator10.wrl") or "excavator10.wrl"
        wait_for(lambda: title in session.xdotool("getwindowname", wid), 60,
                 lambda: "after a click on Image4 the player's window stayed titled "
                 f"{session.xdotool('getwindowname', wid).strip()!r} for 60 s, never naming "
                 f"the scene {title!r}")
        info = session.x("xwininfo", "-id", wid)
        area = geometry(info)

        def drawn():
            region = session.screenshot().region(area)
            return len({region[i:i + 3] for i in range(0, len(region), 3 * 7)}) >= 20
        wait_for(drawn, 60, "the view3dscene window stayed blank (under 20 colours) for 60 s")
        menu.require_alive("while view3dscene showed the scene")
        where = session.windows()
        if not any(w["id"] == menu.window["id"] and w["geometry"] == menu.window["geometry"]
                   for w in where):
            raise Failure("with view3dscene open the menu window was no longer at 340,311")
    finally:
        os.kill(pid, 9)
    wait_for(lambda: not player(), 10, "the view3dscene window stayed after its process ended")
    after = settle(menu)
    if menu.image(after) != menu.image(before):
        raise Failure("after view3dscene closed the menu looked different: before "
                      f"{session.keep(before, 'before')}, after {session.keep(after, 'after')}")
    finish(menu)


# Bad description files in place of data/file1.diz: how to make one, and the box it must bring
# (None: the panel shows what it can, without a box).
def directory(path):
    path.mkdir()


def fifo(path):
    os.mkfifo(path)


def dev_zero(path):
    path.symlink_to("/dev/zero")


def sparse(path):
    with open(path, "wb") as file:
        file.truncate(1 << 30)


def early_nul(path):
    path.write_bytes(b"\xcd\xe0\xf7\xe0\xeb\xee\r\n\x00" + b"x" * (20 << 20))


def nul_garbage(path):
    path.write_bytes(b"\xcd\xe0\xf7\xe0\xeb\xee\r\n" + b"\x00" + bytes(range(256)) * 64)


def undefined_cp1251(path):
    path.write_bytes(b"\xc1\xe0\xe9\xf2 \x98 \x98\x98\r\n\x98\r\n\xea\xee\xed\xe5\xf6")


# The largest text the panel takes, in bytes.
PANEL_CAPACITY = 16 * 1024 * 1024


def largest_text(size):
    """Cyrillic lines with CR LF breaks, cut to `size` bytes: normalising leaves the size as it
    is, since the cut never leaves a lone CR at the end."""
    line = "Экскаватор роет котлован, грузовик ждёт.\r\n".encode("cp1251")
    text = line * (size // len(line) + 1)
    return text[:size - 1] + b"."


def largest(path):
    path.write_bytes(largest_text(PANEL_CAPACITY))


def over_largest(path):
    path.write_bytes(largest_text(PANEL_CAPACITY + 1))


# A word of letters without ascenders or descenders, so that each row of it is a band of ink
# with blank pixel rows above and below; random, so that any stretch of it differs from others.
LONG_WORD = bytes(random.Random(20261212).choice(b"acemnorsuvwxz") for _ in range(100_000))


def long_word(path):
    path.write_bytes(LONG_WORD)


def ink_bands(region, width):
    """Rows of text in a panel image: (top, bottom, leftmost, rightmost) of each band of pixel
    rows that hold anything but white."""
    bands, top = [], None
    rows = [region[i:i + width * 3] for i in range(0, len(region), width * 3)]
    for y, row in enumerate(rows + [bytes([255]) * width * 3]):
        inked = [x for x in range(width) if row[x * 3:x * 3 + 3] != b"\xff\xff\xff"]
        if inked and top is None:
            top, left, right = y, inked[0], inked[-1]
        elif inked:
            left, right = min(left, inked[0]), max(right, inked[-1])
        elif top is not None:
            bands.append((top, y - 1, left, right))
            top = None
    return bands


def outside_panel(menu, shot):
    """The window's pixels with the panel's rectangle left out."""
    left, top, width, height = PANEL
    window = menu.image(shot)
    stride = WINDOW_SIZE[0] * 3
    rows = [window[y * stride:(y + 1) * stride] for y in range(WINDOW_SIZE[1])]
    return b"".join(row[:left * 3] + row[(left + width) * 3:] if top <= y < top + height else row
                    for y, row in enumerate(rows))


def rows_from_the_word_start(menu, work, notice_shot):
    """The long word is broken at the panel's edge: the rows fill the panel's width and height,
    begin with the word's first letters, and nothing is drawn outside the panel."""
    shot = settle(menu)
    session = menu.session
    panel = menu.panel(shot)
    bands = ink_bands(panel, PANEL[2])
    # Each row may leave less than one letter's width free, shared out on both sides.
    slack = 8
    full = [band for band in bands if band[2] <= slack and band[3] >= PANEL[2] - 1 - slack]
    pitch = bands[1][0] - bands[0][0] if len(bands) > 1 else PANEL[3]
    if (len(bands) < 8 or len(full) != len(bands) or bands[0][0] >= pitch
            or PANEL[3] - 1 - bands[-1][1] >= pitch):
        raise Failure(f"the 100 000-letter word showed the rows {bands} (top, bottom, left, "
                      f"right) in the {PANEL[2]}x{PANEL[3]} panel, not full rows from top to "
                      f"bottom (screenshot {session.keep(shot, 'long-word')})")
    if outside_panel(menu, shot) != outside_panel(menu, notice_shot):
        raise Failure("the 100 000-letter word changed the window outside the panel: before "
                      f"{session.keep(notice_shot, 'notice')}, after "
                      f"{session.keep(shot, 'long-word')}")
    # The same word cut to its first 2 000 letters, more than the panel shows, must look alike
    # (shown after another description, so that it is seen to be loaded).
    (work / "data" / "file3.diz").write_bytes(LONG_WORD[:2000])
    hover(menu, 2)
    menu.move(*REST[3])
    wait_for(lambda: menu.panel() == panel, 5,
             lambda: "the 100 000-letter word and its first 2 000 letters showed different rows, "
                     "so the panel did not show the word from its start: "
                     f"{session.keep(shot, 'long-word')}, "
                     f"{session.keep(session.screenshot(), 'first-letters')}")


def reloads_promptly(menu, work, notice_shot):
    """With the largest text shown, the menu answers the next moves: another thumbnail, and
    the largest text read again."""
    largest_panel = menu.panel()
    hover(menu, 2)
    menu.move(*REST[1])
    wait_for(lambda: menu.panel() == largest_panel, 10,
             "moving back onto Image1 did not show the 16 MiB description again within 10 s")


BAD_DESCRIPTIONS = [
    ("directory", directory, "directory", None),
    ("fifo", fifo, "not regular", None),
    ("dev-zero", dev_zero, "not regular", None),
    ("sparse-1gib", sparse, None, None),  # NULs only: an empty text
    ("early-nul-20mib", early_nul, None, None),
    ("nul-garbage", nul_garbage, None, None),
    ("cp1251-undefined", undefined_cp1251, None, None),
    ("long-word", long_word, None, rows_from_the_word_start),
    ("largest", largest, None, reloads_promptly),
    ("largest-plus-one", over_largest, "capacity", None),
]


def bad_description(session, binary, name, make, reason, check):
    """A bad file in place of data/file1.diz: the box it brings, or what the panel shows (and
    `check` looks at); then the menu goes on loading and opening."""
    work = make_workdir(session)
    path = work / "data" / "file1.diz"
    path.unlink()
    make(path)
    desktop = session.desktop()
    menu = Menu(session, binary, work, desktop)
    notice_shot = settle(menu)
    notice = menu.panel(notice_shot)
    if reason is None:
        menu.move(*REST[1])
        # Generous: a 16 MiB file is read whole, and the machine may be busy.
        menu.wait_panel_change(notice, f"moving onto Image1 ({name} description)", timeout=10)
        expect_no_box(menu, f"moving onto Image1 ({name} description)")
        if check:
            check(menu, work, notice_shot)
    else:
        text = ("Text exceeds memo capacity." if reason == "capacity"
                else desktop.cannot_open(work, "file1.diz", reason))
        menu.move(*REST[1])
        expect_box(menu, f"moving onto Image1 ({name} description)", text)
        require_unchanged(menu, notice, f"the error box for the {name} description", wait=0.2)
    hover(menu, 2)
    menu.click(*REST[2])
    wait_for(desktop.handled, 10, "after a click on Image2 no player was started within 10 s")
    finish(menu)


table("bad-description", BAD_DESCRIPTIONS, bad_description)


@scenario
def bad_folder_markup(session, binary):
    """A folder name that reads like markup is shown in the error box exactly as it is."""
    # Nested folders, as a '/' cannot be part of one name.
    work = make_workdir(session, name="<b>bold</b>/<title>")
    (work / "data" / "file1.diz").unlink()
    desktop = session.desktop()
    menu = Menu(session, binary, work, desktop)
    menu.move(*REST[1])
    expect_box(menu, "moving onto Image1 with the menu in a folder named like markup",
               desktop.cannot_open(work, "file1.diz", "missing"))
    hover(menu, 2)
    menu.click(*REST[2])
    expect_player(desktop, work, 2)
    finish(menu)


@scenario
def bad_folder_deleted(session, binary):
    """The folder the menu was started in is deleted while it runs: the box names the full path
    that was tried, and the menu goes on answering."""
    work = make_workdir(session)
    desktop = session.desktop()
    menu = Menu(session, binary, work, desktop)
    hover(menu, 1)
    shown = menu.panel(settle(menu))
    expected = desktop.cannot_open(work, "file2.diz", "missing")
    shutil.rmtree(work)
    menu.move(*REST[2])
    expect_box(menu, "moving onto Image2 after the menu's folder was deleted", expected)
    if menu.panel() != shown:
        raise Failure("after the failed load of file2.diz the panel no longer showed file1.diz")
    # The box that the next move brings takes the click; a click where the pointer rests then
    # reaches the thumbnail (the box's text is not selected, which would move the pointer).
    menu.move(*REST[3])
    expect_box(menu, "moving onto Image3 after the menu's folder was deleted")
    settle(menu)
    session.xdotool("click", 1)
    wait_for(desktop.open_results, 20,
             lambda: f"xdg-open did not finish within 20 s (asked {desktop.requests()})")
    if desktop.requests() != ["data/excanim4.wrl"]:
        raise Failure(f"after the menu's folder was deleted a click on Image3 asked to open "
                      f"{desktop.requests()}, not data/excanim4.wrl once")
    finish(menu)


@scenario
def no_data_folder(session, binary):
    """Started where there is no data/ at all: error boxes, no player, the menu runs on."""
    work = session.root / "empty"
    work.mkdir()
    desktop = session.desktop()
    menu = Menu(session, binary, work, desktop)
    notice = menu.panel(settle(menu))
    menu.move(*REST[1])
    expect_box(menu, "moving onto Image1 without data/",
               desktop.cannot_open(work, "file1.diz", "no folder"))
    # Moving onto a thumbnail tries its description again, and the box that brings takes the
    # click; a click where the pointer already rests reaches the thumbnail.
    menu.move(*REST[3])
    expect_box(menu, "moving onto Image3 without data/")
    before = settle(menu)
    session.xdotool("click", 1)
    wait_for(desktop.outcomes, 20,
             lambda: f"the desktop did not finish within 20 s (asked {desktop.requests()})")
    if desktop.requests() != [desktop.request_for("excanim4.wrl")] or desktop.handled():
        raise Failure(f"without data/ a click on Image3 asked to open {desktop.requests()} and "
                      f"started the players {desktop.handled()}")
    if desktop.click_moves:
        # Windows may take the control's letting go of the pointer for a move over Image3,
        # which tries file3.diz once more.
        time.sleep(1)
        if menu.boxes():
            expect_box(menu, "the click on Image3 without data/ let go of the pointer",
                       desktop.cannot_open(work, "file3.diz", "no folder"))
    after = settle(menu)
    if after.pixels != before.pixels or menu.panel(after) != notice:
        raise Failure("without data/ a click on Image3 changed the screen: before "
                      f"{session.keep(before, 'before')}, after {session.keep(after, 'after')}")
    finish(menu)


@scenario
def read_only_folder(session, binary):
    """Started from a folder of mode 0555: descriptions load and clicks ask for scenes."""
    work = make_workdir(session)
    for folder in (work / "data", work):
        folder.chmod(0o555)
    desktop = session.desktop()
    menu = Menu(session, binary, work, desktop)
    for row in THUMBNAILS:
        hover(menu, row)
    menu.click(*REST[3])
    expect_player(desktop, work, 3)
    finish(menu)
    work.chmod(0o755)


@scenario
def storm(session, binary):
    """10 000 random moves and clicks over the window: no crash, one request per thumbnail
    click, none for clicks elsewhere."""
    work = make_workdir(session)
    desktop = session.desktop()
    menu = Menu(session, binary, work, desktop)
    seed = int(os.environ.get("E2E_SEED", "20261212"))
    rng = random.Random(seed)
    width, height = WINDOW_SIZE
    exit_zone = (EXIT[0] - 4, EXIT[1] - 4, EXIT[2] + 8, EXIT[3] + 8)

    def anywhere():
        return rng.randrange(width), rng.randrange(height)

    def click_spot(previous):
        # Off the close button, off thumbnail edges, and far from the last press, so that no
        # two clicks make a double click.
        while True:
            x, y = anywhere()
            if inside(exit_zone, x, y):
                continue
            if thumbnail_at(x, y) != thumbnail_at(x, y, margin=3):
                continue
            if previous and abs(x - previous[0]) + abs(y - previous[1]) < 40:
                continue
            return x, y

    actions, expected, clicks, drags, last_press = [], 0, 0, 0, None
    for _ in range(10_000):
        kind = rng.random()
        if kind < 0.03:
            x, y = click_spot(last_press)
            last_press = (x, y)
            actions.append(["mousemove", *menu.at(x, y), "click", 1])
            clicks += 1
            expected += thumbnail_at(x, y) is not None
        elif kind < 0.035:
            x, y = click_spot(last_press)
            tx, ty = click_spot((x, y))
            last_press = (x, y)
            actions.append(["mousemove", *menu.at(x, y), "mousedown", 1,
                            "mousemove", *menu.at(tx, ty), "mouseup", 1])
            drags += 1
            same = thumbnail_at(x, y) is not None and thumbnail_at(x, y) == thumbnail_at(tx, ty)
            expected += same
        else:
            actions.append(["mousemove", *menu.at(*anywhere())])
    for start in range(0, len(actions), 400):
        session.xdotool(*[word for action in actions[start:start + 400] for word in action])
        menu.require_alive(f"after {start + 400} storm actions")
    # Every request is answered by the desktop: a player started, or its own failure to start
    # one (Wine's process start fails now and then under this load: not the menu's doing).
    wait_for(lambda: len(desktop.outcomes()) >= expected, 90,
             lambda: f"the storm completed {expected} clicks on thumbnails, but the desktop "
                     f"answered only {len(desktop.outcomes())} requests within 90 s")
    time.sleep(2)
    requests, handled = desktop.requests(), desktop.handled()
    started = sum(desktop.outcomes())
    if len(requests) != expected or len(handled) != started:
        raise Failure(f"the storm sent {clicks} clicks and {drags} drags, {expected} of them "
                      f"pressed and released in one thumbnail, and the desktop was asked "
                      f"{len(requests)} times, started {started} players and players ran "
                      f"{len(handled)} times (seed {seed})")
    if started < expected - 1:
        raise Failure(f"the desktop failed to start {expected - started} of {expected} players "
                      f"(seed {seed})")
    if menu.boxes():
        raise Failure("after the storm an error box was open")
    finish(menu)
    failed = (f", {expected - started} player not started by the desktop"
              if started < expected else "")
    return (f"{len(actions) - clicks - drags} moves, {clicks} clicks, {drags} drags; "
            f"{expected} requests, one per press and release inside one thumbnail{failed}")


def held_open(session, binary, mode, loads):
    """data/file1.diz held open by another program: one that shares it with nobody, or writes
    to it, makes each try fail with the system's sharing-violation text until it lets go; one
    that only reads it stands in nobody's way."""
    work = make_workdir(session)
    desktop = session.desktop()
    holder = desktop.hold(work / "data" / "file1.diz", mode)
    menu = Menu(session, binary, work, desktop)
    notice = menu.panel(settle(menu))
    what = f"moving onto Image1 with file1.diz held open ({mode})"
    menu.move(*REST[1])
    if loads:
        menu.wait_panel_change(notice, what)
        expect_no_box(menu, what)
        holder.release()
    else:
        expect_box(menu, what, desktop.cannot_open(work, "file1.diz", "sharing"))
        require_unchanged(menu, notice, f"the error box for file1.diz held open ({mode})",
                          wait=0.2)
        menu.move(REST[1][0] + 5, REST[1][1] + 1)
        expect_box(menu, f"{what}, again")
        holder.release()
        menu.move(REST[1][0] + 10, REST[1][1] + 2)
        after = "the holder let go of file1.diz and the pointer moved on Image1"
        menu.wait_panel_change(notice, after)
        expect_no_box(menu, after)
    hover(menu, 2)
    finish(menu)


HELD_OPEN = [("alone", False), ("writing", False), ("reading", True)]
table("held-open", HELD_OPEN, held_open)


def running(binary, prefix):
    """Whether a Wine process of this prefix runs the program."""
    for entry in Path("/proc").iterdir():
        try:
            command = (entry / "cmdline").read_bytes()
            environment = (entry / "environ").read_bytes()
        except OSError:
            continue
        if (os.fsencode(windows_path(binary)) in command and
                os.fsencode(f"WINEPREFIX={prefix}") in environment.split(b"\0")):
            return True
    return False


def show_state(session, binary, state, switch):
    """Started maximised, the menu fills the screen: its pictures keep their places, the rest
    shows the window colour, and it answers the pointer. Started minimised, nothing of it shows,
    though it runs. Both on Wine's own desktop, since without a window manager Wine leaves a
    window's state to nobody."""
    work = make_workdir(session)
    desktop = session.desktop()
    env = {**session.env, **desktop.env}
    output = open(session.root / MENU_LOG, "ab")
    process = subprocess.Popen(
        [desktop.wine.loader, "explorer", f"/desktop=e2e,{SCREEN[0]}x{SCREEN[1]}", "start.exe",
         switch, windows_path(binary)], cwd=work, env=env, stdout=output,
        stderr=subprocess.STDOUT, start_new_session=True)
    session.processes.append(process)
    wait_for(lambda: running(binary, desktop.prefix), 30,
             f"the menu was not running 30 s after it was started {state}")

    def shows_menu_at(origin, shot):
        return all(close_to(shot.pixel(origin[0] + x, origin[1] + y), colour)
                   for (x, y), colour, _ in PICTURE)
    centred = ((SCREEN[0] - WINDOW_SIZE[0]) // 2, (SCREEN[1] - WINDOW_SIZE[1]) // 2)
    if state == "minimised":
        time.sleep(3)  # time enough to show itself, were it going to
        shot = session.screenshot()
        if shows_menu_at((0, 0), shot) or shows_menu_at(centred, shot):
            raise Failure(f"started minimised, the menu showed its window "
                          f"(screenshot {session.keep(shot, 'minimised')})")
        if not running(binary, desktop.prefix):
            raise Failure("started minimised, the menu ended")
        return None

    def maximised():
        shot = session.screenshot()
        return shot if shows_menu_at((0, 0), shot) else None
    shot = wait_for(maximised, 30, lambda: "started maximised, the menu did not show its "
                    f"pictures at the screen's top-left corner within 30 s (screenshot "
                    f"{session.keep(session.screenshot(), 'maximised')})")
    # Everything right of and below the pictures is the window colour.
    outside = [(x, y) for x in range(0, SCREEN[0], 97) for y in range(0, SCREEN[1], 89)
               if x >= WINDOW_SIZE[0] or y >= WINDOW_SIZE[1] - 1]
    wrong = [(x, y) for x, y in outside if shot.pixel(x, y) != NAVY]
    if wrong:
        raise Failure(f"started maximised, the screen outside the pictures was not navy at "
                      f"{wrong[:5]} (screenshot {session.keep(shot, 'maximised')})")
    # It answers the pointer where its thumbnails are: the panel leaves the notice.
    before = shot.region(PANEL)
    session.xdotool("mousemove", *REST[1])
    wait_for(lambda: session.screenshot().region(PANEL) != before, 5,
             "started maximised, moving onto Image1 did not change the panel")
    session.xdotool("mousemove", *EXIT_CENTRE, "click", 1)
    wait_for(lambda: not running(binary, desktop.prefix), 30,
             "started maximised, the menu was still running 30 s after its close button was "
             "clicked")
    return None


SHOW_STATES = [("maximised", "/max"), ("minimised", "/min")]
table("show-state", SHOW_STATES, show_state)


# ---------------------------------------------------------------------------------------------
# Which scenarios run on which platform

# Scenarios of the Linux build that have no counterpart on Windows, and why.
LINUX_ONLY = {
    "click-changes-nothing-no-xdg-open": "xdg-open is the Linux desktop's opener",
    "real-player": "view3dscene is a Linux desktop's player; the Windows prefix has the recorder",
    "bad-description-fifo": "Windows file systems hold no FIFOs",
    "bad-description-dev-zero": "Windows has no /dev/zero",
    "bad-folder-markup": "a Windows file name cannot hold < or >",
    "bad-folder-deleted": "Windows does not let a running program's current folder be deleted",
}
# Files held open without sharing: Linux does not lock files against each other. The show
# state a program is started with has no X11 counterpart.
WINDOWS_ONLY = ({f"held-open-{mode}" for mode, _ in HELD_OPEN} |
                {f"show-state-{state}" for state, _ in SHOW_STATES})


def applies(name, windows):
    return name not in (LINUX_ONLY if windows else WINDOWS_ONLY)


# ---------------------------------------------------------------------------------------------

def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("names", nargs="*", help="scenarios to run, by exact name")
    parser.add_argument("-k", dest="pattern", help="run the scenarios whose name contains this")
    parser.add_argument("--list", action="store_true", help="list the scenarios and stop")
    parser.add_argument("--binary", help="the program (default: that of build/ or, with "
                        "--windows, build-windows/)")
    parser.add_argument("--keep", action="store_true", help="keep the temporary folders")
    windows = parser.add_argument_group("the Windows build under Wine")
    windows.add_argument("--windows", action="store_true",
                         help="run the scenarios that apply to the Windows build")
    windows.add_argument("--wine-loader", default="/usr/lib/wine/wine64")
    windows.add_argument("--wine-prefix", default=str(REPO / "build-windows" / "tests" / "windows"
                                                      / "wineprefix"),
                         help="the prefix that the test run made (CTest test wine_prefix)")
    windows.add_argument("--helpers", default=str(REPO / "build-windows" / "tests" / "windows"),
                         help="the folder of recorder.exe, holder.exe, box-reader.exe and "
                              "system-text.exe")
    args = parser.parse_args()

    names = [name for name in SCENARIOS if applies(name, args.windows)]
    if args.list:
        for name in names:
            print(name)
        return 0
    unknown = [name for name in args.names if name not in names]
    if unknown:
        parser.error("no such scenario here: " + ", ".join(unknown))
    chosen = [name for name in names
              if (not args.names or name in args.names)
              and (not args.pattern or args.pattern in name)]
    if not chosen:
        parser.error("no scenario selected")
    default_binary = (REPO / "build-windows" / "ui" / "win32" / "modelmenu.exe" if args.windows
                      else REPO / "build" / "ui" / "qt" / "modelmenu")
    binary = Path(args.binary or default_binary).resolve()
    if not binary.is_file() or (not args.windows and not os.access(binary, os.X_OK)):
        print(f"FAIL: no program at {binary}; build it first", file=sys.stderr)
        return 1
    try:
        wine = Wine(args.wine_loader, args.wine_prefix, args.helpers) if args.windows else None
    except Failure as failure:
        print(f"FAIL: {failure}", file=sys.stderr)
        return 1

    failed = []
    for name in chosen:
        started = time.monotonic()
        session = None
        try:
            session = Session(name, wine)
            note = SCENARIOS[name](session, binary)
        except Failure as failure:
            failed.append(name)
            where = f" (logs in {session.root})" if session else ""
            print(f"FAIL {name}: {failure}{where}", flush=True)
        except Exception:
            failed.append(name)
            where = f" (logs in {session.root})" if session else ""
            print(f"FAIL {name}: the run broke off{where}:\n{traceback.format_exc()}", flush=True)
        else:
            print(f"ok   {name} ({time.monotonic() - started:.1f} s)"
                  + (f": {note}" if note else ""), flush=True)
        finally:
            if session:
                session.close()
                if not args.keep and name not in failed:
                    subprocess.run(["chmod", "-R", "u+w", str(session.root)], check=False)
                    shutil.rmtree(session.root, ignore_errors=True)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
