#!/usr/bin/python3
"""The menu as a screen reader meets it: the real program on its own Xvfb display with a private
D-Bus session and the AT-SPI registry, read and worked through pyatspi, the client library
screen readers on the Linux desktop use.

    /usr/bin/python3 tests/e2e/accessibility.py --list
    /usr/bin/python3 tests/e2e/accessibility.py --binary build/ui/qt/modelmenu objects

Debian's own Python runs it: pyatspi is a Debian package (python3-pyatspi). Each scenario runs
in a process of its own, since the client library keeps its first bus for the process's life.
"""

import os
import shutil
import subprocess
import sys
import time
import traceback
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from e2e import (HINTS, MODELS, NOTICE_ROWS, REST, THUMBNAILS, Failure, Menu, Session,
                 make_workdir, scenario_arguments, wait_for)
from run import expect_player

TITLE = "3D Модели"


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

    def pump(self, seconds):
        """Lets events come in for a while."""
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            while self.context.iteration(False):
                pass
            time.sleep(0.02)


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


def start(session, binary):
    bus = Bus(session)
    reader = Reader(session, bus)
    work = make_workdir(session)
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

def objects(session, binary):
    """The window, each thumbnail and the close button by role and name, where they are drawn;
    the background not at all; the panel reads the notice, then after a real hover over
    Image2 its description, with a text-changed event."""
    reader, work, desktop, menu, window = start(session, binary)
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

    reader.pump(0.5)
    reader.events.clear()
    menu.move(*REST[2])
    description = (work / "data" / "file2.diz").read_bytes().decode("cp1251")
    words = description.split()
    wait_for(lambda: text_of(panel).split() == words, 5,
             lambda: f"after a hover over Image2 the panel read {text_of(panel)!r}, not "
                     f"{description!r}")

    def inserted():
        reader.pump(0.1)
        return [data for kind, source, data in reader.events
                if kind == "object:text-changed:insert" and source == panel]
    changes = wait_for(inserted, 5, lambda: "after a hover over Image2 no text-changed event "
                       f"came from the panel (events: {reader.events})")
    if [change.split() for change in changes] != [words]:
        raise Failure(f"after a hover over Image2 the panel reported the insertions {changes}")
    menu.exit_by_button()
    menu.require_clean()


def actions(session, binary):
    """Each thumbnail's Press opens its model exactly once, as a click does, and the panel keeps
    its notice; the close button's Press ends the menu with exit code 0."""
    reader, work, desktop, menu, window = start(session, binary)
    panel = controls(window)[-1]
    notice = text_of(panel)
    for row in THUMBNAILS:
        button = controls(window)[row]
        performer, index = action_index(button, "Press")
        if not performer.doAction(index):
            raise Failure(f"the {describe(button)} refused its Press action")
        expect_player(desktop, work, row, started=row, failure=f"after the Press action of "
                      f"Image{row} no player was started within 10 s")
    time.sleep(1.5)  # a second request would have come by now
    asked = [desktop.request_for(MODELS[row]) for row in THUMBNAILS]
    if desktop.requests() != asked or len(desktop.handled()) != 4:
        raise Failure(f"pressing each thumbnail once asked to open {desktop.requests()}, not "
                      f"{asked}, and started {len(desktop.handled())} players")
    if text_of(panel) != notice:
        raise Failure("pressing the thumbnails changed the panel's text")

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


SCENARIOS = {"objects": objects, "actions": actions}


def main():
    args = scenario_arguments(__doc__, SCENARIOS)
    names = args.names
    if len(names) > 1:
        return max(subprocess.run([sys.executable, __file__, "--binary", args.binary, name])
                   .returncode for name in names)
    name = names[0]
    binary = Path(args.binary).resolve()
    session = None
    started = time.monotonic()
    try:
        session = Session(f"a11y-{name}")
        SCENARIOS[name](session, binary)
    except Failure as failure:
        print(f"FAIL {name}: {failure}" + (f" (logs in {session.root})" if session else ""))
        return 1
    except Exception:
        print(f"FAIL {name}: the run broke off" + (f" (logs in {session.root})" if session else "")
              + f":\n{traceback.format_exc()}")
        return 1
    finally:
        if session:
            session.close()
    shutil.rmtree(session.root, ignore_errors=True)
    print(f"ok   {name} ({time.monotonic() - started:.1f} s)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
