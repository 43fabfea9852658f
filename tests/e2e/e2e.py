"""Helpers for the menu's end-to-end scenarios.

The real program runs on its own Xvfb display, is driven by XTEST pointer and key events
(xdotool), is looked at through screenshots of the root window, and asks a desktop of our own
making to open its scenes: HOME and the XDG directories lie in a temporary folder, `xdg-open`
is reached through a wrapper that logs each request, and the scene type is handed to a
recording handler (or to view3dscene).
"""

import json
import os
import random
import select
import shutil
import signal
import subprocess
import tempfile
import time
from pathlib import Path

REPO = Path(__file__).resolve().parents[2]
HERE = Path(__file__).resolve().parent
SCREEN = (1280, 1024)

# Window-relative places, from the window's layout.
WINDOW_SIZE = (600, 401)
THUMBNAILS = {
    1: (16, 69, 150, 101),
    2: (432, 72, 150, 101),
    3: (16, 272, 150, 101),
    4: (432, 272, 150, 101),
}
PANEL = (194, 160, 201, 121)
EXIT = (568, 8, 23, 22)
MODELS = {1: "excanim1.wrl", 2: "excanim3.wrl", 3: "excanim4.wrl", 4: "excavator10.wrl"}

# Where the pointer rests on each thumbnail: near its top-left corner, so that the tooltip,
# which opens below and right of the pointer, never covers the panel.
REST = {1: (24, 74), 2: (440, 78), 3: (24, 278), 4: (440, 278)}
BACKGROUND = (300, 40)
BAND = (180, 120)
PANEL_CENTRE = (294, 220)
EXIT_CENTRE = (579, 19)

TOOLS = ["Xvfb", "xdotool", "xwininfo", "xprop", "import", "xclip", "strace", "xdg-open",
         "xdg-mime"]


class Failure(AssertionError):
    """What the user would have seen go wrong."""


def require_tools(names=TOOLS):
    missing = [name for name in names if shutil.which(name) is None]
    if missing:
        raise Failure("missing tools: " + ", ".join(missing) +
                      " (tools/install-deps.sh test installs them)")


def wait_for(predicate, timeout, failure, interval=0.05):
    """Polls until predicate() gives something true and returns it; Failure(failure) on timeout."""
    deadline = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() >= deadline:
            raise Failure(failure() if callable(failure) else failure)
        time.sleep(interval)


def inside(rect, x, y, margin=0):
    left, top, width, height = rect
    return (left + margin <= x < left + width - margin and
            top + margin <= y < top + height - margin)


def thumbnail_at(x, y, margin=0):
    for row, rect in THUMBNAILS.items():
        if inside(rect, x, y, margin):
            return row
    return None


class Shot:
    """One screenshot of the whole screen, as RGB bytes."""

    def __init__(self, ppm):
        magic, size, depth, pixels = ppm.split(b"\n", 3)
        if magic != b"P6" or depth != b"255":
            raise Failure("screenshot is not an 8-bit PPM")
        self.width, self.height = map(int, size.split())
        self.pixels = pixels

    def pixel(self, x, y):
        i = (y * self.width + x) * 3
        return tuple(self.pixels[i:i + 3])

    def region(self, rect):
        left, top, width, height = rect
        rows = []
        for y in range(top, top + height):
            i = (y * self.width + left) * 3
            rows.append(self.pixels[i:i + width * 3])
        return b"".join(rows)

    def save(self, path):
        header = b"P6\n%d %d\n255\n" % (self.width, self.height)
        Path(path).write_bytes(header + self.pixels)
        return path


class Session:
    """A temporary folder, an Xvfb display and the processes started on it."""

    def __init__(self, name):
        require_tools()
        self.name = name
        self.root = Path(tempfile.mkdtemp(prefix=f"modelmenu-e2e-{name}-"))
        self.processes = []
        self.shots = 0
        self.xvfb = None
        self._start_display()

    def _start_display(self):
        # A number of our own choosing, away from the low ones that desktops and xvfb-run take;
        # -displayfd tells when the server accepts clients.
        rng = random.Random()
        for _ in range(10):
            number = rng.randrange(200, 900)
            if (Path(f"/tmp/.X{number}-lock").exists() or
                    Path(f"/tmp/.X11-unix/X{number}").exists()):
                continue
            if self._try_display(number):
                break
        else:
            raise Failure("Xvfb could not start on a free display: " +
                          (self.root / "xvfb.log").read_text(errors="replace"))
        self.display = f":{number}"
        self.env = {"PATH": "/usr/bin:/bin", "DISPLAY": self.display, "LANG": "C.UTF-8",
                    "HOME": str(self.root)}
        wait_for(self.reachable, 10, lambda: f"display {self.display} took no clients for 10 s")

    def reachable(self):
        return subprocess.run(["xdotool", "getdisplaygeometry"], env=self.env,
                              capture_output=True, timeout=10).returncode == 0

    def _try_display(self, number):
        read_end, write_end = os.pipe()
        log = open(self.root / "xvfb.log", "ab")
        xvfb = subprocess.Popen(
            ["Xvfb", f":{number}", "-displayfd", str(write_end), "-screen", "0",
             f"{SCREEN[0]}x{SCREEN[1]}x24", "-nolisten", "tcp",
             # Without it the server resets when its last client leaves, and a client that
             # connects just then (the menu, after a probe) is turned away.
             "-noreset"],
            pass_fds=(write_end,), stdout=log, stderr=subprocess.STDOUT,
            start_new_session=True)
        os.close(write_end)
        said = b""
        deadline = time.monotonic() + 20
        try:
            while not said.endswith(b"\n"):
                left = deadline - time.monotonic()
                ready, _, _ = select.select([read_end], [], [], max(left, 0))
                if not ready:
                    raise Failure("Xvfb did not take its display within 20 s")
                chunk = os.read(read_end, 16)
                if not chunk:  # ended: most likely the display was taken meanwhile
                    xvfb.wait()
                    return False
                said += chunk
        finally:
            os.close(read_end)
        self.xvfb = xvfb
        self.processes.append(xvfb)
        return True

    def x(self, *command, check=True, timeout=60):
        """Runs an X client against our display and returns its output."""
        result = subprocess.run(command, env=self.env, capture_output=True, timeout=timeout)
        if check and result.returncode != 0:
            raise Failure(f"{' '.join(map(str, command[:3]))} failed: "
                          f"{result.stderr.decode(errors='replace').strip()}")
        return result.stdout.decode(errors="replace")

    def xdotool(self, *args):
        return self.x("xdotool", *map(str, args))

    def screenshot(self):
        result = subprocess.run(["import", "-silent", "-window", "root", "-depth", "8", "ppm:-"],
                                env=self.env, capture_output=True, timeout=60)
        if result.returncode != 0:
            raise Failure("screenshot failed: " + result.stderr.decode(errors="replace"))
        return Shot(result.stdout)

    def keep(self, shot, label):
        """Saves a screenshot beside the run's logs, for the failure message."""
        self.shots += 1
        return str(shot.save(self.root / f"{self.shots:02d}-{label}.ppm"))

    def windows(self):
        """The visible windows of the program(s) on the display: id, name, type, geometry."""
        found = self.x("xdotool", "search", "--onlyvisible", "--class", "modelmenu",
                       check=False)
        windows = []
        for wid in found.split():
            info = self.x("xwininfo", "-id", wid, check=False)
            if "Map State: IsViewable" not in info:
                continue
            types = self.x("xprop", "-id", wid, "_NET_WM_WINDOW_TYPE", check=False)
            name = self.x("xprop", "-id", wid, "_NET_WM_NAME", check=False)
            name = name.split(" = ", 1)[1].strip().strip('"') if " = " in name else ""
            windows.append({"id": wid, "name": name, "types": types,
                            "geometry": geometry(info)})
        return windows

    def close(self):
        for process in reversed(self.processes):
            # The whole group, players that xdg-open started with it; only while its leader is
            # unreaped, as after that the group's number may belong to someone else.
            if process.poll() is not None:
                continue
            try:
                os.killpg(process.pid, signal.SIGKILL if process is not self.xvfb
                          else signal.SIGTERM)
            except ProcessLookupError:
                pass
            try:
                process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                os.killpg(process.pid, signal.SIGKILL)
                process.wait()


def geometry(xwininfo_text):
    values = {}
    for line in xwininfo_text.splitlines():
        key, _, value = line.strip().partition(":")
        values[key] = value.strip()
    try:
        return (int(values["Absolute upper-left X"]), int(values["Absolute upper-left Y"]),
                int(values["Width"]), int(values["Height"]))
    except (KeyError, ValueError):
        return None


RECORDER = """#!/usr/bin/python3
# Stands in for a VRML player: notes what it was asked to open, where, and when it ended.
import json, os, sys, time
def note(**entry):
    with open({log!r}, "a") as log:
        log.write(json.dumps(entry) + "\\n")
note(event="start", argv=sys.argv[1:], cwd=os.getcwd(), pid=os.getpid())
time.sleep({sleep})
note(event="end", pid=os.getpid())
"""

XDG_OPEN_WRAPPER = """#!/bin/sh
# Passes the request on to the real xdg-open and notes it, with how xdg-open ended.
printf 'start %s\\n' "$*" >> {log}
/usr/bin/xdg-open "$@"
status=$?
printf 'end %s\\n' "$status" >> {log}
exit $status
"""


class Desktop:
    """An isolated XDG desktop: its own HOME, config and data folders, and one handler for
    model/vrml ("record", "view3dscene" or None)."""

    def __init__(self, session, handler="record", handler_sleep=0, xdg_open=True):
        root = session.root / "desktop"
        self.root = root
        self.home = root / "home"
        self.config = root / "config"
        self.config_dirs = root / "etc-xdg"
        self.data_home = root / "data-home"
        self.share = root / "share"
        self.runtime = root / "runtime"
        self.bin = root / "bin"
        self.handler_log = root / "handler.log"
        self.open_log = root / "xdg-open.log"
        for folder in (self.home, self.config, self.config_dirs, self.data_home / "applications",
                       self.share / "applications", self.runtime, self.bin):
            folder.mkdir(parents=True, exist_ok=True)
        self.runtime.chmod(0o700)
        # The MIME database only, not the system's applications and their defaults.
        (self.share / "mime").symlink_to("/usr/share/mime")

        desktop_file = None
        if handler == "record":
            recorder = root / "record-model"
            recorder.write_text(RECORDER.format(log=str(self.handler_log), sleep=handler_sleep))
            recorder.chmod(0o755)
            desktop_file = "e2e-record-model.desktop"
            (self.share / "applications" / desktop_file).write_text(
                "[Desktop Entry]\nType=Application\nName=Recording VRML player\n"
                f"Exec={recorder} %f\nMimeType=model/vrml;\n")
        elif handler == "view3dscene":
            desktop_file = "view3dscene.desktop"
            (self.share / "applications" / desktop_file).symlink_to(
                "/usr/share/applications/view3dscene.desktop")
        elif handler is not None:
            raise ValueError(handler)
        if desktop_file:
            (self.config / "mimeapps.list").write_text(
                f"[Default Applications]\nmodel/vrml={desktop_file}\n")

        if xdg_open:
            wrapper = self.bin / "xdg-open"
            wrapper.write_text(XDG_OPEN_WRAPPER.format(log=self.open_log))
            wrapper.chmod(0o755)
        self.path = f"{self.bin}:/usr/bin:/bin" if xdg_open else str(self.bin)

        self.env = {
            "HOME": str(self.home),
            "XDG_CONFIG_HOME": str(self.config),
            "XDG_CONFIG_DIRS": str(self.config_dirs),
            "XDG_DATA_HOME": str(self.data_home),
            "XDG_DATA_DIRS": str(self.share),
            "XDG_RUNTIME_DIR": str(self.runtime),
            # No desktop environment: xdg-open takes its generic path through mimeapps.list.
            "XDG_CURRENT_DESKTOP": "X-Generic",
            "PATH": self.path,
        }

    def requests(self):
        """What xdg-open was asked to open, one entry per call."""
        if not self.open_log.exists():
            return []
        return [line.split(" ", 1)[1] if " " in line else ""
                for line in self.open_log.read_text().splitlines() if line.startswith("start")]

    def open_results(self):
        if not self.open_log.exists():
            return []
        return [int(line.split()[1]) for line in self.open_log.read_text().splitlines()
                if line.startswith("end")]

    def handled(self, event="start"):
        if not self.handler_log.exists():
            return []
        entries = [json.loads(line) for line in self.handler_log.read_text().splitlines()]
        return [entry for entry in entries if entry["event"] == event]


def make_workdir(session, name="work", descriptions=True, models=True):
    """A folder holding a copy of the shipped data/, to start the menu from."""
    work = session.root / name
    data = work / "data"
    data.mkdir(parents=True)
    for source in sorted((REPO / "data").iterdir()):
        wanted = descriptions if source.suffix == ".diz" else models
        if wanted:
            shutil.copy(source, data / source.name)
    return work


class Menu:
    """The running program, its main window and its sanitizer logs."""

    def __init__(self, session, binary, cwd, desktop=None, wrapper=(), leaks=True):
        self.session = session
        self.cwd = Path(cwd)
        self.sanitizer_logs = session.root / "sanitizers"
        self.sanitizer_logs.mkdir(exist_ok=True)
        env = dict(session.env)
        if desktop:
            env.update(desktop.env)
        suppressions = HERE / "lsan.supp"
        env.update({
            "QT_QPA_PLATFORM": "xcb",
            "LIBGL_ALWAYS_SOFTWARE": "1",
            "ASAN_OPTIONS": f"log_path={self.sanitizer_logs}/asan:detect_leaks={int(leaks)}"
                            ":abort_on_error=0:exitcode=66",
            "UBSAN_OPTIONS": f"log_path={self.sanitizer_logs}/ubsan:print_stacktrace=1"
                             ":halt_on_error=1",
            **({"LSAN_OPTIONS": f"suppressions={suppressions}:print_suppressions=0"}
               if suppressions.exists() else {}),
        })
        self.output = open(session.root / "menu.log", "ab")
        self.process = subprocess.Popen([*wrapper, str(binary)], cwd=cwd, env=env,
                                        stdout=self.output, stderr=subprocess.STDOUT,
                                        start_new_session=True)
        session.processes.append(self.process)
        self.window = wait_for(self._main_window, 30,
                               lambda: "the menu window did not appear within 30 s"
                               + self.ended_text())
        self.origin = self.window["geometry"][:2]

    def _main_window(self):
        if self.process.poll() is not None:
            raise Failure("the menu ended at start" + self.ended_text())
        for window in self.session.windows():
            if window["geometry"] and window["geometry"][2:] == WINDOW_SIZE:
                return window
        return None

    def ended_text(self):
        code = self.process.poll()
        log = (self.session.root / "menu.log").read_text(errors="replace")[-3000:]
        state = "still running" if code is None else f"exit code {code}"
        xvfb = self.session.xvfb.poll()
        server = (f"; Xvfb had ended with {xvfb}" if xvfb is not None else
                  "" if self.session.reachable() else "; the display took no other clients")
        return f" ({state}{server}; output: {log.strip() or 'none'})"

    def at(self, x, y):
        """Screen coordinates of a window-relative point."""
        return self.origin[0] + x, self.origin[1] + y

    def rect(self, rect):
        left, top, width, height = rect
        return (*self.at(left, top), width, height)

    def move(self, x, y):
        self.session.xdotool("mousemove", *self.at(x, y))

    def click(self, x, y):
        self.session.xdotool("mousemove", *self.at(x, y), "click", 1)

    def panel(self, shot=None):
        return (shot or self.session.screenshot()).region(self.rect(PANEL))

    def image(self, shot=None):
        return (shot or self.session.screenshot()).region(self.rect((0, 0, *WINDOW_SIZE)))

    def alive(self):
        return self.process.poll() is None

    def require_alive(self, after):
        if not self.alive():
            raise Failure(f"the menu was gone {after}" + self.ended_text())

    def boxes(self):
        """Visible message boxes: dialogs titled like the program."""
        return [w for w in self.session.windows() if "_NET_WM_WINDOW_TYPE_DIALOG" in w["types"]]

    def box_text(self, box):
        """The box's message, selected with a triple click on it and read from PRIMARY."""
        left, top, _, _ = box["geometry"]
        self.session.xdotool("mousemove", left + 80, top + 16, "click", "--repeat", "3",
                             "--delay", "60", 1)
        return wait_for(lambda: self.session.x("xclip", "-o", "-selection", "primary",
                                               check=False, timeout=5).strip(),
                        3, "the error box's text could not be selected")

    def wait_panel_change(self, before, after_what, timeout=3):
        return wait_for(lambda: (lambda now: now if now != before else None)(self.panel()),
                        timeout, f"after {after_what} the panel still showed what it showed "
                                 f"before, {timeout} s later")

    def exit_by_button(self, context=""):
        self.require_alive("before the close button was clicked" + context)
        self.click(*EXIT_CENTRE)
        try:
            code = self.process.wait(timeout=30)
        except subprocess.TimeoutExpired:
            raise Failure("after a click on the close button the menu was still running 30 s "
                          "later" + context) from None
        if code != 0:
            reports = self.sanitizer_reports()
            raise Failure(f"after a click on the close button the menu ended with exit code "
                          f"{code}, not 0" + context + self.ended_text() +
                          (f"\nsanitizer reports:\n{reports}" if reports else ""))

    def sanitizer_reports(self):
        reports = sorted(self.sanitizer_logs.iterdir())
        return "\n".join(f"{report.name}:\n{report.read_text(errors='replace')[:6000]}"
                         for report in reports)

    def require_clean(self):
        reports = self.sanitizer_reports()
        if reports:
            raise Failure("sanitizer reports:\n" + reports)
