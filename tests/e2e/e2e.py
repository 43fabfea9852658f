"""Helpers for the menu's end-to-end scenarios.

The real program runs on its own Xvfb display, is driven by XTEST pointer and key events
(xdotool), is looked at through screenshots of the root window, and asks a desktop of our own
making to open its scenes. The Linux build's desktop: HOME and the XDG directories lie in a
temporary folder, `xdg-open` is reached through a wrapper that logs each request, and the scene
type is handed to a recording handler (or to view3dscene). The Windows build's desktop: a copy of
the test run's Wine prefix, whose registry names a recording program as the player for .wrl
files, with Wine tracing what the menu asks its shell to open.
"""

import json
import os
import random
import re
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

# What the user sees and gets, written out here rather than taken from the program, so that a
# wrong value in the program fails a scenario: the window-relative places of the controls, the
# scene and description each thumbnail stands for, the tooltips and the panel's notice.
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
DESCRIPTIONS = {1: "file1.diz", 2: "file2.diz", 3: "file3.diz", 4: "file4.diz"}
HINTS = {
    "Exit": "Закрыть",
    "Image1": "Экскаватор и грузовик: фиксированная анимация",
    "Image2": "Тренажер экскаватора: свободная анимация",
    "Image3": "Тренажер экскаватора, подъемного крана и грузовика: свободная анимация",
    "Image4": "Тренажер экскаватора: свободная анимация",
}
# Lines 1 to 5 as they are, trailing blanks included; then the player's web address, split
# after its 32nd character.
NOTICE = [
    "Для работы 3D моделей ",
    "экскаваторов необходимо, чтобы на ",
    "Вашем компьютере был установлен ",
    "VRML-плейер.",
    "Его можно скачать по ссылке: ",
    "https://sourceforge.net/projects",
    "/freewrl/",
]
# The notice's rows as the panel shows them: the trailing blanks of its lines hang off the rows'
# ends.
NOTICE_ROWS = [line.rstrip(" ") for line in NOTICE]
PANEL_TEXT_COLOUR = (128, 128, 128)
# The pointer rests this long on a control before its tooltip shows, which then hides after the
# second figure, in seconds.
HINT_PAUSE, HINT_SHOWN = 0.5, 2.5

# Where the pointer rests on each thumbnail: near its top-left corner, so that the tooltip,
# which opens below and right of the pointer, never covers the panel.
REST = {1: (24, 74), 2: (440, 78), 3: (24, 278), 4: (440, 278)}
BACKGROUND = (300, 40)
BAND = (180, 120)
PANEL_CENTRE = (294, 220)
EXIT_CENTRE = (579, 19)

TITLE = "3D Модели"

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
    """A temporary folder, an Xvfb display and the processes started on it; with `wine`, the
    menu is the Windows build run under Wine."""

    def __init__(self, name, wine=None):
        require_tools()
        self.name = name
        self.wine = wine
        self.root = Path(tempfile.mkdtemp(prefix=f"modelmenu-e2e-{name}-"))
        self.processes = []
        self.cleanups = []
        self.shots = 0
        self.xvfb = None
        self._xclient = None
        self._start_display()

    def desktop(self, handler="record", handler_sleep=0, xdg_open=True, trace_opens=False):
        """The desktop the menu asks to open its scenes, as the platform at hand has it."""
        if self.wine:
            if not xdg_open:
                raise ValueError("Windows has no xdg-open")
            return WineDesktop(self, self.wine, handler, handler_sleep, trace_opens)
        return Desktop(self, handler, handler_sleep, xdg_open, trace_opens)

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

    @property
    def xclient(self):
        """One connection of our own to the display, for what no X tool tells (see xclient)."""
        if self._xclient is None:
            from xclient import XClient  # which takes Failure from here
            self._xclient = XClient(self.display)
        return self._xclient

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
        if self._xclient:
            self._xclient.close()
        # Before the display goes: Wine's programs are told to end while they can.
        for cleanup in reversed(self.cleanups):
            try:
                cleanup()
            except (OSError, subprocess.SubprocessError):
                pass  # what is left of them is killed below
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


MENU_LOG = "menu.log"

# Why a description file could not be opened, in the Linux system's words.
LINUX_REASONS = {
    "missing": "No such file or directory",
    "no folder": "No such file or directory",
    "directory": "Is a directory",
    "not regular": "Not a regular file",
}


class DesktopRules:
    """How the menu's windows and messages look on the Linux desktop; a Desktop, or the menu
    alone when it is started without one."""

    env = {}
    wrapper = ()
    # Whether letting go of the pointer at the end of a click is itself a pointer-move event.
    click_moves = False

    def command(self, binary):
        return [*self.wrapper, str(binary)]

    @staticmethod
    def is_box(window):
        return "_NET_WM_WINDOW_TYPE_DIALOG" in window["types"]

    @staticmethod
    def is_tooltip(window):
        return "TOOLTIP" in window["types"]

    @staticmethod
    def box_text(menu, box):
        """The box's message, selected with a triple click on it and read from PRIMARY."""
        left, top, _, _ = box["geometry"]
        menu.session.xdotool("mousemove", left + 80, top + 16, "click", "--repeat", "3",
                             "--delay", "60", 1)
        return wait_for(lambda: menu.session.x("xclip", "-o", "-selection", "primary",
                                               check=False, timeout=5).strip(),
                        3, "the error box's text could not be selected")

    @staticmethod
    def cannot_open(work, name, why):
        """The error box's text for data/<name> below `work` that cannot be opened."""
        return f'Cannot open file "{os.path.realpath(work)}/data/{name}". {LINUX_REASONS[why]}.'

    @staticmethod
    def request_for(model):
        """What the menu hands the desktop for a scene: the path as stored, here with '/'."""
        return f"data/{model}"

    @staticmethod
    def watch_tip():
        """Something that tells the text of the next tooltip shown, where a program can read it
        (see TipWatch); None here."""
        return None


def count_opens(log, name):
    """How often an strace log shows data/<name> opened, by a relative or an absolute path."""
    opened = re.compile(r'openat\([^"]*"(?:[^"]*/)?data/' + re.escape(name) + '"')
    return sum(1 for line in Path(log).read_text(errors="replace").splitlines()
               if opened.search(line))


class Desktop(DesktopRules):
    """An isolated XDG desktop: its own HOME, config and data folders, and one handler for
    model/vrml ("record", "view3dscene" or None); with trace_opens, the menu runs under strace
    so that its reads of the descriptions can be counted."""

    def __init__(self, session, handler="record", handler_sleep=0, xdg_open=True,
                 trace_opens=False):
        root = Path(tempfile.mkdtemp(prefix="desktop-", dir=session.root))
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
        # Nor the system's mailcap: Debian's xdg-open falls back to run-mailcap, which would
        # start whatever player a package registered there (view3dscene does).
        self.mailcap = root / "mailcap"
        self.mailcap.touch()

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
            "MAILCAPS": str(self.mailcap),
            "PATH": self.path,
        }
        self.opens_log = session.root / "openat.log"
        if trace_opens:
            self.wrapper = ("strace", "-f", "-qq", "-e", "trace=openat", "-o",
                            str(self.opens_log))

    def opens(self, name):
        return count_opens(self.opens_log, name)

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

    def outcomes(self):
        """Whether each request that has finished succeeded."""
        return [code == 0 for code in self.open_results()]

    def handled(self, event="start"):
        if not self.handler_log.exists():
            return []
        entries = [json.loads(line) for line in self.handler_log.read_text().splitlines()]
        return [entry for entry in entries if entry["event"] == event]


class Wine:
    """Where the test run's Wine is: the 64-bit loader, the prefix made once for the run (its
    registry names the recorder as the player for .wrl files) and the folder of the helper
    programs (recorder.exe, holder.exe, box-reader.exe, system-text.exe, tip-reader.exe,
    closer.exe, accessible-reader.exe)."""

    def __init__(self, loader, prefix, helpers):
        self.loader = str(loader)
        self.server = str(Path(loader).parent / "wineserver")
        self.prefix = Path(prefix).resolve()
        self.helpers = Path(helpers).resolve()
        for program in (self.loader, self.server):
            if not os.access(program, os.X_OK):
                raise Failure(f"no Wine program at {program} (tools/install-deps.sh test "
                              "installs Wine)")
        if not (self.prefix / "system.reg").exists():
            raise Failure(f"no Wine prefix at {self.prefix}: it is made by the test "
                          "wine_prefix (ctest makes it before the scenarios)")


def windows_path(path):
    """A Unix path as Windows programs under Wine name it: drive Z: is the root."""
    return "Z:" + str(path).replace("/", "\\")


def unix_path(path):
    """A Z: path of Wine's back to the Unix path; anything else is left as it is."""
    return path[2:].replace("\\", "/") if path[:2].upper() == "Z:" else path


WINE_ESCAPE = re.compile(r"\\([0-9a-fA-F]{4}|.)")
WINE_STRING = r'\(null\)|L"(?:[^"\\]|\\.)*"'


def wine_string(token):
    r"""A string as Wine's debug output writes it: L"..." with \\, \", \n, \r, \t and \HHHH for
    other characters, or (null)."""
    if token == "(null)":
        return None

    def unescape(match):
        code = match.group(1)
        if len(code) == 4:
            return chr(int(code, 16))
        return {"n": "\n", "r": "\r", "t": "\t"}.get(code, code)
    return WINE_ESCAPE.sub(unescape, token[2:-1])


# Wine's trace of each ShellExecute call: the owner window, verb, file, parameters, folder and
# show command, exactly as the menu passed them; then what the call returned.
SHELL_EXECUTE = re.compile(
    rf"trace:exec:SHELL_execute mask=\S+ hwnd=(\S+) verb=({WINE_STRING}) file=({WINE_STRING}) "
    rf"parm=({WINE_STRING}) dir=({WINE_STRING}) show=(\S+)")
SHELL_EXECUTE_RESULT = re.compile(r"trace:exec:SHELL_execute retval (\d+)")

# The Windows error numbers whose texts the menu's boxes carry, by the reason they stand for.
WINDOWS_ERRORS = {"missing": 2, "no folder": 3, "directory": 5, "sharing": 32}


# Program files of a prefix: nobody writes to them, so a copy may share them.
PROGRAM_FILES = {".dll", ".exe", ".nls", ".sys", ".drv", ".ocx", ".cpl", ".acm", ".tlb", ".ds",
                 ".com", ".ax", ".msstyles", ".icm", ".manifest"}


def copy_prefix(source, target):
    """A copy of a Wine prefix that takes a moment: its hundreds of megabytes of programs are
    hard links, everything else (the registry, which Wine rewrites in place, the .ini files)
    real copies. Debian's Wine notes the folder of a prefix's wineserver in the file
    "wineserver": the copy gets a server of its own. The users' temporary folders start empty:
    the core's tests, running in the prefix meanwhile, make and remove files there."""
    for folder, subfolders, files in os.walk(source):
        relative = Path(folder).relative_to(source)
        (target / relative).mkdir(parents=True, exist_ok=True)
        if relative.parent.parent == Path("drive_c/users") and relative.name == "Temp":
            subfolders.clear()
            continue
        for name in subfolders + files:
            path = Path(folder) / name
            copy = target / relative / name
            if path.is_symlink():
                copy.symlink_to(os.readlink(path))
            elif name in files and path.suffix.lower() in PROGRAM_FILES:
                os.link(path, copy)
            elif name in files and not (relative == Path(".") and name == "wineserver"):
                shutil.copy2(path, copy)


class WineDesktop(DesktopRules):
    """The Windows desktop of one scenario under Wine: a copy of the run's prefix with a
    wineserver of its own, so that Wine's programs live on this session's display and nothing
    is shared with scenarios running beside it; the recorder as the player for .wrl files (or
    none); and Wine's trace of the menu's shell calls standing in for xdg-open's log. With
    trace_opens, the wineserver, which opens files for Windows programs, runs under strace so
    that the menu's reads of the descriptions can be counted."""

    # Windows may tell the program that the pointer moved when a control that held it from the
    # press on lets go of it at the release.
    click_moves = True

    def __init__(self, session, wine, handler="record", handler_sleep=0, trace_opens=False):
        if handler not in ("record", None):
            raise ValueError(handler)
        self.session = session
        self.wine = wine
        # Beside the run's prefix, on the same file system, so that its programs can be hard
        # links (see copy_prefix).
        self.root = Path(tempfile.mkdtemp(prefix=f"e2e-{session.name}-", dir=wine.prefix.parent))
        session.cleanups.append(self.close)
        self.prefix = self.root / "prefix"
        copy_prefix(wine.prefix, self.prefix)
        self.handler_log = self.root / "recorder.log"
        self.opens_log = session.root / "openat.log"
        self.helper_env = {**session.env, "WINEPREFIX": str(self.prefix), "WINEDEBUG": "-all",
                           "WINEDLLOVERRIDES": "mscoree=;mshtml=;winemenubuilder.exe=d"}
        self.env = {
            **self.helper_env,
            # Wine's own trace of what the menu asks its shell to open.
            "WINEDEBUG": "-all,trace+exec",
            "MODELMENU_RECORDER_LOG": windows_path(self.handler_log),
            "MODELMENU_RECORDER_SLEEP": str(handler_sleep),
        }
        self.server = None
        self._start_server(trace_opens)
        self.reasons = {}
        if handler is None:
            self.run_helper("reg", "delete", r"HKLM\Software\Classes\.wrl", "/f")

    def _server_folder(self):
        # Where Wine puts the socket of a prefix's wineserver: a folder named after the prefix's
        # device and inode, below /tmp/.wine-<uid>; Debian's Wine makes a folder of its own for
        # each prefix instead, and notes its name in the prefix.
        status = self.prefix.stat()
        name = f"server-{status.st_dev:x}-{status.st_ino:x}"
        noted = self.prefix / "wineserver"
        if noted.exists():
            return Path("/tmp") / noted.read_text().strip() / name
        return Path("/tmp") / f".wine-{os.getuid()}" / name

    def _start_server(self, trace_opens):
        command = [self.wine.server, "--foreground", "--persistent"]
        if trace_opens:
            command = ["strace", "-f", "-qq", "--seccomp-bpf", "-e", "trace=openat", "-o",
                       str(self.opens_log), *command]
        log = open(self.session.root / "wineserver.log", "ab")
        self.server = subprocess.Popen(command, env=self.helper_env, stdout=log,
                                       stderr=subprocess.STDOUT, start_new_session=True)
        self.session.processes.append(self.server)
        # Until it listens, a Wine program would start a wineserver of its own instead.
        wait_for(lambda: (self._server_folder() / "socket").exists() or
                 self.server.poll() is not None, 20,
                 "the scenario's wineserver did not start within 20 s")
        if self.server.poll() is not None:
            raise Failure("the scenario's wineserver ended at start: " +
                          (self.session.root / "wineserver.log").read_text(errors="replace"))

    def command(self, binary):
        return [self.wine.loader, str(binary)]

    def run_helper(self, program, *args, timeout=60):
        """Runs a Windows program in this prefix (a helper of ours, or one of Wine's) and
        returns its output."""
        path = self.wine.helpers / f"{program}.exe"
        # Into files, not pipes: the first program of a prefix starts Wine's services, which
        # keep its output open long after it has ended.
        with tempfile.TemporaryFile() as output, tempfile.TemporaryFile() as errors:
            code = subprocess.run([self.wine.loader, str(path) if path.exists() else program,
                                   *args], env=self.helper_env, stdout=output, stderr=errors,
                                  timeout=timeout).returncode
            output.seek(0)
            errors.seek(0)
            if code != 0:
                raise Failure(f"{program} {' '.join(args)} failed under Wine with {code}: "
                              f"{errors.read().decode(errors='replace')}")
            return output.read().decode("utf-8", errors="replace")

    def hold(self, path, mode):
        """Keeps a file open in another Windows program until the holder is released."""
        return Holder(self, path, mode)

    def opens(self, name):
        return count_opens(self.opens_log, name)

    def shell_calls(self):
        log = self.session.root / MENU_LOG
        return SHELL_EXECUTE.findall(log.read_text(errors="replace")) if log.exists() else []

    def requests(self):
        """What the menu asked the shell to open, one entry per call: the file as passed, with
        whatever else differs from an "open" with no parameters or folder, shown normally and
        owned by a window."""
        requests = []
        for owner, verb, file, parameters, folder, show in self.shell_calls():
            odd = []
            if verb != 'L"open"':
                odd.append(f"verb {verb}")
            if parameters != "(null)" or folder != "(null)":
                odd.append(f"parameters {parameters}, folder {folder}")
            if int(show, 16) != 1:
                odd.append(f"show command {show}")
            if int(owner, 16) == 0:
                odd.append("no owner window")
            requests.append(wine_string(file) + (f" ({'; '.join(odd)})" if odd else ""))
        return requests

    def open_results(self):
        log = self.session.root / MENU_LOG
        text = log.read_text(errors="replace") if log.exists() else ""
        return [int(code) for code in SHELL_EXECUTE_RESULT.findall(text)]

    def outcomes(self):
        # ShellExecute succeeds with a value above 32.
        return [code > 32 for code in self.open_results()]

    def handled(self, event="start"):
        """The recorder's notes, its arguments and current folder as Unix paths."""
        if not self.handler_log.exists():
            return []
        entries = [json.loads(line) for line in
                   self.handler_log.read_text(encoding="utf-8").splitlines()]
        for entry in entries:
            if "cwd" in entry:
                entry["cwd"] = unix_path(entry["cwd"])
                entry["argv"] = [unix_path(argument) for argument in entry["argv"]]
        return [entry for entry in entries if entry["event"] == event]

    @staticmethod
    def is_box(window):
        # Wine shows owned windows as dialogs; of the menu's, only a box has a caption.
        return "_NET_WM_WINDOW_TYPE_DIALOG" in window["types"] and window["name"] != ""

    @staticmethod
    def is_tooltip(window):
        return "_NET_WM_WINDOW_TYPE_DIALOG" in window["types"] and window["name"] == ""

    def box_text(self, menu, box):
        """The box's message, read from its text control by a Windows program of ours; the box
        is also checked to show an icon and one OK button, as the error box does."""
        shown = [json.loads(line) for line in self.run_helper("box-reader").splitlines()]
        matching = [entry for entry in shown if entry["caption"] == box["name"]]
        if len(matching) != 1:
            raise Failure(f"the desktop showed the boxes {shown}, not one titled {box['name']!r}")
        found = matching[0]
        if found["buttons"] != ["OK"] or not found["icon"] or len(found["texts"]) != 1:
            raise Failure(f"the error box showed {found}, not an icon, one text and one OK "
                          "button")
        return found["texts"][0]

    def reason(self, why):
        if why in WINDOWS_ERRORS and why not in self.reasons:
            texts = self.run_helper("system-text", *map(str, WINDOWS_ERRORS.values()))
            self.reasons.update(zip(WINDOWS_ERRORS, map(json.loads, texts.splitlines())))
        return self.reasons.get(why) or LINUX_REASONS[why]

    def cannot_open(self, work, name, why):
        # Reasons that Windows has no words for are the menu's own, as on Linux.
        path = windows_path(f"{os.path.realpath(work)}/data/{name}")
        return f'Cannot open file "{path}". {self.reason(why)}.'

    @staticmethod
    def request_for(model):
        return f"data\\{model}"

    def watch_tip(self):
        return TipWatch(self)

    def close(self):
        """Ends the prefix's wineserver and Wine's programs with it, and removes the copy."""
        if self.server and self.server.poll() is None:
            folder = self._server_folder()
            subprocess.run([self.wine.server, "-k"], env=self.helper_env, capture_output=True,
                           timeout=30)
            try:
                self.server.wait(timeout=30)
            except subprocess.TimeoutExpired:
                pass  # the session kills what is left
            if folder.exists():
                shutil.rmtree(folder, ignore_errors=True)
                if folder.parent.name.startswith("wine-"):
                    try:
                        folder.parent.rmdir()  # Debian's folder of this prefix alone
                    except OSError:
                        pass
        shutil.rmtree(self.root, ignore_errors=True)


class Holder:
    """A Windows program holding a file open: "alone" (shared with nobody), "writing" (shared
    with readers) or "reading" (shared with readers)."""

    def __init__(self, desktop, path, mode):
        self.process = subprocess.Popen(
            [desktop.wine.loader, str(desktop.wine.helpers / "holder.exe"), windows_path(path),
             mode], env=desktop.helper_env, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
            stderr=subprocess.PIPE, start_new_session=True)
        desktop.session.processes.append(self.process)
        ready, _, _ = select.select([self.process.stdout], [], [], 30)
        said = self.process.stdout.readline() if ready else b""
        if said.strip() != b"held":
            raise Failure(f"the holder did not open {path} ({mode}): "
                          f"{self.process.stderr.read1().decode(errors='replace')}")

    def release(self):
        self.process.stdin.write(b"\n")
        self.process.stdin.close()
        if self.process.wait(timeout=30) != 0:
            raise Failure(f"the holder ended with {self.process.returncode}")


class TipWatch:
    """A Windows program waiting for the next tooltip to show, started before the pointer comes
    to rest, since the tooltip is up for a shorter time than Wine takes to start a program."""

    def __init__(self, desktop):
        self.process = subprocess.Popen(
            [desktop.wine.loader, str(desktop.wine.helpers / "tip-reader.exe")],
            env=desktop.helper_env, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
            start_new_session=True)
        desktop.session.processes.append(self.process)
        ready, _, _ = select.select([self.process.stdout], [], [], 30)
        said = self.process.stdout.readline() if ready else b""
        if said.strip() != b"ready":
            raise Failure("the tip reader did not start: "
                          f"{self.process.stderr.read1().decode(errors='replace')}")

    def text(self):
        """The text of the tooltip that showed, or None when none showed."""
        try:
            output, errors = self.process.communicate(timeout=30)
        except subprocess.TimeoutExpired:
            raise Failure("the tip reader did not end within 30 s") from None
        if self.process.returncode != 0:
            return None
        return json.loads(output.decode("utf-8"))["text"]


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
        self.desktop = desktop or DesktopRules()
        self.sanitizer_logs = session.root / "sanitizers"
        self.sanitizer_logs.mkdir(exist_ok=True)
        env = dict(session.env)
        env.update(self.desktop.env)
        # LeakSanitizer cannot work under ptrace.
        leaks = leaks and not wrapper and not self.desktop.wrapper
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
        self.output = open(session.root / MENU_LOG, "ab")
        self.process = subprocess.Popen([*wrapper, *self.desktop.command(binary)], cwd=cwd,
                                        env=env, stdout=self.output, stderr=subprocess.STDOUT,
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
        log = (self.session.root / MENU_LOG).read_text(errors="replace")[-3000:]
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
        """Visible message boxes of the program."""
        return [w for w in self.session.windows() if self.desktop.is_box(w)]

    def tooltips(self):
        return [w for w in self.session.windows() if self.desktop.is_tooltip(w)]

    def box_text(self, box):
        return self.desktop.box_text(self, box)

    def wait_panel_change(self, before, after_what, timeout=10):
        def changed():
            self.require_alive(f"after {after_what}")
            now = self.panel()
            return now if now != before else None
        return wait_for(changed, timeout, f"after {after_what} the panel still showed what it "
                                          f"showed before, {timeout} s later")

    def sync(self, timeout=30):
        """Returns once the menu has handled every event sent to it before and drawn what they
        changed, so that what it has not done by then it was not going to do. It answers a
        window manager's ping from its event loop in turn with the events before it; it draws
        after handling a batch of them, so the second of two pings is answered after that."""
        for _ in range(2):
            self.require_alive("while it was asked to answer a ping")
            if not self.session.xclient.ping(int(self.window["id"]), timeout):
                raise Failure(f"the menu did not answer a ping within {timeout} s"
                              + self.ended_text())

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


# ---------------------------------------------------------------------------------------------
# Steps the scenarios share

def settle(menu):
    """The screen once the menu has handled and drawn everything sent to it, with no tooltip up.
    The pointer rests where no tooltip comes (off the controls that have one)."""
    wait_for(lambda: not menu.tooltips(), 10, "a tooltip stayed up 10 s with the pointer where "
             "none comes")
    menu.sync()  # the window drawn again where a tooltip hid
    return menu.session.screenshot()


def hover(menu, row):
    """Moves onto thumbnail `row` and waits until the panel shows something new."""
    before = menu.panel()
    menu.move(*REST[row])
    return menu.wait_panel_change(before, f"moving onto Image{row}")


def require_unchanged(menu, before, after_what):
    menu.sync()
    if menu.panel() != before:
        raise Failure(f"after {after_what} the panel changed, though it was not meant to")


def expect_box(menu, after_what, text=None):
    """Waits for the one error box, checks title and text, and dismisses it with Enter."""
    wait_for(menu.boxes, 10, f"after {after_what} no error box appeared within 10 s")
    menu.sync()  # a second box for the same event would be up by now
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
    wait_for(lambda: not menu.boxes(), 10,
             f"after {after_what}, Enter left the error box open for 10 s")
    menu.require_alive(f"after the error box for {after_what} was dismissed")


def expect_no_box(menu, after_what):
    menu.sync()  # a box for `after_what` would be up by now
    if menu.boxes():
        raise Failure(f"after {after_what} an error box appeared")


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
    wait_for(lambda: len(desktop.handled()) >= started, 20, failure or
             f"after a click on Image{row} no player was started within 20 s")
    got = request_of(desktop.handled()[-1], work)
    if got != f"data/{MODELS[row]}":
        raise Failure(f"after a click on Image{row} the player {got}, not data/{MODELS[row]}")


def expect_requests(desktop, expected, what):
    """Waits until the desktop has been asked for expected[-1], the scene of a last click, and a
    player has run for each request; then the requests must be `expected`, one player each.
    The menu handles events in order, so any other request would have come before the last."""
    wait_for(lambda: desktop.requests()[-1:] == expected[-1:] and
             len(desktop.handled()) >= len(desktop.requests()), 20,
             lambda: f"{what} made the requests {desktop.requests()} and started "
                     f"{len(desktop.handled())} players within 20 s, not {expected}, one player "
                     "each")
    requests, players = desktop.requests(), len(desktop.handled())
    if requests != expected or players != len(expected):
        raise Failure(f"{what} made the requests {requests} and started {players} players, "
                      f"not {expected}, one player each")


def finish(menu):
    menu.exit_by_button()
    menu.require_clean()
