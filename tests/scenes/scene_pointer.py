#!/usr/bin/env python3
"""Drives a world in a player's real window with a real pointer, on its own Xvfb.

scene_pointer.py [--player NAME] MODE WORLD.wrl [CONTROLS.json]
  NAME: view3dscene (the default) or freewrl, a row of PLAYERS.

quiet WORLD.wrl
    Opens the world and waits until it is drawn; fails on any message from the player.
controls WORLD.wrl CONTROLS.json
    For each of the world's rows in CONTROLS.json (tools/scenes/generate.py --controls 600x404:
    where each control shows at the opening view), starts the player afresh, presses there and
    drags or holds, and checks that the picture changed where the machine's part is and
    nowhere at the edges (a press that misses every sensor turns the view instead).
task WORLD.wrl CONTROLS.json
    The dig-and-load task robot: from the opening view, the world's whole job as the table plans
    it (drags on the machine, a click on the truck), each drag followed by a wait until the
    picture holds still; then the earth must show where the table says (the bed or the heap,
    the deeper pit: the picture there changed, the machine back at its opening pose), and a
    truck sent off must come back empty (its bed as it was at the start). On a world that
    writes its work script's state to the player's log or console (probe_worlds.py), each drag
    is aimed from the pose the machine is in, and after each the bucket, the load and the pit
    must be the plan's.
viewpoints WORLD.wrl
    Steps through every viewpoint with Page Down (a viewpoint named in letters view3dscene's
    font lacks logs "missing glyph").
camera WORLD.wrl
    Presses and drags that miss every sensor (up from the ground, three times, and across the
    sky) must leave the picture as it was: the world's camera is the world's, never under its
    ground. Then each Page Down must show another of its named views.

Every mode fails on any message the player gives about the world. A player that is not
installed (FreeWRL: the binary FREEWRL names) skips the test with code 77.
"""
import json
import os
import pathlib
import random
import select
import shutil
import subprocess
import sys
import tempfile
import time

import probe_worlds

# The generator's own model of the machine and the worlds' opening views, for the task robot to
# aim from the pose the world says it is in.
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[2] / "tools" / "scenes"))
from worlds import WORLDS, simulator  # noqa: E402

# The picture the controls table is made for: each player's 3D view is this size at the
# screen's top-left corner.
WIDTH, HEIGHT = 600, 404
WATCH = 60  # half the side of the square watched round a part, pixels
# Squares in the corners: ground, sky or the heads-up panels, never a machine.
CORNERS = [(30, 30), (WIDTH - 30, 30), (30, HEIGHT - 30), (WIDTH - 30, HEIGHT - 30)]
# Drags that miss every sensor: three up from the ground at the left (above FreeWRL's tool bar,
# which shows again over the view's lower 64 pixels when the pointer comes near) and one
# across the sky; an examine camera turns with each and is under the ground by the third.
MISSES = [{"control": "ground", "press": [30, HEIGHT - 80], "drag": [0, -200]}] * 3 + \
         [{"control": "sky", "press": [30, 30], "drag": [200, 120]}]
# view3dscene's examine camera creeps by a rounding error each frame when the view looks down
# at a slant (a millimetre in ten seconds): a few pixels along edges change between two looks
# with no input. More than this many is the picture moving.
STILL = 50
SKIPPED = 77  # the tests' SKIP_RETURN_CODE
LOG_TAIL = 4096  # bytes of a player's log read for a probe world's last state line
MESSAGE_LINES = 20  # of the player's messages, shown


class TimedOut(RuntimeError):
    pass


class Ended(RuntimeError):
    pass


class Screen:
    """A private X server. A display number away from the low ones that desktops, Xwayland and
    xvfb-run take; -displayfd tells when the server accepts clients, and -noreset keeps it from
    resetting (and turning clients away) whenever its last client leaves."""

    def __init__(self, size):
        for number in random.Random().sample(range(200, 900), 10):
            if os.path.exists(f"/tmp/.X{number}-lock") or os.path.exists(f"/tmp/.X11-unix/X{number}"):
                continue
            read_end, write_end = os.pipe()
            self.server = subprocess.Popen(["Xvfb", f":{number}", "-displayfd", str(write_end), "-screen", "0",
                                            f"{size}x24", "-nolisten", "tcp", "-noreset"], pass_fds=(write_end,),
                                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            os.close(write_end)
            with os.fdopen(read_end) as pipe:
                ready, _, _ = select.select([pipe], [], [], 30)
                if ready and pipe.readline().strip():
                    break
            self.server.kill()  # most likely the display was taken meanwhile
            self.server.wait()
        else:
            raise RuntimeError("Xvfb did not start on a free display")
        self.display = f":{number}"

    def close(self):
        self.server.terminate()
        self.server.wait(timeout=10)


class View3dscene:
    """Debian's view3dscene: CastleScript; logs to $XDG_CONFIG_HOME/view3dscene/view3dscene.log."""

    # It warns about its own configuration file and the missing sound device on every start,
    # whatever it opens; neither is about the world.
    NOT_ABOUT_THE_WORLD = ("Using ApplicationConfig('view3dscene.conf') before", "Sound: OpenAL")
    STARTS, LOAD_SECONDS = 1, 90  # tries, and how long each may take on a busy machine
    PRESSES = 1  # it never loses one

    def __init__(self, world, workdir):
        self.world = world
        self.log = workdir / "config" / "view3dscene" / "view3dscene.log"
        self.env = {"XDG_CONFIG_HOME": str(workdir / "config")}
        self.console = None  # it says nothing there with a window

    def command(self, extras, view):
        """`extras`: with the player's tool bar and status text, as users see it; `view`: the 3D
        view's width and height, None for the player's own window."""
        return ["view3dscene", self.world, *(["--hide-menu", "--geometry", f"{view[0]}x{view[1]}+0+0"] if view else []),
                *([] if extras else ["--hide-extras"]), "--no-sound"]

    def loaded(self, session):
        """Its log says the world is read, and the view no longer shows its "Loading...": white
        on black in the middle, which on a busy machine stays for seconds after the log line
        (two shots of it agree, and it was taken for the world)."""
        return f'Loaded "{self.world}"' in self._log_text() and not black_round_middle(session.shot())

    def messages(self):
        text = self._log_text()
        if f'Loaded "{self.world}"' not in text:
            return [f"the log does not say {self.world} was loaded"]
        return [line for line in text.splitlines()
                if "warning" in line.lower() and not any(s in line for s in self.NOT_ABOUT_THE_WORLD)]

    def _log_text(self):
        return self.log.read_text(errors="replace") if self.log.exists() else ""

    def state(self, said="pose"):
        """What a world from probe_worlds.py last wrote of a script's state (its fields by name;
        `said`: the word its lines start with), or None where it writes nothing."""
        return last_state(self.log, said, "CastleScript: Writeln: ")


class FreeWRL:
    """FreeWRL 4 with duktape: ECMAScript; says everything on its console ("error: ...",
    "url not found: ...", "Routing problem: ...")."""

    # Its status bar, 16 pixels, lies below the 3D view; its tool bar over the view's foot.
    STATUS_BAR, TOOL_BAR = 16, 64
    # What it prints on every start.
    BANNER = ("libfreewrl version ", "openGL version ", "duktape javascript engine version ")
    # Now and then (one start in ten to thirty) its loader thread spins for ever on its queue
    # and the world never shows; it shows in a few seconds otherwise, even on a busy machine.
    STARTS, LOAD_SECONDS = 3, 30
    # It loses a press now and then (no isActive, no navigation: one in twenty with two
    # players at work, once twice running), most often the first after a start.
    PRESSES = 3
    HOW_TO_RUN = "set FREEWRL=/path/to/freewrl (FreeWRL 4 built with duktape) and run the tests again"

    def __init__(self, world, workdir, binary):
        self.world = os.path.abspath(world)  # it takes a relative path against its own folder
        self.binary = binary
        self.console = workdir / "console.txt"
        self.env = {"HOME": str(workdir)}  # where it keeps its settings
        self.next_nudge = 0

    def command(self, extras, view):
        # Its console is a file here: a line at a time, or what it says last can be lost.
        return ["stdbuf", "-oL", "-eL", self.binary,
                *(["--geometry", f"{view[0]}x{view[1] + self.STATUS_BAR}"] if view else []), self.world]

    def loaded(self, session):
        """It says nothing when the world is read: the view is drawn once it holds more than
        one colour above its tool bar (which it draws over a black view too)."""
        if drawn(session.shot(), HEIGHT - self.TOOL_BAR):
            # Its menu bar covers the view's lower 64 pixels from the start until the pointer
            # moves over the scene; the first press after a start, which it loses one time in
            # six on a busy machine, goes to the sky in a corner.
            for x in (WIDTH // 2, WIDTH // 2 + 1):
                session.xdotool("mousemove", x, HEIGHT // 3)
            session.xdotool("mousemove", 5, 5)
            session.xdotool("click", 1)
            return True
        # On an X server without a window manager it takes its view as 0 x 0 and stays black
        # until its window is resized; a resize that comes before it watches for one is lost.
        window = session.window()
        if window is not None and time.monotonic() > self.next_nudge:
            info = subprocess.run(["xwininfo", "-id", window], env=session.env, capture_output=True, text=True).stdout
            size = {key: int(value) for key, value in (line.strip().split(": ") for line in info.splitlines()
                                                       if line.strip().startswith(("Width:", "Height:")))}
            for grow in (1, 0):
                session.xdotool("windowsize", window, size["Width"] + grow, size["Height"] + grow)
            self.next_nudge = time.monotonic() + 2
        return False

    def messages(self):
        # A probe world's state lines (probe_worlds.py) are the robot's to read, not a message.
        text = self.console.read_text(errors="replace") if self.console.exists() else ""
        return [line for line in text.splitlines()
                if line.strip() and not line.startswith(self.BANNER) and not probe_worlds.any_state(line)]

    def state(self, said="pose"):
        """What a world from probe_worlds.py last printed of a script's state (its fields by
        name; `said`: the word its lines start with), or None where it prints nothing."""
        return last_state(self.console, said)


def last_state(log, said, lead=""):
    """The state a world from probe_worlds.py last wrote in the log at `log`, from its last line
    that holds `lead` and then the state `said`; None where the log's end has none."""
    if not log.exists():
        return None
    # Only the log's end: it grows by a line a frame, and this is asked many times a step.
    with log.open("rb") as file:
        file.seek(max(0, file.seek(0, os.SEEK_END) - LOG_TAIL))
        tail = file.read().decode(errors="replace")
    # Whole lines only: the seek may cut the first, the player may be writing the last.
    for line in reversed(tail.split("\n")[1:-1]):
        state = probe_worlds.state(line[line.index(lead) + len(lead):], said) if lead in line else None
        if state is not None:
            return state
    return None


def freewrl(world, workdir):
    binary = os.environ.get("FREEWRL", "")
    return FreeWRL(world, workdir, binary) if os.access(binary, os.X_OK) else None


PLAYERS = {"view3dscene": View3dscene, "freewrl": freewrl}


class Session:
    """One player showing one world at the corner of a private X server; its 3D view `view`
    (width, height) or, with None, the player's own window on a screen of `screen` pixels."""

    def __init__(self, make_player, world, workdir, view=(WIDTH, HEIGHT), screen="800x600", env=None):
        self.workdir = pathlib.Path(workdir)
        self.player = make_player(world, self.workdir)
        self.world = world
        self.view = view
        self.screen = Screen(screen)
        self.env = dict(os.environ, DISPLAY=self.screen.display, LIBGL_ALWAYS_SOFTWARE="1", **self.player.env,
                        **(env or {}))
        self.process = None
        self.shots = 0

    def start(self, extras=False, settle=True):
        """Opens the world and waits until it is shown; `settle`: until two looks in a row
        agree (on a busy machine the first frames come late)."""
        for attempt in range(1, self.player.STARTS + 1):
            self.stop_player()
            with open(self.player.console or os.devnull, "a") as console:
                self.process = subprocess.Popen(self.player.command(extras, self.view), env=self.env,
                                                stdin=subprocess.DEVNULL, stdout=console, stderr=subprocess.STDOUT)
            try:
                self.wait_for(self.window, "did not open its window")
                self.wait_for(lambda: self.player.loaded(self), f"did not load {self.world}", self.player.LOAD_SECONDS)
                break
            # FreeWRL now and then hangs or crashes at start (a segmentation fault, one start in
            # a few hundred under load), whatever the world; a user starts it again.
            except (TimedOut, Ended) as error:
                if attempt == self.player.STARTS:
                    raise
                print(f"{error}: started again")
        if extras:  # the status text counts the seconds: the picture never holds still
            time.sleep(3)
            return
        if settle:  # on a busy machine the first frames trickle in
            settled(self)

    def wait_for(self, condition, failure, seconds=90, running=True):
        """`running`: give up as soon as the player has ended."""
        deadline = time.monotonic() + seconds
        while not condition():
            if running and self.process.poll() is not None:
                raise Ended(f"the player {failure}: it ended with code {self.process.returncode}")
            if time.monotonic() > deadline:
                raise TimedOut(f"the player {failure}")
            time.sleep(0.2)

    def window(self):
        """The player's window once it is shown: the one window on this X server."""
        tree = subprocess.run(["xwininfo", "-root", "-children"], env=self.env, capture_output=True, text=True)
        for line in tree.stdout.splitlines():
            window = line.split()[0] if line.strip().startswith("0x") else None
            if window and "IsViewable" in subprocess.run(["xwininfo", "-id", window], env=self.env,
                                                         capture_output=True, text=True).stdout:
                return window
        return None

    def shot(self):
        self.shots += 1
        path = self.workdir / f"shot{self.shots}.png"
        subprocess.run(["import", "-window", "root", "-crop", f"{WIDTH}x{HEIGHT}+0+0", str(path)],
                       env=self.env, check=True)
        return path

    def xdotool(self, *args):
        subprocess.run(["xdotool", *map(str, args)], env=self.env, check=True)

    def stop_player(self):
        if self.process is not None:
            self.process.terminate()
            try:
                self.process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
            # The server takes the window away once it sees the client gone.
            self.wait_for(lambda: self.window() is None, "left its window behind", running=False)
            self.process = None

    def close(self):
        self.stop_player()
        self.screen.close()


def differing(a, b, centre, half=WATCH):
    """Pixels that differ by more than 10% in the square of side 2 * half round `centre`."""
    x = max(0, min(WIDTH - 2 * half, centre[0] - half))
    y = max(0, min(HEIGHT - 2 * half, centre[1] - half))
    region = f"{2 * half}x{2 * half}+{x}+{y}"
    result = subprocess.run(["compare", "-metric", "AE", "-fuzz", "10%", f"{a}[{region}]",
                             f"{b}[{region}]", "null:"], capture_output=True, text=True)
    return int(float(result.stderr.split()[0]))


MOVED = 100  # pixels of the watched square that must change when a control works
HOLD_LIMIT = 30  # seconds a button is held at most for its part to show a move


def act(session, row, before=None):
    """Works the control; a button is held for the table's time and, given the picture
    `before`, on until its part shows a move (a busy player draws few frames), then let go."""
    x, y = row["press"]
    session.xdotool("mousemove", x, y)
    time.sleep(0.3)
    session.xdotool("mousedown", 1)
    if "drag" in row:
        # At a hand's pace: FreeWRL picks once a frame, where the pointer is by then, and a
        # slow frame would otherwise see it already on its way.
        time.sleep(0.5)
        dx, dy = row["drag"]
        for step in range(1, 11):
            session.xdotool("mousemove", x + dx * step // 10, y + dy * step // 10)
            time.sleep(0.08)
    else:
        time.sleep(row["hold"])
        deadline = time.monotonic() + HOLD_LIMIT
        while before and differing(before, session.shot(), row["watch"]) < MOVED and time.monotonic() < deadline:
            time.sleep(0.2)
    session.xdotool("mouseup", 1)


def try_control(session, row):
    """Starts the player afresh, works the control and says what was wrong."""
    session.start()
    before = session.shot()
    again = session.shot()
    act(session, row, before)
    after = settled(session)
    still = differing(before, again, row["watch"])
    moved = differing(before, after, row["watch"])
    # A press that misses every sensor turns the view instead (examine navigation): then the
    # ground round the edges moves too.
    edges = max(differing(before, after, corner, 30) for corner in CORNERS)
    verdict = []
    if edges > STILL:
        verdict.append(f"the view turned ({edges} pixels changed at the edges)")
    if still > STILL:
        verdict.append("the picture moves by itself")
    if moved < MOVED:
        verdict.append("the part did not move")
    action = f"drag {row['drag']}" if "drag" in row else f"hold {row['hold']} s or until it moves"
    print(f"{row['control']:>10} at {row['press']} ({action}), watched at {row['watch']}: "
          f"{moved} pixels changed, {still} without input, {edges} at the edges"
          + ("" if not verdict else " -- " + "; ".join(verdict)))
    return verdict


def table_rows(world, table, key):
    """The world's rows of the controls table that have `key`."""
    return [r for r in json.loads(pathlib.Path(table).read_text())
            if r["world"] == pathlib.Path(world).stem and key in r]


def check_controls(session, table):
    # Rows of work poses (no pointer) are for the X_ITE check, which sends them to the script.
    rows = table_rows(session.world, table, "press")
    if not rows:
        print(f"{session.world}: no controls in {table}")
        return 1
    failures = 0
    for row in rows:
        for attempt in range(1, session.player.PRESSES + 1):
            verdict = try_control(session, row)
            # Nothing at all happened: the player may have lost the press (FreeWRL does now
            # and then); a dead control stays dead the next time too.
            if verdict != ["the part did not move"] or attempt == session.player.PRESSES:
                break
            print(f"{'':>10} nothing happened: pressed again in a fresh start")
        failures += bool(verdict)
    return failures


def settled(session):
    """Shots until two in a row agree over the whole window: the player has done the move."""
    previous = session.shot()
    deadline = time.monotonic() + 120
    while time.monotonic() < deadline:
        time.sleep(0.5)
        current = session.shot()
        if differing(previous, current, (WIDTH // 2, HEIGHT // 2), HEIGHT // 2) <= STILL:
            return current
        previous = current
    raise RuntimeError("the picture never held still")


LOOK = 12  # half the side of the square where the earth must show


def keep_shots(session, shots):
    """With TASK_SHOTS=DIR, the pictures (name, path) copied there to look at."""
    if os.environ.get("TASK_SHOTS"):
        for name, path in shots:
            shutil.copy(path, pathlib.Path(os.environ["TASK_SHOTS"]) / f"{pathlib.Path(session.world).stem}-{name}.png")


# Which of the work script's angles each part's drag turns.
TURNS = {"cab": ("swing", "s"), "boom": ("boom", "b"), "stick": ("stick", "k"), "bucket": ("bucket", "u")}
# Where a press turned nothing: the same drag from a few pixels off, in this order.
AIMS = [(0, 3), (0, -3), (3, 0), (-3, 0), (3, 3), (-3, -3), (3, -3), (-3, 3)]
# Radians a drag may leave a joint from the plan's pose before it is dragged on: a pixel turns
# the cab by some 0.03 and the small, far bucket by some 0.05; the dump and the dig area are
# wider than that.
OFF_PLAN = {"cab": 0.06, "boom": 0.03, "stick": 0.03, "bucket": 0.08}
PAST_LIMIT = 0.15  # radians a drag to a joint's limit aims beyond it


def aim_at(joint, planned):
    """Where a drag aims for the joint to end at `planned`: past its limit where it is one (it
    then stops there, however far the pointer goes), else at it."""
    low, high = simulator.excavator.LIMITS[joint]
    return low - PAST_LIMIT if planned <= low + 1e-6 else high + PAST_LIMIT if planned >= high - 1e-6 else planned


def aim(world, part, pose, planned, gain=1.0):
    """A drag of the part from the pose the machine is in (joint values by name) for its joint
    to end at `planned`: (the turn aimed at, press, to). Within the joint's range it aims as
    much further as the last drag of the part fell short (`gain`: how far that one turned for
    the turn it aimed at); at a limit, past it."""
    joint = TURNS[part][0]
    target = aim_at(joint, planned)
    if target == planned:
        target = pose[joint] + (planned - pose[joint]) / gain
    return (target, *simulator.grip_drag(opening(world), part, pose, target, WIDTH, HEIGHT))


def opening(world):
    """The world's opening view (eye, target), as the generator made it."""
    name = pathlib.Path(world).stem
    return next(w.module.OPENING for w in WORLDS if w.name == name)


def drag(session, press, to):
    act(session, {"press": press, "drag": [t - p for t, p in zip(to, press)]})


def script_state(session):
    """The work script's state once it has settled the last drag, from a world that writes it
    (probe_worlds.py); None from one that does not."""
    if session.player.state() is None:
        return None
    state = {}

    def taken():
        state.update(session.player.state() or {})
        return state.get("fresh", 0) > 0.5
    session.wait_for(taken, "left a drag unsettled")
    return state


def check_task(session, table):
    # The crane's task row (no `looks`) is task_robot.py's.
    rows = table_rows(session.world, table, "looks")
    if not rows:
        print(f"{session.world}: no task in {table}")
        return 1
    row, problems = rows[0], []
    session.start()
    before = session.shot()
    state = script_state(session)
    # How far the last good drag of each part turned its joint for the turn it aimed at: a
    # player's wheel may turn a little less or more than the point held suggests, and the next
    # drag of that part aims as much further.
    gains = {}
    for n, action in enumerate(row["task"], 1):
        joint, field = TURNS[action["part"]]
        planned = action["pose"][joint]
        press, to = action["press"], action["to"]
        # Where the world says its state, the robot drags as a user who watches the machine
        # would: from where the part shows now, not where the plan expected it (the plan's whole
        # pixels leave a joint a little off, and a later press would miss its part), and on
        # again where a drag left the joint well off the plan, up to three times; where a press
        # turned nothing it aims again a few pixels off.
        step_start = state
        for attempt in range(4):
            if state is not None:
                now_pose = action["pose"] | {j: state[f] for j, f in TURNS.values()}
                if attempt and abs(state[field] - planned) <= OFF_PLAN[action["part"]]:
                    break
                target, press, to = aim(session.world, action["part"], now_pose, planned, gains.get(action["part"], 1.0))
            before_drag = state
            drag(session, press, to)
            now = settled(session)
            state = script_state(session)
            if state is None:
                break
            def unturned():
                return all(abs(state[f] - before_drag[f]) < 1e-4 for _, f in TURNS.values())
            # Learnt from drags aimed within the joint's range and long enough to tell.
            aimed = target - before_drag[field]
            if aim_at(joint, planned) == planned and abs(aimed) > 0.2:
                turned = (state[field] - before_drag[field]) / aimed
                if 0.5 < turned < 1.5:
                    gains[action["part"]] = turned
            for dx, dy in AIMS if abs(planned - before_drag[field]) > 1e-3 else []:
                if not unturned():
                    break
                print(f"step {n}, the {action['part']} at {press} did not turn: again {dx},{dy} off")
                drag(session, [press[0] + dx, press[1] + dy], [to[0] + dx, to[1] + dy])
                now = settled(session)
                state = script_state(session)
            if abs(state[field] - planned) > OFF_PLAN[action["part"]]:
                print(f"step {n}, the {action['part']} stopped at {state[field]:.3f} of {planned:.3f}")
        # A press that took hold of another part instead: said, for the bucket, load and pit
        # below to be read with it.
        for part, (_, other) in TURNS.items() if state is not None else []:
            if part != action["part"] and abs(state[other] - step_start[other]) > OFF_PLAN[part]:
                print(f"step {n}, the {part} moved too: from {step_start[other]:.3f} to {state[other]:.3f}")
        keep_shots(session, [(n, now)])
        # A press that misses the part turns the view: the rest would miss too.
        edges = edges_moved(before, now)
        if edges > STILL:
            problems.append(f"step {n}, the {action['part']} at {action['press']}: the view turned "
                            f"({edges} pixels changed at the edges)")
            break
        # Bucket full, the load, the pit's stage: as the rule run in Python has them.
        if state is not None:
            got = [state["full"], state["bed"], state["stage"]]
            if any(abs(g - e) > 0.005 for g, e in zip(got, action["expect"])):
                pose = {j: round(state[f], 3) for j, f in TURNS.values()}
                problems.append(f"step {n} ({action['part']} {action['press']} to {action['to']}): bucket, load, "
                                f"pit {got}, pose {pose} -- expected {action['expect']}, pose {action['pose']}")
                break
    done = settled(session)
    print(f"{n} of {len(row['task'])} drags done")
    keep_shots(session, [("before", before), ("done", done)])
    for look in row["looks"] if not problems else []:
        changed = differing(before, done, look["at"], LOOK)
        print(f"{look['what']} at {look['at']}: {changed} of {(2 * LOOK) ** 2} pixels changed")
        if changed < (2 * LOOK) ** 2 // 4:
            problems.append(f"no earth shows in {look['what']}")
    if "click" in row and not problems:
        bed = row["looks"][0]["at"]
        session.xdotool("mousemove", *row["click"])
        time.sleep(0.3)
        session.xdotool("click", 1)
        # Off (the bed's square changes), then back: the square as it was at the start.
        deadline = time.monotonic() + 300
        left = False
        while time.monotonic() < deadline:
            time.sleep(1)
            now = session.shot()
            if not left:
                left = differing(done, now, row["click"], LOOK) > (2 * LOOK) ** 2 // 2
            elif differing(before, now, bed, LOOK) <= STILL:
                print("the truck went off and came back empty")
                break
        else:
            keep_shots(session, [("trip", now)])
            problems.append("the truck did not go off" if not left else "the truck did not come back empty")
    for line in problems:
        print(f"{session.world}: {line}")
    return len(problems)


def check_quiet(session):
    # A world that plays by itself never settles: drawn is enough, its scripts have run.
    session.start(settle=False)
    print(f"{session.world}: drawn")
    return 0


def check_viewpoints(session):
    count = pathlib.Path(session.world).read_text(encoding="utf-8").count("Viewpoint {")
    # The viewpoint's name shows in the status text.
    session.start(extras=True)
    for _ in range(count + 1):
        session.xdotool("key", "Next")
        time.sleep(0.8)
    print(f"{session.world}: {count} viewpoints visited")
    return 0


def black_round_middle(shot):
    """Every pixel of the view but a band across its middle (a line of text) is black."""
    result = subprocess.run(["convert", str(shot), "-crop", f"{WIDTH}x{HEIGHT}+0+0", "+repage", "-fill", "black",
                             "-draw", f"rectangle 0,{HEIGHT // 2 - 30} {WIDTH},{HEIGHT // 2 + 30}",
                             "-format", "%[fx:maxima]", "info:"], capture_output=True, text=True, check=True)
    return float(result.stdout) == 0


def drawn(shot, height=HEIGHT):
    """The view's upper `height` pixels hold more than one colour: a world is drawn there (a
    player can show a blank view a while after it has read the world)."""
    result = subprocess.run(["convert", str(shot), "-crop", f"{WIDTH}x{height}+0+0",
                             "-format", "%[fx:standard_deviation]", "info:"],
                            capture_output=True, text=True, check=True)
    return float(result.stdout) > 0.01


def edges_moved(a, b):
    """The most pixels changed in a corner square (ground, sky or heads-up panels)."""
    return max(differing(a, b, corner, 30) for corner in CORNERS)


def corners_still(session):
    """The picture once it is drawn and two looks in a row agree round the edges (a world that
    plays by itself never settles as a whole: its corners do)."""
    shots = [session.shot()]
    session.wait_for(lambda: shots.append(session.shot()) or (drawn(shots[-1])
                                                               and edges_moved(shots[-2], shots[-1]) <= STILL),
                     "never held its corners still")
    return shots[-1]


def try_camera(session):
    """Starts the player afresh, misses every sensor, then steps through the named views;
    returns how many misses moved the view and the views Page Down did not show."""
    session.start(settle=False)
    before = corners_still(session)
    moves = 0
    for row in MISSES:
        act(session, row)
        moved = edges_moved(before, corners_still(session))
        print(f"{row['control']:>10} at {row['press']} (drag {row['drag']}): {moved} pixels changed at the edges"
              + (" -- the view moved" if moved > STILL else ""))
        moves += moved > STILL
    count = pathlib.Path(session.world).read_text(encoding="utf-8").count("Viewpoint {")
    unseen = []
    for number in range(2, count + 1):
        shown = session.shot()
        session.xdotool("key", "Next")
        try:
            # A view of its own: a good part of the picture changes.
            session.wait_for(lambda: differing(shown, session.shot(), (WIDTH // 2, HEIGHT // 2), HEIGHT // 2)
                             > HEIGHT * HEIGHT // 10, f"kept the picture at Page Down to view {number}", 30)
            print(f"    view {number} of {count} shown")
        except TimedOut as error:
            print(error)
            unseen.append(number)
    return moves, unseen


def check_camera(session):
    for attempt in range(1, session.player.PRESSES + 1):
        moves, unseen = try_camera(session)
        # Nothing taken at all, not even a key: the player may have lost them all (FreeWRL
        # does now and then on a busy machine); a world that ignores its keys does so again.
        if moves or unseen[:1] != [2] or attempt == session.player.PRESSES:
            return moves + len(unseen)
        print("    nothing taken: tried again in a fresh start")


MODES = {"quiet": (check_quiet, 0), "controls": (check_controls, 1), "task": (check_task, 1),
         "viewpoints": (check_viewpoints, 0), "camera": (check_camera, 0)}


def main():
    args = sys.argv[1:]
    player = "view3dscene"
    if args[:1] == ["--player"] and len(args) > 1:
        player, args = args[1], args[2:]
    if player not in PLAYERS or not args or args[0] not in MODES or len(args) != 2 + MODES[args[0]][1]:
        print(__doc__, file=sys.stderr)
        return 2
    check, _ = MODES[args[0]]
    with tempfile.TemporaryDirectory() as workdir:
        make_player = PLAYERS[player]
        if make_player(args[1], pathlib.Path(workdir)) is None:
            print(f"{player} is not installed: skipped; {FreeWRL.HOW_TO_RUN}")
            return SKIPPED
        session = Session(make_player, args[1], workdir)
        try:
            failures = check(session, *args[2:])
        except RuntimeError as error:
            print(error)
            failures = 1
        finally:
            session.close()
        messages = session.player.messages()
    # A script the player could not run comes back whole: its first lines say enough.
    for line in messages[:MESSAGE_LINES]:
        print("player:", line)
    if len(messages) > MESSAGE_LINES:
        print(f"player: ... and {len(messages) - MESSAGE_LINES} more lines")
    return 1 if failures or messages else 0


if __name__ == "__main__":
    sys.exit(main())
