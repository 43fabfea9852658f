"""The menu on a Wayland desktop: the real program with Qt's Wayland plugin under sway's headless
back-end, a pointer of our own through the wlr virtual-pointer protocol, screenshots with grim.
Run by pytest (see conftest.py):

    python3 -m pytest tests/e2e/wayland.py --binary build/ui/qt/modelmenu -k scale_2

sway will not run as root: run as root, the scenario starts sway and the menu as the user
nobody, in folders of its own.
"""

import json
import os
import shutil
import socket
import struct
import subprocess
import tempfile
import time
from pathlib import Path

import pytest

from e2e import (EXIT_CENTRE, HERE, PANEL, REPO, REST, WINDOW_SIZE, Desktop, Failure, Shot,
                 expect_player, expect_requests, make_workdir, wait_for)

APP_ID = "ru.lotmira.modelmenu"
SCREEN = (1280, 1024)  # the output's pixels
BUTTON_LEFT = 0x110  # the evdev code of the primary button
NAVY = (0, 0, 128)


class Wire:
    """A Wayland client that speaks the wire protocol itself: enough to bind a global and send
    requests, with no library beyond Python's."""

    def __init__(self, path):
        self.socket = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.socket.connect(str(path))
        self.last_id = 1  # the display
        self.pending = b""
        self.globals = {}
        self.registry = self.new_id()
        self.send(1, 1, struct.pack("<I", self.registry))  # wl_display.get_registry
        self.roundtrip()

    def new_id(self):
        self.last_id += 1
        return self.last_id

    def send(self, target, opcode, arguments=b""):
        self.socket.sendall(struct.pack("<II", target, (8 + len(arguments)) << 16 | opcode)
                            + arguments)

    def roundtrip(self):
        """Waits until the compositor has handled every request sent so far."""
        callback = self.new_id()
        self.send(1, 0, struct.pack("<I", callback))  # wl_display.sync
        while True:
            target, opcode, body = self.receive()
            if target == callback and opcode == 0:
                return
            if target == 1 and opcode == 0:  # wl_display.error
                raise Failure(f"the compositor refused a request: {text(body, 8)[0]}")
            if target == self.registry and opcode == 0:  # wl_registry.global
                name, = struct.unpack_from("<I", body)
                interface, end = text(body, 4)
                version, = struct.unpack_from("<I", body, end)
                self.globals[interface] = (name, version)

    def receive(self):
        while len(self.pending) < 8 or \
                len(self.pending) < struct.unpack_from("<I", self.pending, 4)[0] >> 16:
            chunk = self.socket.recv(65536)
            if not chunk:
                raise Failure("the compositor closed the connection")
            self.pending += chunk
        target, word = struct.unpack_from("<II", self.pending)
        body, self.pending = self.pending[8:word >> 16], self.pending[word >> 16:]
        return target, word & 0xffff, body

    def bind(self, interface, version):
        if interface not in self.globals:
            raise Failure(f"the compositor offers no {interface}")
        name, offered = self.globals[interface]
        bound = self.new_id()
        encoded = interface.encode() + b"\0"
        self.send(self.registry, 0, struct.pack("<II", name, len(encoded)) + encoded +
                  b"\0" * (-len(encoded) % 4) + struct.pack("<II", min(version, offered), bound))
        return bound


def text(body, offset):
    length, = struct.unpack_from("<I", body, offset)
    return (body[offset + 4:offset + 3 + length].decode(),
            offset + 4 + length + (-length % 4))


class Pointer:
    """A virtual pointer device (zwlr_virtual_pointer_v1) on the compositor's seat, placed in
    the layout's logical coordinates."""

    def __init__(self, path, extent):
        self.wire = Wire(path)
        manager = self.wire.bind("zwlr_virtual_pointer_manager_v1", 1)
        self.device = self.wire.new_id()
        self.wire.send(manager, 0, struct.pack("<II", 0, self.device))  # on the default seat
        self.extent = extent
        self.wire.roundtrip()

    def _frame(self, opcode, arguments):
        stamp = int(time.monotonic() * 1000) & 0xffffffff
        self.wire.send(self.device, opcode, struct.pack("<I", stamp) + arguments)
        self.wire.send(self.device, 4)  # frame
        self.wire.roundtrip()

    def move(self, x, y):
        self._frame(1, struct.pack("<IIII", x, y, *self.extent))  # motion_absolute

    def button(self, pressed):
        self._frame(2, struct.pack("<II", BUTTON_LEFT, int(pressed)))


class Compositor:
    """sway on its headless back-end, one output of SCREEN pixels at the given scale, as an
    unprivileged user when run as root."""

    def __init__(self, root, scale):
        self.root = root
        self.processes = []
        self.user = {}
        if os.geteuid() == 0:
            self.user = {"user": "nobody", "group": "nogroup", "extra_groups": []}
        self.runtime = root / "runtime"
        self.runtime.mkdir(mode=0o700)
        (root / "home").mkdir()
        config = root / "sway.config"
        config.write_text(f"output HEADLESS-1 resolution {SCREEN[0]}x{SCREEN[1]} scale {scale}\n"
                          "xwayland disable\n")
        self.env = {"PATH": "/usr/bin:/bin", "HOME": str(root / "home"),
                    "XDG_RUNTIME_DIR": str(self.runtime), "LANG": "C.UTF-8"}
        self.hand_over(root)
        self.start(["sway", "-c", str(config)], "sway.log", WLR_BACKENDS="headless",
                   WLR_LIBINPUT_NO_DEVICES="1", WLR_RENDERER="pixman")

        def sockets():
            if self.processes[0].poll() is not None:
                raise Failure("sway ended at start: " + self.log("sway.log"))
            waylands = [p for p in self.runtime.glob("wayland-*") if p.suffix != ".lock"]
            ipcs = list(self.runtime.glob("sway-ipc.*.sock"))
            return (waylands[0], ipcs[0]) if waylands and ipcs else None
        try:
            self.display, self.ipc = wait_for(sockets, 30, "sway made no sockets within 30 s")
            output = self.sway("get_outputs")[0]
        except Failure:
            self.close()
            raise
        self.layout = (output["rect"]["width"], output["rect"]["height"])

    def hand_over(self, path):
        """Gives the unprivileged user a folder and all below it."""
        if self.user:
            subprocess.run(["chown", "-R", "nobody:nogroup", str(path)], check=True)

    def start(self, command, log, cwd=None, **env):
        process = subprocess.Popen(command, cwd=cwd, env={**self.env, **env},
                                   stdout=open(self.root / log, "ab"), stderr=subprocess.STDOUT,
                                   start_new_session=True, **self.user)
        self.processes.append(process)
        return process

    def log(self, name):
        path = self.root / name
        return path.read_text(errors="replace")[-3000:] if path.exists() else ""

    def sway(self, query):
        result = subprocess.run(["swaymsg", "-s", str(self.ipc), "-r", "-t", query],
                                capture_output=True, timeout=30)
        if result.returncode != 0:
            raise Failure(f"swaymsg -t {query} failed: {result.stderr.decode(errors='replace')}")
        return json.loads(result.stdout)

    def windows(self, app_id):
        found = []

        def walk(node):
            if node.get("app_id") == app_id:
                found.append(node)
            for child in node.get("nodes", []) + node.get("floating_nodes", []):
                walk(child)
        walk(self.sway("get_tree"))
        return found

    def screenshot(self):
        result = subprocess.run(["grim", "-t", "ppm", "-"], capture_output=True, timeout=60,
                                env={**self.env, "WAYLAND_DISPLAY": str(self.display)})
        if result.returncode != 0:
            raise Failure("grim failed: " + result.stderr.decode(errors="replace"))
        return Shot(result.stdout)

    def close(self):
        for process in reversed(self.processes):
            if process.poll() is None:
                os.killpg(process.pid, 9)
                process.wait()


class Scenario:
    """One scenario's folders, compositor, pointer, desktop and menu."""

    def __init__(self, name, binary, scale):
        self.root = Path(tempfile.mkdtemp(prefix=f"modelmenu-wayland-{name}-"))
        self.root.chmod(0o755)
        self.compositor = None
        self.compositor = Compositor(self.root, scale)
        try:
            self._start(binary, scale)
        except BaseException:
            self.close()
            raise

    def _start(self, binary, scale):
        self.scale = scale
        self.pointer = Pointer(self.compositor.display, self.compositor.layout)
        self.park()
        self.work = make_workdir(self)
        self.desktop = Desktop(self)
        self.program = self.root / "modelmenu"
        shutil.copy(binary, self.program)  # where the unprivileged user can reach it
        self.sanitizer_logs = self.root / "sanitizers"
        self.sanitizer_logs.mkdir()
        self.compositor.hand_over(self.root)
        self.menu = self.compositor.start(
            [str(self.program)], "menu.log", cwd=self.work,
            **{**self.desktop.env, "WAYLAND_DISPLAY": str(self.compositor.display),
               "QT_QPA_PLATFORM": "wayland",
               # A sanitizer build's reports, as the scenarios on Xvfb take them.
               "ASAN_OPTIONS": f"log_path={self.sanitizer_logs}/asan:detect_leaks=1"
                               ":abort_on_error=0:exitcode=66",
               "UBSAN_OPTIONS": f"log_path={self.sanitizer_logs}/ubsan:print_stacktrace=1"
                                ":halt_on_error=1",
               "LSAN_OPTIONS": f"suppressions={HERE / 'lsan.supp'}:print_suppressions=0"})

        def window():
            if self.menu.poll() is not None:
                raise Failure(f"the menu ended at start with {self.menu.returncode}: "
                              + self.compositor.log("menu.log"))
            found = self.compositor.windows(APP_ID)
            return found[0] if found else None
        self.window = wait_for(window, 30, "no window of the menu appeared within 30 s")
        self.origin = (self.window["rect"]["x"], self.window["rect"]["y"])
        # Mapped before it is drawn: its bottom row shows the window colour once it is.
        wait_for(lambda: self.pixels((300, 400, 1, 1)) == bytes(NAVY) * scale * scale, 30,
                 "the menu's window was not drawn within 30 s")

    def park(self):
        """The pointer off the window, in the layout's bottom-right corner."""
        self.pointer.move(self.compositor.layout[0] - 1, self.compositor.layout[1] - 1)

    def at(self, x, y):
        return self.origin[0] + x, self.origin[1] + y

    def move(self, x, y):
        # Two motions: the first one brings the pointer into the window, the second one moves
        # it there, as a real pointer's many do.
        self.pointer.move(*self.at(x - 1, y))
        time.sleep(0.05)  # apart, so that neither the compositor nor Qt folds them into one
        self.pointer.move(*self.at(x, y))

    def click(self, x, y):
        self.move(x, y)
        self.pointer.button(True)
        self.pointer.button(False)

    def pixels(self, rect, shot=None):
        """The screenshot's pixels of a window-relative rectangle, at the output's scale."""
        left, top = self.at(*rect[:2])
        s = self.scale
        return (shot or self.compositor.screenshot()).region(
            (left * s, top * s, rect[2] * s, rect[3] * s))

    def panel(self):
        return self.pixels(PANEL)

    def exit(self):
        self.click(*EXIT_CENTRE)
        try:
            code = self.menu.wait(timeout=30)
        except subprocess.TimeoutExpired:
            raise Failure("after a click on the close button the menu still ran 30 s later") \
                from None
        reports = "\n".join(path.read_text(errors="replace")[:6000]
                            for path in sorted(self.sanitizer_logs.iterdir()))
        if code != 0 or reports:
            raise Failure(f"after a click on the close button the menu ended with {code}: "
                          + (reports or self.compositor.log("menu.log")))

    def keep(self, shot, label):
        return str(shot.save(self.root / f"{label}.ppm"))

    def close(self):
        if self.compositor:
            self.compositor.close()


def picture(name):
    """An asset's pixels as RGB bytes."""
    ppm = subprocess.run(["convert", str(REPO / "assets" / name), "-depth", "8", "ppm:-"],
                         capture_output=True, check=True).stdout
    return Shot(ppm)


def undecorated(scenario):
    window = scenario.window
    size = (window["rect"]["width"], window["rect"]["height"])
    if size != WINDOW_SIZE or window["deco_rect"]["height"] != 0 or \
            window["border"] not in ("none", "csd") or window["type"] != "floating_con":
        raise Failure(f"the window was {window['type']} {size[0]}x{size[1]} with border "
                      f"{window['border']} and decoration {window['deco_rect']}, not a floating "
                      "undecorated 600x401")


def hover_shows_description(scenario):
    notice = scenario.panel()
    scenario.move(*REST[2])
    wait_for(lambda: scenario.panel() != notice, 10,
             "after moving onto Image2 the panel still showed the notice 10 s later")


def first_shot(scenario, test, timeout, failure):
    """The first screenshot that passes test(shot)."""
    def shot():
        taken = scenario.compositor.screenshot()
        return taken if test(taken) else None
    return wait_for(shot, timeout, failure)


def cursor_mark(scenario, before, after, spot):
    """Where the pointer drawn in `after` differs from `before` near a window point: the
    pointer's shape, from above its tip to just above where a tooltip would open."""
    x, y = scenario.at(*spot)
    return {(dx, dy) for dx in range(-12, 24) for dy in range(-8, 14)
            if before.pixel(x + dx, y + dy) != after.pixel(x + dx, y + dy)}


# ---------------------------------------------------------------------------------------------
# Scenarios

@pytest.fixture
def scenario_at(request, binary, case_folder):
    """Starts a case's compositor and menu at a scale; closes them at its end."""
    missing = [tool for tool in ("sway", "swaymsg", "grim", "convert")
               if shutil.which(tool) is None]
    if missing:
        raise Failure("missing tools: " + ", ".join(missing) +
                      " (tools/install-deps.sh test installs them)")
    started = []

    def start(scale):
        scenario = Scenario(request.node.name, binary, scale)
        case_folder(scenario.root)
        started.append(scenario)
        return scenario
    yield start
    for scenario in started:
        scenario.close()


def test_scale_1(scenario_at):
    """Undecorated 600x401; the picture as drawn; hover shows a description; a click makes one
    request; the hand stays once the tooltip is up; the close button ends with code 0."""
    scenario = scenario_at(1)
    undecorated(scenario)
    shot = scenario.compositor.screenshot()
    art = picture("Image1.png")
    if scenario.pixels((16, 69, 150, 101), shot) != art.pixels:
        raise Failure(f"Image1 was not drawn as its picture (screenshot "
                      f"{scenario.keep(shot, 'image1')})")
    hover_shows_description(scenario)

    # The pointer's shape over Image1 just after it arrived, and once the tooltip is up.
    spot = (REST[1][0] + 20, REST[1][1] + 10)
    tip = (spot[0], spot[1] + 20, 60, 8)  # where the tooltip opens, below the pointer
    # A busy machine may be slower to take the first shot than the tooltip is to open: try again.
    unseen = None
    for attempt in range(5):
        if attempt:
            hover_shows_description(scenario)  # Image2's text, for Image1's to replace
            scenario.park()
            # Off the window long enough for the last try's tooltip to go, and for Qt to stop
            # showing the next one at once: part of the input, as a user's pause.
            time.sleep(5)
        scenario.park()
        bare = scenario.compositor.screenshot()
        before = scenario.pixels(PANEL, bare)
        scenario.move(*spot)
        # The menu sets its pointer as the pointer comes in, before it handles the moves that
        # bring Image1's text to the panel: by the shot that shows the text, the hand is drawn.
        arrived = first_shot(scenario, lambda shot: scenario.pixels(PANEL, shot) != before, 10,
                             "moving onto Image1 did not change the panel within 10 s")
        try:
            rested = first_shot(
                scenario, lambda shot: scenario.pixels(tip, shot) != scenario.pixels(tip, bare), 10,
                "resting on Image1, no tooltip showed within 10 s")
        except Failure as missed:
            # Under load two shots can lie further apart than the tooltip stays: look again.
            unseen = missed
            continue
        if scenario.pixels(tip, arrived) == scenario.pixels(tip, bare) and \
                cursor_mark(scenario, bare, arrived, spot):
            break  # the first shot came before the tooltip, the second one with it
    else:
        raise unseen or Failure("could not see the pointer over Image1 both before and with its tooltip")
    hand = cursor_mark(scenario, bare, arrived, spot)
    if not hand or cursor_mark(scenario, bare, rested, spot) != hand:
        raise Failure(f"once the tooltip was up the pointer over Image1 had another shape "
                      f"(screenshots {scenario.keep(arrived, 'arrived')}, "
                      f"{scenario.keep(rested, 'rested')})")

    scenario.click(*REST[1])
    expect_player(scenario.desktop, scenario.work, 1)
    # The menu handles the pointer's events in order: a later click's request comes after a
    # second one for Image1.
    scenario.click(*REST[2])
    expect_requests(scenario.desktop, ["data/excanim1.wrl", "data/excanim3.wrl"],
                    "a click on Image1 and then one on Image2")
    scenario.exit()


def test_scale_2(scenario_at):
    """At scale 2 the window keeps its size and the thumbnails are their large pictures,
    pixel for pixel; hover and close work as at scale 1."""
    scenario = scenario_at(2)
    undecorated(scenario)
    art = picture("Image1@2x.png")
    shot = scenario.compositor.screenshot()
    drawn = scenario.pixels((16, 69, 150, 101), shot)
    differing = sum(1 for i in range(0, len(drawn), 3) if drawn[i:i + 3] != art.pixels[i:i + 3])
    if differing:
        raise Failure(f"at scale 2, {differing} pixels of Image1 differed from Image1@2x.png "
                      f"(screenshot {scenario.keep(shot, 'scale-2')})")
    hover_shows_description(scenario)
    scenario.exit()
