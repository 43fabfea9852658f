"""The menu as a screen reader meets it: the real program on its own Xvfb display with a private
D-Bus session and the AT-SPI registry, read and worked through pyatspi, the client library
screen readers on the Linux desktop use. Run by pytest (see conftest.py):

    /usr/bin/python3 -m pytest tests/e2e/accessibility.py --binary build/ui/qt/modelmenu -k objects

Debian's own Python runs it: pyatspi is a Debian package (python3-pyatspi). The cases of a run
share one display and bus, since the client library keeps its first bus for the process's life.
"""

import os
import subprocess

import pytest

from e2e import (HINTS, MODELS, NOTICE_ROWS, REST, THUMBNAILS, TITLE, Failure, Menu,
                 expect_player, expect_requests, make_workdir, wait_for)


class Bus:
    """A private D-Bus session bus on which the AT-SPI bus launcher and registry are started on
    demand, as a desktop session has them."""

    def __init__(self, session):
        socket = session.root / "bus"
        process = subprocess.Popen(
            ["dbus-daemon", "--session", "--nofork", "--print-address",
             f"--address=unix:path={socket}"],
            env=session.env, stdout=subprocess.PIPE, stderr=open(session.root / "dbus.log", "ab"),
            start_new_session=True)
        session.processes.append(process)
        self.address = process.stdout.readline().decode().strip()
        if not self.address:
            raise Failure("the session bus did not start: " +
                          (session.root / "dbus.log").read_text(errors="replace"))
        self.env = {"DBUS_SESSION_BUS_ADDRESS": self.address,
                    "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1"}


class Reader:
    """The screen reader's side: pyatspi on the session's bus."""

    def __init__(self, session, bus):
        os.environ.update({"DISPLAY": session.display, **bus.env})
        import pyatspi
        from gi.repository import GLib
        self.pyatspi = pyatspi
        self.context = GLib.MainContext.default()
        self.events = []
        self.listener = lambda event: self.events.append(
            (event.type, event.source, event.any_data))
        pyatspi.Registry.registerEventListener(self.listener, "object:text-changed")

    def application(self, pid):
        def found():
            desktop = self.pyatspi.Registry.getDesktop(0)
            for index in range(desktop.childCount):
                application = desktop.getChildAtIndex(index)
                if application is not None and application.get_process_id() == pid:
                    return application
            return None
        return wait_for(found, 30, "the menu did not show up on the accessibility bus in 30 s")

    def take_events(self):
        """Handles the events that have come in."""
        while self.context.iteration(False):
            pass


def describe(accessible):
    return f"{accessible.getRoleName()} {accessible.name!r}"


def text_of(accessible):
    try:
        text = accessible.queryText()
    except NotImplementedError:
        raise Failure(f"the {describe(accessible)} has no text to read") from None
    return text.getText(0, text.characterCount)


def action_index(accessible, name):
    actions = accessible.queryAction()
    names = [actions.getName(index) for index in range(actions.nActions)]
    if name not in names:
        raise Failure(f"the {describe(accessible)} has the actions {names}, not {name}")
    return actions, names.index(name)


@pytest.fixture(scope="module")
def screen_reader(shared_session):
    """A display, a bus and the reader on it, for all the cases of the run."""
    bus = Bus(shared_session)
    return shared_session, bus, Reader(shared_session, bus)


def start(screen_reader, binary, name):
    """A menu of its own for the case `name`, and its window as the reader finds it."""
    session, bus, reader = screen_reader
    reader.events.clear()
    work = make_workdir(session, name=name)
    desktop = session.desktop()
    desktop.env.update(bus.env)
    menu = Menu(session, binary, work, desktop)
    frame = reader.application(menu.process.pid)
    if frame.childCount != 1:
        raise Failure(f"the menu showed {frame.childCount} windows to assistive technology")
    return reader, work, desktop, menu, frame.getChildAtIndex(0)


def controls(window):
    """The window's objects by role and name, in order."""
    return [window.getChildAtIndex(index) for index in range(window.childCount)]


# ---------------------------------------------------------------------------------------------
# Scenarios

def test_objects(screen_reader, binary):
    """The window, each thumbnail and the close button by role and name, where they are drawn;
    the background not at all; the panel reads the notice, then after a real hover over
    Image2 its description, with a text-changed event."""
    reader, work, desktop, menu, window = start(screen_reader, binary, "objects")
    expected = [("push button", HINTS["Exit"])] + [("push button", HINTS[f"Image{row}"])
                                                   for row in THUMBNAILS]
    expected.append(("text", ""))
    seen = [(child.getRoleName(), child.name) for child in controls(window)]
    if (window.getRoleName(), window.name) != ("frame", TITLE) or seen != expected:
        raise Failure(f"assistive technology read the {describe(window)} holding {seen}, not "
                      f"the frame {TITLE!r} holding {expected}")
    for row in THUMBNAILS:
        button = controls(window)[row]
        place = tuple(button.queryComponent().getExtents(reader.pyatspi.DESKTOP_COORDS))
        wanted = (*menu.at(*THUMBNAILS[row][:2]), *THUMBNAILS[row][2:])
        if place != wanted:
            raise Failure(f"the {describe(button)} lay at {place}, where Image{row} is drawn "
                          f"at {wanted}")
    panel = controls(window)[-1]
    states = panel.getState()
    if not states.contains(reader.pyatspi.STATE_READ_ONLY) or \
            states.contains(reader.pyatspi.STATE_FOCUSABLE):
        raise Failure("the panel was not read-only text that takes no focus")

    lines = text_of(panel).split("\n")
    if lines != NOTICE_ROWS:
        raise Failure(f"at start the panel read {lines}, not the notice")

    # The menu sends its events before it answers a call that comes after them, and the reader
    # takes them in that order: those of the start are in now.
    reader.take_events()
    reader.events.clear()
    menu.move(*REST[2])
    description = (work / "data" / "file2.diz").read_bytes().decode("cp1251")
    words = description.split()
    wait_for(lambda: text_of(panel).split() == words, 5,
             lambda: f"after a hover over Image2 the panel read {text_of(panel)!r}, not "
                     f"{description!r}")

    def inserted():
        reader.take_events()
        return [data for kind, source, data in reader.events
                if kind == "object:text-changed:insert" and source == panel]
    wait_for(inserted, 10, lambda: "after a hover over Image2 no text-changed event came from "
             f"the panel (events: {reader.events})")
    text_of(panel)  # a call after the hover: any other event of it is in by its answer
    changes = inserted()
    if [change.split() for change in changes] != [words]:
        raise Failure(f"after a hover over Image2 the panel reported the insertions {changes}")
    menu.exit_by_button()
    menu.require_clean()


def test_actions(screen_reader, binary):
    """Each thumbnail's Press opens its model exactly once, as a click does, and the panel keeps
    its notice; the close button's Press ends the menu with exit code 0."""
    reader, work, desktop, menu, window = start(screen_reader, binary, "actions")
    panel = controls(window)[-1]
    notice = text_of(panel)
    for row in THUMBNAILS:
        button = controls(window)[row]
        performer, index = action_index(button, "Press")
        if not performer.doAction(index):
            raise Failure(f"the {describe(button)} refused its Press action")
        expect_player(desktop, work, row, started=row, failure=f"after the Press action of "
                      f"Image{row} no player was started within 20 s")
    # Read after the presses, which the menu answered in turn.
    if text_of(panel) != notice:
        raise Failure("pressing the thumbnails changed the panel's text")
    # The menu handles events in order: a later click's request comes after any that a Press
    # made twice.
    menu.click(*REST[1])
    asked = [desktop.request_for(MODELS[row]) for row in THUMBNAILS]
    expect_requests(desktop, asked + asked[:1],
                    "pressing each thumbnail once and then a click on Image1")

    close = controls(window)[0]
    performer, index = action_index(close, "Press")
    try:
        performer.doAction(index)
    except Exception:  # the menu may be gone before it answers
        pass
    try:
        code = menu.process.wait(timeout=30)
    except subprocess.TimeoutExpired:
        raise Failure("after the close button's Press the menu still ran 30 s later") from None
    if code != 0:
        raise Failure(f"after the close button's Press the menu ended with {code}, not 0")
    menu.require_clean()
