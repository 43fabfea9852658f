"""End-to-end scenarios for the menu: the real program on its own X display, real pointer
and key events, screenshots, and an isolated desktop that records what the menu asks it to open.
Run by pytest (see conftest.py), one CTest test per case:

    python3 -m pytest tests/e2e/run.py --list-cases --collect-only -q
    python3 -m pytest tests/e2e/run.py -k hover
    python3 -m pytest tests/e2e/run.py --binary build-asan-test/ui/qt/modelmenu --case storm
    python3 -m pytest tests/e2e/run.py --windows \
        --binary build-windows-test/ui/win32/modelmenu.exe \
        --wine-prefix build-windows-test/tests/win32/wineprefix \
        --helpers build-windows-test/tests/win32 --case hover-reads

The Windows build runs under Wine, each case in a copy of a prefix that the test run makes
once (the CTest test wine_prefix); the cases marked linux_only have no counterpart on Windows
and are left out there, those marked windows_only are only there.
"""

import json
import os
import random
import re
import select
import shutil
import subprocess
import time
from pathlib import Path

import pytest

from e2e import (BACKGROUND, BAND, DESCRIPTIONS, EXIT, EXIT_CENTRE, HINT_PAUSE, HINT_SHOWN,
                 HINTS, MENU_LOG, MODELS, NOTICE, NOTICE_ROWS, PANEL, PANEL_CENTRE,
                 PANEL_TEXT_COLOUR, REPO, REST, SCREEN, THUMBNAILS, TITLE, WINDOW_SIZE, Failure,
                 Menu, expect_box, expect_no_box, expect_player, expect_requests, finish,
                 geometry, hover, ink_bands, inside, make_workdir, require_unchanged, settle,
                 thumbnail_at, wait_for, windows_path)
from xclient import XClient

FIELD, BAND_COLOUR, WHITE, NAVY = (32, 68, 147), (255, 255, 204), (255, 255, 255), (0, 0, 128)
linux_only, windows_only = pytest.mark.linux_only, pytest.mark.windows_only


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


def test_window(session, binary):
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


def test_hover_reads(session, binary):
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
        require_unchanged(menu, notice, f"moving onto {what}")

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
                require_unchanged(menu, now, f"moving from Image1 onto {what}")
    # Each read that the moves made is done by now, and the log has it.
    menu.sync()
    counts = {f"file{n}.diz": desktop.opens(f"file{n}.diz") for n in range(1, 5)}
    if counts != {"file1.diz": 2, "file2.diz": 1, "file3.diz": 0, "file4.diz": 0}:
        raise Failure(f"moving over Image1, Image2, Image1 opened the descriptions {counts}, "
                      "not file1 twice and file2 once")
    finish(menu)


def test_click_opens(session, binary):
    """Each thumbnail's click hands its scene to the player once; a double click once; a press
    released elsewhere never."""
    work = make_workdir(session)
    desktop = session.desktop()
    menu = Menu(session, binary, work, desktop)
    for row in THUMBNAILS:
        menu.click(*REST[row])
        expect_player(desktop, work, row, started=row, failure=lambda: (
            f"after a click on Image{row} no player was started within 20 s (the desktop was "
            f"asked: {desktop.requests()}, ended {desktop.open_results()})"))
    session.xdotool("mousemove", *menu.at(*REST[2]), "click", "--repeat", 2, "--delay", 80, 1)
    wait_for(lambda: len(desktop.handled()) >= 5, 20,
             "after a double click on Image2 no player was started within 20 s")
    drags = [("Image3", REST[3], "the background", BACKGROUND),
             ("Image1", REST[1], "Image4", REST[4]),
             ("the background", BACKGROUND, "Image2", REST[2])]
    for pressed, start, released, end in drags:
        session.xdotool("mousemove", *menu.at(*start), "mousedown", 1,
                        "mousemove", *menu.at(*end), "mouseup", 1)
    # The menu handles the pointer's events in order: a last click's request comes after any
    # that the clicks, the double click or the presses made.
    menu.click(*REST[4])
    presses = "; ".join(f"{pressed} to {released}" for pressed, _, released, _ in drags)
    asked = [desktop.request_for(MODELS[row]) for row in THUMBNAILS]
    expect_requests(desktop, asked + [desktop.request_for(MODELS[2]),
                                      desktop.request_for(MODELS[4])],
                    f"four clicks, a double click on Image2, presses released elsewhere "
                    f"({presses}) and a last click on Image4")
    finish(menu)


def test_click_does_not_wait(session, binary):
    """While the player started by a click still runs, the menu answers the pointer."""
    work = make_workdir(session)
    desktop = session.desktop(handler_sleep=30)  # a player that outlasts the case
    menu = Menu(session, binary, work, desktop)
    menu.click(*REST[1])
    wait_for(desktop.handled, 10, "after a click on Image1 no player was started within 10 s")
    before = menu.panel()
    menu.move(*REST[2])
    menu.wait_panel_change(before, "a click on Image1 and, with its player still running, "
                                   "moving onto Image2")
    menu.click(*REST[3])
    wait_for(lambda: len(desktop.handled()) >= 2, 10,
             "while the first player ran, a click on Image3 started no player within 10 s")
    if desktop.handled("end"):
        raise Failure("the first player had already ended, so the menu may have waited for it")
    finish(menu)


def no_handler(session):
    return make_workdir(session), session.desktop(handler=None), True


def no_xdg_open(session):
    return make_workdir(session), session.desktop(xdg_open=False), False


def missing_model(session):
    return make_workdir(session, models=False), session.desktop(), True


@pytest.mark.parametrize("prepare", [
    pytest.param(no_handler, id="no-handler"),
    pytest.param(no_xdg_open, id="no-xdg-open",
                 marks=linux_only("xdg-open is the Linux desktop's opener")),
    pytest.param(missing_model, id="missing-model")])
def test_click_changes_nothing(session, binary, prepare):
    """A click that the desktop cannot serve changes nothing on screen; the menu runs on."""
    name = prepare.__name__.replace("_", " ")
    work, desktop, reaches_desktop = prepare(session)
    menu = Menu(session, binary, work, desktop)
    hover(menu, 1)
    # The screen is looked at with the pointer on the background, where no tooltip comes.
    menu.move(*BACKGROUND)
    before = settle(menu)
    menu.click(*REST[1])
    if reaches_desktop:
        wait_for(desktop.outcomes, 20, "the desktop did not finish the request within 20 s")
        if desktop.requests() != [desktop.request_for("excanim1.wrl")] or desktop.outcomes()[0]:
            raise Failure(f"the desktop was asked {desktop.requests()} and ended "
                          f"{desktop.open_results()}, where one failing request was expected")
        if desktop.handled():
            raise Failure(f"a player ran: {desktop.handled()}")
    menu.move(*BACKGROUND)
    after = settle(menu)
    menu.require_alive(f"after a click on Image1 ({name})")
    if after.pixels != before.pixels:
        raise Failure(f"after a click on Image1 ({name}) the screen changed: before "
                      f"{session.keep(before, 'before')}, after {session.keep(after, 'after')}")
    hover(menu, 2)
    finish(menu)


def test_error_box(session, binary):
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


def test_exit_button(session, binary):
    """Press on the close button and release elsewhere keeps the menu; a click closes it."""
    work = make_workdir(session)
    menu = Menu(session, binary, work, session.desktop())
    notice = menu.panel()
    session.xdotool("mousemove", *menu.at(*EXIT_CENTRE), "mousedown", 1,
                    "mousemove", *menu.at(*BACKGROUND), "mouseup", 1)
    # Events are handled in order: a menu that answers the next move did not close on the
    # release.
    what = "a press on the close button released on the background"
    menu.move(*REST[3])
    menu.wait_panel_change(notice, f"{what} and moving onto Image3")
    menu.require_alive(f"after {what}")
    finish(menu)


# ---------------------------------------------------------------------------------------------
# Each control as the user meets it: where the pointer turns into the hand, the tooltip, the
# notice, the description each thumbnail reads; and the window closed by the window system.

# The controls that show the hand and a tooltip, with their window-relative rectangles.
POINTED = {"Exit": EXIT, **{f"Image{row}": rect for row, rect in THUMBNAILS.items()}}


def edge_points(rect):
    """Pairs of a point just outside the rectangle and the point within it next to it, at each
    of its four corners and sides."""
    left, top, width, height = rect
    right, bottom = left + width - 1, top + height - 1
    return [((left - 1, top), (left, top)), ((left, top - 1), (left, top)),
            ((right + 1, top), (right, top)), ((right, top - 1), (right, top)),
            ((left - 1, bottom), (left, bottom)), ((left, bottom + 1), (left, bottom)),
            ((right + 1, bottom), (right, bottom)), ((right, bottom + 1), (right, bottom))]


def test_pointer_shapes(session, binary):
    """The desktop's arrow over the background and the panel, its hand over the close button
    and each thumbnail, up to the last pixel of each and not one pixel beyond."""
    work = make_workdir(session)
    menu = Menu(session, binary, work, session.desktop())
    settle(menu)
    with XClient(session.display) as x:
        desktop = x.desktop_shapes((4, 4))
        arrow, hand = desktop["arrow"], desktop["hand"]

        def shows(point, expected):
            """Whether the pointer takes the expected shape at the point. The window sets it
            when it hears of the move, so it is given a moment; each check expects another
            shape than the one before, so that a pointer left as it was never passes."""
            menu.move(*point)
            try:
                wait_for(lambda: x.pointer_shape() == expected, 2, "")
            except Failure:
                return False
            return True

        wrong = []
        for what, point, expected in [("the background", BACKGROUND, arrow),
                                      ("Image1", REST[1], hand),
                                      ("the panel", PANEL_CENTRE, arrow)]:
            if not shows(point, expected):
                wrong.append(f"over {what} not the {'hand' if expected == hand else 'arrow'}")
        for name, rect in POINTED.items():
            for outside, within in edge_points(rect):
                if not shows(outside, arrow):
                    wrong.append(f"{name}: at {outside}, just outside, not the arrow")
                if not shows(within, hand):
                    wrong.append(f"{name}: at {within}, its edge, not the hand")
        if wrong:
            raise Failure(f"the pointer's shape was wrong (the desktop's arrow is {arrow}, its "
                          f"hand {hand}): " + "; ".join(wrong))
    finish(menu)
    print(f"arrow {arrow}, hand {hand}")


def change(probe, want, timeout, failure, since=None):
    """Polls probe() until its answer's truth is `want`; returns the answer and when the change
    happened at the earliest and at the latest: after the last poll that did not see it began
    (or `since`), before the poll that saw it ended."""
    since = time.monotonic() if since is None else since
    deadline = time.monotonic() + timeout
    while True:
        start = time.monotonic()
        value = probe()
        end = time.monotonic()
        if bool(value) == want:
            return value, since, end
        if end > deadline:
            raise Failure(failure)
        since = start
        time.sleep(0.02)


def test_tooltips(session, binary):
    """Each control's tooltip shows after the pointer has rested on it for half a second and
    hides two and a half seconds later; the texts are the controls' own (read back under Wine;
    on Linux, where no program can read them, thumbnails 2 and 4 must show the same picture)."""
    work = make_workdir(session)
    menu = Menu(session, binary, work, session.desktop())
    settle(menu)
    pictures, wrong, timings = {}, [], []
    slack = 0.3  # for the display's and the toolkit's own delays
    # A control whose tooltip never held still for two looks (on a starved machine a look can
    # take most of the time it shows) is shown again after the others, up to three times.
    showings = {name: 0 for name in POINTED}
    queue = list(POINTED.items())
    while queue:
        name, rect = queue.pop(0)
        showings[name] += 1
        # A tooltip hidden a moment ago makes the next one show at once: the pointer rests on
        # the background first until that has passed (part of the input, as a user's pause).
        menu.move(*BACKGROUND)
        wait_for(lambda: not menu.tooltips(), 5, "a tooltip stayed over the background")
        time.sleep(HINT_SHOWN)
        watch = menu.desktop.watch_tip()
        menu.move(rect[0] + 4, rect[1] + 4)
        moved = time.monotonic()
        tips, shown_after, shown_by = change(
            menu.tooltips, True, HINT_PAUSE + 3,
            f"resting on {name}, no tooltip showed within {HINT_PAUSE + 3} s")
        if not shown_after - moved <= HINT_PAUSE + slack or shown_by - moved < HINT_PAUSE - 0.1:
            wrong.append(f"{name}'s tooltip showed between {shown_after - moved:.2f} and "
                         f"{shown_by - moved:.2f} s after the pointer came to rest, not at "
                         f"{HINT_PAUSE} s")
        seen = time.monotonic()
        menu.sync()  # the tooltip drawn
        # Drawn for good once two looks agree (under load a look can catch it half painted).
        looks = [session.screenshot().region(tips[0]["geometry"])]
        while len(looks) < 2 or looks[-1] != looks[-2]:
            looks.append(session.screenshot().region(tips[0]["geometry"]))
            if time.monotonic() - seen > HINT_SHOWN - slack:
                break
        if len(looks) >= 2 and looks[-1] == looks[-2]:
            pictures[name] = looks[-1]
        elif showings[name] < 3:
            queue.append((name, rect))
        else:
            wrong.append(f"{name}'s tooltip never looked the same twice in three showings")
        text = watch.text() if watch else HINTS[name]
        if text != HINTS[name]:
            wrong.append(f"{name}'s tooltip said {text!r}, not {HINTS[name]!r}")
        _, hidden_after, hidden_by = change(
            menu.tooltips, False, HINT_SHOWN + 3,
            f"{name}'s tooltip stayed up more than {HINT_SHOWN + 3} s", since=seen)
        shortest, longest = hidden_after - shown_by, hidden_by - shown_after
        if shortest > HINT_SHOWN + slack or longest < HINT_SHOWN - slack:
            wrong.append(f"{name}'s tooltip hid between {shortest:.2f} and {longest:.2f} s "
                         f"after it showed, not at {HINT_SHOWN} s")
        menu.require_alive(f"after {name}'s tooltip")
        timings.append(f"{name} {shown_after - moved:.1f}-{shown_by - moved:.1f}/"
                       f"{shortest:.1f}-{longest:.1f}")
    if len(pictures) == len(POINTED):
        if pictures["Image2"] != pictures["Image4"]:
            wrong.append("the tooltips of Image2 and Image4, which say the same, looked different")
        others = [pictures[name] for name in ("Exit", "Image1", "Image2", "Image3")]
        if len(set(others)) != len(others):
            wrong.append("tooltips that say different things looked alike")
    if wrong:
        raise Failure("; ".join(wrong))
    finish(menu)
    print("shown after / hidden after (s): " + ", ".join(timings))


def notice_file():
    """The notice as a description file: Windows-1251, CR LF between lines."""
    return "\r\n".join(NOTICE).encode("cp1251")


def panel_corners():
    """Each corner pixel of the panel, with its two neighbours outside the panel: the panel fits
    the white square so closely that those show the square's outline, in the field's colour."""
    left, top, width, height = PANEL
    right, bottom = left + width - 1, top + height - 1
    return [((x, y), [(x + dx, y), (x, y + dy)])
            for x, dx in ((left, -1), (right, 1)) for y, dy in ((top, -1), (bottom, 1))]


def test_panel(session, binary):
    """The panel stands in its place to the pixel, and at start shows the notice: in grey on
    white, and exactly as it shows a description that holds the notice's text."""
    work = make_workdir(session)
    (work / "data" / DESCRIPTIONS[1]).write_bytes(notice_file())
    menu = Menu(session, binary, work, session.desktop())
    shot = settle(menu)
    misplaced = [f"{point} was {shot.pixel(*menu.at(*point))}, not {colour}"
                 for corner, outside in panel_corners()
                 for point, colour in [(corner, WHITE)] + [(o, FIELD) for o in outside]
                 if shot.pixel(*menu.at(*point)) != colour]
    if misplaced:
        raise Failure("the panel was not in its place: " + "; ".join(misplaced) +
                      f" (screenshot {session.keep(shot, 'panel')})")
    at_start = menu.panel(shot)
    pixels = {tuple(at_start[i:i + 3]) for i in range(0, len(at_start), 3)}
    darkest = min(pixels, key=sum)
    if darkest != PANEL_TEXT_COLOUR:
        raise Failure(f"the notice's darkest pixel was {darkest}, not the text colour "
                      f"{PANEL_TEXT_COLOUR} (screenshot {session.keep(shot, 'notice')})")
    hover(menu, 2)
    menu.move(*REST[1])
    wait_for(lambda: menu.panel() == at_start, 5,
             lambda: "the panel at start and the panel showing a description that holds the "
                     f"notice's text differed: {session.keep(shot, 'at-start')}, "
                     f"{session.keep(session.screenshot(), 'notice-file')}")
    finish(menu)


def test_description_paths(session, binary):
    """Each thumbnail reads its own description: with all of them missing, each brings the box
    that names its file."""
    work = make_workdir(session, descriptions=False)
    desktop = session.desktop()
    menu = Menu(session, binary, work, desktop)
    for row, name in DESCRIPTIONS.items():
        menu.move(*REST[row])
        expect_box(menu, f"moving onto Image{row} without descriptions",
                   desktop.cannot_open(work, name, "missing"))
        menu.move(*BACKGROUND)
    finish(menu)


def wm_delete_window(session, menu):
    session.xclient.request_close(int(menu.window["id"]))


def alt_f4(session, menu):
    # Windows' own key for closing the active window, which Wine's window takes itself.
    menu.click(*BACKGROUND)
    session.xdotool("key", "--clearmodifiers", "alt+F4")


def wm_close(session, menu):
    menu.desktop.run_helper("closer", TITLE)


# Alt+F4 and WM_CLOSE are Windows' own: on Linux the window manager takes Alt+F4 and sends
# WM_DELETE_WINDOW.
@pytest.mark.parametrize("request_close", [
    pytest.param(wm_delete_window, id="wm-delete-window"),
    pytest.param(alt_f4, id="alt-f4", marks=windows_only("Windows' own key")),
    pytest.param(wm_close, id="wm-close", marks=windows_only("Windows' own message"))])
def test_close_request(session, binary, request_close):
    """A close request from the window system ends the menu with exit code 0."""
    name = request_close.__name__.replace("_", " ")
    work = make_workdir(session)
    menu = Menu(session, binary, work, session.desktop())
    hover(menu, 1)
    request_close(session, menu)
    try:
        code = menu.process.wait(timeout=30)
    except subprocess.TimeoutExpired:
        raise Failure(f"after the close request ({name}) the menu was still running 30 s "
                      "later") from None
    if code != 0:
        raise Failure(f"after the close request ({name}) the menu ended with exit code {code}, "
                      "not 0" + menu.ended_text())
    menu.require_clean()


def scene_title(path):
    match = re.search(r'WorldInfo\s*{[^}]*?title\s+"([^"]*)"', path.read_text(errors="replace"))
    return match.group(1) if match else None


@linux_only("view3dscene is a Linux desktop's player; the Windows prefix has the recorder")
def test_real_player(session, binary):
    """view3dscene as the registered player opens the clicked scene; the menu stays."""
    if shutil.which("view3dscene") is None:
        raise Failure("view3dscene is not installed (tools/install-deps.sh test installs it)")
    work = make_workdir(session)
    desktop = session.desktop(handler="view3dscene")
    menu = Menu(session, binary, work, desktop)
    hover(menu, 4)
    # The menu is looked at with the pointer on the background, where no tooltip comes.
    menu.move(*BACKGROUND)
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
    menu.move(*BACKGROUND)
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
    menu.move(*BACKGROUND)  # where no tooltip comes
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


@pytest.mark.parametrize("make, reason, check", [
    pytest.param(directory, "directory", None, id="directory"),
    pytest.param(fifo, "not regular", None, id="fifo",
                 marks=linux_only("Windows file systems hold no FIFOs")),
    pytest.param(dev_zero, "not regular", None, id="dev-zero",
                 marks=linux_only("Windows has no /dev/zero")),
    pytest.param(sparse, None, None, id="sparse-1gib"),  # NULs only: an empty text
    pytest.param(early_nul, None, None, id="early-nul-20mib"),
    pytest.param(nul_garbage, None, None, id="nul-garbage"),
    pytest.param(undefined_cp1251, None, None, id="cp1251-undefined"),
    pytest.param(long_word, None, rows_from_the_word_start, id="long-word"),
    pytest.param(largest, None, reloads_promptly, id="largest"),
    pytest.param(over_largest, "capacity", None, id="largest-plus-one")])
def test_bad_description(request, session, binary, make, reason, check):
    """A bad file in place of data/file1.diz: the box it brings, or what the panel shows (and
    `check` looks at); then the menu goes on loading and opening."""
    name = request.node.callspec.id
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
        menu.wait_panel_change(notice, f"moving onto Image1 ({name} description)")
        expect_no_box(menu, f"moving onto Image1 ({name} description)")
        if check:
            check(menu, work, notice_shot)
    else:
        text = ("Text exceeds memo capacity." if reason == "capacity"
                else desktop.cannot_open(work, "file1.diz", reason))
        menu.move(*REST[1])
        expect_box(menu, f"moving onto Image1 ({name} description)", text)
        require_unchanged(menu, notice, f"the error box for the {name} description")
    hover(menu, 2)
    menu.click(*REST[2])
    wait_for(desktop.handled, 20, "after a click on Image2 no player was started within 20 s")
    finish(menu)


@linux_only("a Windows file name cannot hold < or >")
def test_bad_folder_markup(session, binary):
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


@linux_only("Windows does not let a running program's current folder be deleted")
def test_bad_folder_deleted(session, binary):
    """The folder the menu was started in is deleted while it runs: the box names the full path
    that was tried, and the menu goes on answering."""
    work = make_workdir(session)
    desktop = session.desktop()
    menu = Menu(session, binary, work, desktop)
    hover(menu, 1)
    menu.sync()
    shown = menu.panel()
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
    menu.sync()
    session.xdotool("click", 1)
    wait_for(desktop.open_results, 20,
             lambda: f"xdg-open did not finish within 20 s (asked {desktop.requests()})")
    if desktop.requests() != ["data/excanim4.wrl"]:
        raise Failure(f"after the menu's folder was deleted a click on Image3 asked to open "
                      f"{desktop.requests()}, not data/excanim4.wrl once")
    finish(menu)


def test_no_data_folder(session, binary):
    """Started where there is no data/ at all: error boxes, no player, the menu runs on."""
    work = session.root / "empty"
    work.mkdir()
    desktop = session.desktop()
    menu = Menu(session, binary, work, desktop)
    at_start = settle(menu)
    notice = menu.panel(at_start)
    menu.move(*REST[1])
    expect_box(menu, "moving onto Image1 without data/",
               desktop.cannot_open(work, "file1.diz", "no folder"))
    # Moving onto a thumbnail tries its description again, and the box that brings takes the
    # click; a click where the pointer already rests reaches the thumbnail.
    menu.move(*REST[3])
    expect_box(menu, "moving onto Image3 without data/")
    menu.sync()
    session.xdotool("click", 1)
    wait_for(desktop.outcomes, 20,
             lambda: f"the desktop did not finish within 20 s (asked {desktop.requests()})")
    if desktop.requests() != [desktop.request_for("excanim4.wrl")] or desktop.handled():
        raise Failure(f"without data/ a click on Image3 asked to open {desktop.requests()} and "
                      f"started the players {desktop.handled()}")
    if desktop.click_moves:
        # Windows may take the control's letting go of the pointer for a move over Image3,
        # which tries file3.diz once more: its box is up once the menu has handled the click.
        menu.sync()
        if menu.boxes():
            expect_box(menu, "the click on Image3 without data/ let go of the pointer",
                       desktop.cannot_open(work, "file3.diz", "no folder"))
    # Looked at where the pointer rested at start, off the controls and their tooltips: the
    # boxes and the click leave the screen as it was.
    menu.move(*PANEL_CENTRE)
    after = settle(menu)
    if after.pixels != at_start.pixels or menu.panel(after) != notice:
        raise Failure("without data/ the boxes and a click on Image3 left the screen changed: "
                      f"at start {session.keep(at_start, 'at-start')}, after "
                      f"{session.keep(after, 'after')}")
    finish(menu)


def test_read_only_folder(session, binary):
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


def test_storm(session, binary):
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
    # A last click, on the thumbnail farthest from the last press so that the two make no
    # double click: the menu handles events in order, so once its request has come and been
    # answered, every request of the storm has come before it.
    row = max(THUMBNAILS, key=lambda row: abs(REST[row][0] - last_press[0]) +
              abs(REST[row][1] - last_press[1]))
    menu.click(*REST[row])
    wait_for(lambda: len(desktop.outcomes()) > expected and
             desktop.requests()[-1:] == [desktop.request_for(MODELS[row])], 90,
             lambda: f"after the storm a click on Image{row} was not answered within 90 s (the "
                     f"desktop was asked {len(desktop.requests())} times, {expected} expected "
                     "before it)")
    # Each player started writes its note soon after; none writes one unstarted.
    requests, started = desktop.requests(), sum(desktop.outcomes())
    wait_for(lambda: len(desktop.handled()) >= started, 30,
             "the players that the desktop started did not all run within 30 s")
    handled = desktop.handled()
    if len(requests) != expected + 1 or len(handled) != started:
        raise Failure(f"the storm sent {clicks} clicks and {drags} drags, {expected} of them "
                      f"pressed and released in one thumbnail, and a last click on Image{row}; "
                      f"the desktop was asked {len(requests)} times, started {started} players "
                      f"and players ran {len(handled)} times (seed {seed})")
    if started < expected:
        raise Failure(f"the desktop failed to start {expected + 1 - started} of {expected + 1} "
                      f"players (seed {seed})")
    if menu.boxes():
        raise Failure("after the storm an error box was open")
    finish(menu)
    failed = (f", {expected + 1 - started} player not started by the desktop"
              if started <= expected else "")
    print(f"{len(actions) - clicks - drags} moves, {clicks} clicks, {drags} drags; "
          f"{expected} requests, one per press and release inside one thumbnail, and one "
          f"for a last click{failed}")


@windows_only("Linux does not lock files against each other")
@pytest.mark.parametrize("mode, loads", [("alone", False), ("writing", False), ("reading", True)],
                         ids=["alone", "writing", "reading"])
def test_held_open(session, binary, mode, loads):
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
        require_unchanged(menu, notice, f"the error box for file1.diz held open ({mode})")
        menu.move(REST[1][0] + 5, REST[1][1] + 1)
        expect_box(menu, f"{what}, again")
        holder.release()
        menu.move(REST[1][0] + 10, REST[1][1] + 2)
        after = "the holder let go of file1.diz and the pointer moved on Image1"
        menu.wait_panel_change(notice, after)
        expect_no_box(menu, after)
    hover(menu, 2)
    finish(menu)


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


# The show state a program is started with has no X11 counterpart.
@windows_only("the show state a program is started with")
@pytest.mark.parametrize("state, switch", [("maximised", "/max"), ("minimised", "/min")],
                         ids=["maximised", "minimised"])
def test_show_state(session, binary, state, switch):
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
        # The menu shows its window as it was told before it handles any event: once it has
        # answered a ping twice (see Menu.sync), a window it showed is drawn.
        made = wait_for(lambda: session.x("xdotool", "search", "--class", "modelmenu",
                                          check=False).split(), 30,
                        "started minimised, the menu made no window within 30 s")
        for window in made * 2:
            if not session.xclient.ping(int(window), 30):
                raise Failure("started minimised, the menu did not answer a ping within 30 s")
        shot = session.screenshot()
        if shows_menu_at((0, 0), shot) or shows_menu_at(centred, shot):
            raise Failure(f"started minimised, the menu showed its window "
                          f"(screenshot {session.keep(shot, 'minimised')})")
        if not running(binary, desktop.prefix):
            raise Failure("started minimised, the menu ended")
        return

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


# ---------------------------------------------------------------------------------------------
# A screen reader on Windows: Microsoft Active Accessibility, read and worked by a Windows program
# of ours (accessible-reader.exe) as screen readers do

ROLE_STATIC_TEXT, ROLE_PUSH_BUTTON = 41, 43
STATE_READ_ONLY, STATE_INVISIBLE, STATE_FOCUSABLE = 0x40, 0x8000, 0x100000


class AccessibleReader:
    def __init__(self, desktop):
        self.desktop = desktop

    def objects(self):
        """The window's object, and the objects inside it that are not hidden by their place
        (left, top, width, height) in the window."""
        found = [json.loads(line) for line in
                 self.desktop.run_helper("accessible-reader", "list").splitlines()]
        return found[0], {tuple(entry["place"]): (number, entry)
                          for number, entry in enumerate(found[1:], 1)
                          if not entry["state"] & STATE_INVISIBLE}, found[1:]

    def press(self, place):
        number = self.objects()[1][tuple(place)][0]
        self.desktop.run_helper("accessible-reader", "press", str(number))

    def watch(self, seconds):
        """Starts watching the menu's changes of name and value; returns the watcher."""
        watcher = subprocess.Popen(
            [self.desktop.wine.loader, str(self.desktop.wine.helpers / "accessible-reader.exe"),
             "watch", str(seconds)], env=self.desktop.helper_env, stdout=subprocess.PIPE,
            stderr=subprocess.PIPE, start_new_session=True)
        self.desktop.session.processes.append(watcher)
        ready, _, _ = select.select([watcher.stdout], [], [], 30)
        if not ready or watcher.stdout.readline().strip() != b"ready":
            raise Failure("the accessible reader could not watch the menu: "
                          f"{watcher.stderr.read1().decode(errors='replace')}")
        return watcher


def rows_of(text):
    """A description's rows as the panel shows them, when each of its lines fits on one."""
    return [line.rstrip(" ") for line in text.split("\r\n")]


@windows_only("Microsoft Active Accessibility; AT-SPI is read in accessibility.py")
def test_msaa(session, binary):
    """What a screen reader finds: the window by its title; each thumbnail a push button named
    by its tooltip, whose default action opens its scene once; the close button "Закрыть",
    whose action ends the menu with code 0; the panel read-only text holding the notice, then
    after a real move onto Image2 its description, with change events; the background hidden.
    No object takes the focus."""
    work = make_workdir(session)
    desktop = session.desktop()
    menu = Menu(session, binary, work, desktop)
    reader = AccessibleReader(desktop)
    window, shown, every = reader.objects()
    if window["name"] != TITLE:
        raise Failure(f"the window's object was named {window['name']!r}, not {TITLE!r}")

    expected = {THUMBNAILS[row]: (ROLE_PUSH_BUTTON, HINTS[f"Image{row}"])
                for row in THUMBNAILS}
    expected[EXIT] = (ROLE_PUSH_BUTTON, "Закрыть")
    expected[PANEL] = (ROLE_STATIC_TEXT, "\r\n".join(NOTICE_ROWS))
    got = {place: (entry["role"], entry["name"]) for place, (_, entry) in shown.items()}
    if got != expected:
        raise Failure(f"the objects were {got}, not {expected}")
    wrong = [entry for entry in every if entry["state"] & STATE_FOCUSABLE]
    wrong += [entry for entry in every if entry["role"] == ROLE_PUSH_BUTTON and
              not entry["action"]]
    panel = shown[PANEL][1]
    if panel["value"] != panel["name"] or not panel["state"] & STATE_READ_ONLY:
        wrong.append(panel)
    hidden = [tuple(entry["place"]) for entry in every if entry["state"] & STATE_INVISIBLE]
    if hidden != [(0, 0, 600, 400)] or wrong:
        raise Failure(f"hidden were the objects at {hidden}, not the background alone; focusable, "
                      f"buttons without an action or a panel not read-only: {wrong}")

    watcher = reader.watch(15)
    menu.move(*REST[2])
    try:
        output, errors = watcher.communicate(timeout=30)
    except subprocess.TimeoutExpired:
        raise Failure("the accessible reader did not end within 30 s") from None
    description = (work / "data" / "file2.diz").read_bytes().decode("cp1251")
    value = "\r\n".join(rows_of(description))
    events = [json.loads(line) for line in output.decode().splitlines()]
    seen = {event["event"] for event in events if event["object"]["value"] == value and
            event["object"]["name"] == value and event["object"]["role"] == ROLE_STATIC_TEXT}
    if watcher.returncode != 0 or seen != {"name", "value"}:
        raise Failure(f"moving onto Image2 announced {events} (reader's end: "
                      f"{watcher.returncode}, {errors.decode(errors='replace')}), not a new "
                      f"name and value {value!r} of the panel")
    panel = reader.objects()[1][PANEL][1]
    if panel["value"] != value:
        raise Failure(f"after moving onto Image2 the panel's value was {panel['value']!r}, "
                      f"not {value!r}")

    for row, place in THUMBNAILS.items():
        reader.press(place)
        expect_player(desktop, work, row, started=row)
    # The menu handles its messages in order: a later click's request comes after any that a
    # default action made twice.
    menu.click(*REST[1])
    asked = [desktop.request_for(MODELS[row]) for row in THUMBNAILS]
    expect_requests(desktop, asked + asked[:1],
                    "the default actions of the four thumbnails and then a click on Image1")

    reader.press(EXIT)
    try:
        code = menu.process.wait(timeout=30)
    except subprocess.TimeoutExpired:
        raise Failure("the close button's default action left the menu running") from None
    if code != 0:
        raise Failure(f"after the close button's default action the menu ended with {code}"
                      + menu.ended_text())


@windows_only("Microsoft Active Accessibility")
def test_msaa_long_description(session, binary):
    """A 16 MiB description is read as the rows the panel shows, not as its whole text."""
    work = make_workdir(session)
    lines = [f"Строка {number}" for number in range(1, 1_200_000)]
    text = "\r\n".join(lines).encode("cp1251")
    (work / "data" / "file1.diz").write_bytes(text[:16 * 1024 * 1024])
    desktop = session.desktop()
    menu = Menu(session, binary, work, desktop)
    hover(menu, 1)
    value = AccessibleReader(desktop).objects()[1][PANEL][1]["value"]
    rows = value.split("\r\n")
    if not 5 <= len(rows) <= 12 or rows != lines[:len(rows)]:
        raise Failure(f"with a 16 MiB description the panel's value began {value[:200]!r} and "
                      f"held {len(rows)} rows, not the first of the file's lines that the panel "
                      "shows")
    finish(menu)
