#!/usr/bin/env python3
"""Drives a world in view3dscene's real window with a real pointer, on its own Xvfb.

controls WORLD.wrl CONTROLS.json
    For each of the world's rows in CONTROLS.json (tools/scenes/generate.py --controls 600x404:
    where each control shows at the opening view), starts the player afresh, presses there and
    drags or holds, and checks that the picture changed where the machine's part is and
    nowhere at the edges (a press that misses every sensor turns the view instead).
task WORLD.wrl CONTROLS.json
    The task robot: from the opening view, the world's whole job as the table plans it (drags
    on the machine, a click on the truck), each drag followed by a wait until the picture holds
    still; then the earth must show where the table says (the bed or the heap, the deeper pit:
    the picture there changed, the machine back at its opening pose), and a truck sent off must
    come back empty (its bed as it was at the start).
viewpoints WORLD.wrl
    Steps through every viewpoint with Page Down and checks the player's log for warnings
    (a viewpoint named in letters its font lacks logs "missing glyph").

Either fails on any warning in the player's log.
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

WIDTH, HEIGHT = 600, 404
WATCH = 60  # half the side of the square watched round a part, pixels
# Squares in the corners: ground, sky or the heads-up panels, never a machine.
CORNERS = [(30, 30), (WIDTH - 30, 30), (30, HEIGHT - 30), (WIDTH - 30, HEIGHT - 30)]
# The player warns about its own configuration file and the missing sound device on every
# start, whatever it opens; neither is about the world.
NOT_ABOUT_THE_WORLD = ("Using ApplicationConfig('view3dscene.conf') before", "Sound: OpenAL")
# The player's examine camera creeps by a rounding error each frame when the view looks down
# at a slant (a millimetre in ten seconds): a few pixels along edges change between two looks
# with no input. More than this many is the picture moving.
STILL = 50


class Player:
    """view3dscene showing one world, 600x404 at the screen's corner, on a private X server."""

    def __init__(self, world, workdir):
        self.world = world
        self.workdir = pathlib.Path(workdir)
        # A display number away from the low ones that desktops, Xwayland and xvfb-run take;
        # -displayfd tells when the server accepts clients, and -noreset keeps it from
        # resetting (and turning clients away) whenever its last client leaves.
        for number in random.Random().sample(range(200, 900), 10):
            if os.path.exists(f"/tmp/.X{number}-lock") or os.path.exists(f"/tmp/.X11-unix/X{number}"):
                continue
            read_end, write_end = os.pipe()
            self.server = subprocess.Popen(["Xvfb", f":{number}", "-displayfd", str(write_end), "-screen", "0",
                                            "800x600x24", "-nolisten", "tcp", "-noreset"], pass_fds=(write_end,),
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
        self.env = dict(os.environ, DISPLAY=self.display, LIBGL_ALWAYS_SOFTWARE="1",
                        XDG_CONFIG_HOME=str(self.workdir / "config"))
        self.player = None
        self.shots = 0

    def start(self, extras=False):
        """Opens the world; `extras`: with the player's tool bar and status text, as users see it."""
        self.stop_player()
        self.player = subprocess.Popen(
            ["view3dscene", self.world, "--hide-menu", *([] if extras else ["--hide-extras"]),
             "--geometry", f"{WIDTH}x{HEIGHT}+0+0", "--no-sound"],
            env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        # The world is shown once the log says it was read and two looks a second apart
        # agree (on a busy machine the first frames come late).
        log = self.workdir / "config" / "view3dscene" / "view3dscene.log"
        deadline = time.monotonic() + 60
        while f'Loaded "{self.world}"' not in (log.read_text(errors="replace") if log.exists() else ""):
            if time.monotonic() > deadline or self.player.poll() is not None:
                raise RuntimeError(f"view3dscene did not load {self.world}")
            time.sleep(0.2)
        if extras:  # the status text counts the seconds: the picture never holds still
            time.sleep(3)
            return
        previous = self.shot()
        # Settling has a time of its own: on a busy machine the first frames trickle in.
        deadline = time.monotonic() + 120
        while time.monotonic() < deadline:
            time.sleep(1)
            current = self.shot()
            if differing(previous, current, (WIDTH // 2, HEIGHT // 2), HEIGHT // 2) <= STILL:
                return
            previous = current
        raise RuntimeError(f"view3dscene's picture of {self.world} never settled")

    def shot(self):
        self.shots += 1
        path = self.workdir / f"shot{self.shots}.png"
        subprocess.run(["import", "-window", "root", "-crop", f"{WIDTH}x{HEIGHT}+0+0", str(path)],
                       env=self.env, check=True)
        return path

    def xdotool(self, *args):
        subprocess.run(["xdotool", *map(str, args)], env=self.env, check=True)

    def log_warnings(self):
        log = self.workdir / "config" / "view3dscene" / "view3dscene.log"
        text = log.read_text(errors="replace") if log.exists() else ""
        if f'Loaded "{self.world}"' not in text:
            return [f"the log does not say {self.world} was loaded"]
        return [line for line in text.splitlines()
                if "warning" in line.lower() and not any(s in line for s in NOT_ABOUT_THE_WORLD)]

    def stop_player(self):
        if self.player is not None:
            self.player.terminate()
            self.player.wait(timeout=10)
            self.player = None

    def close(self):
        self.stop_player()
        self.server.terminate()
        self.server.wait(timeout=10)


def differing(a, b, centre, half=WATCH):
    """Pixels that differ by more than 10% in the square of side 2 * half round `centre`."""
    x = max(0, min(WIDTH - 2 * half, centre[0] - half))
    y = max(0, min(HEIGHT - 2 * half, centre[1] - half))
    region = f"{2 * half}x{2 * half}+{x}+{y}"
    result = subprocess.run(["compare", "-metric", "AE", "-fuzz", "10%", f"{a}[{region}]",
                             f"{b}[{region}]", "null:"], capture_output=True, text=True)
    return int(float(result.stderr.split()[0]))


def act(player, row):
    x, y = row["press"]
    player.xdotool("mousemove", x, y)
    time.sleep(0.3)
    player.xdotool("mousedown", 1)
    if "drag" in row:
        dx, dy = row["drag"]
        for step in range(1, 11):
            player.xdotool("mousemove", x + dx * step // 10, y + dy * step // 10)
            time.sleep(0.08)
    else:
        time.sleep(row["hold"])
    player.xdotool("mouseup", 1)
    time.sleep(0.5)


def table_rows(world, table, key):
    """The world's rows of the controls table that have `key`."""
    return [r for r in json.loads(pathlib.Path(table).read_text())
            if r["world"] == pathlib.Path(world).stem and key in r]


def check_controls(world, table):
    # Rows of work poses (no pointer) are for the X_ITE check, which sends them to the script.
    rows = table_rows(world, table, "press")
    if not rows:
        print(f"{world}: no controls in {table}")
        return 1
    failures = 0
    with tempfile.TemporaryDirectory() as workdir:
        player = Player(world, workdir)
        try:
            for row in rows:
                player.start()
                before = player.shot()
                again = player.shot()
                act(player, row)
                after = player.shot()
                still = differing(before, again, row["watch"])
                moved = differing(before, after, row["watch"])
                # A press that misses every sensor turns the view instead (the player's
                # Examine mode): then the ground round the edges moves too.
                edges = max(differing(before, after, corner, 30) for corner in CORNERS)
                verdict = []
                if edges > STILL:
                    verdict.append(f"the view turned ({edges} pixels changed at the edges)")
                if still > STILL:
                    verdict.append("the picture moves by itself")
                if moved < 100:
                    verdict.append("the part did not move")
                action = f"drag {row['drag']}" if "drag" in row else f"hold {row['hold']} s"
                print(f"{row['control']:>10} at {row['press']} ({action}), watched at {row['watch']}: "
                      f"{moved} pixels changed, {still} without input, {edges} at the edges"
                      + ("" if not verdict else " -- " + "; ".join(verdict)))
                failures += bool(verdict)
            warnings = player.log_warnings()
        finally:
            player.close()
    for line in warnings:
        print("player:", line)
    return 1 if failures or warnings else 0


def settled(player, previous=None):
    """Shots until two in a row agree over the whole window: the player has done the move."""
    previous = previous or player.shot()
    deadline = time.monotonic() + 120
    while time.monotonic() < deadline:
        time.sleep(0.5)
        current = player.shot()
        if differing(previous, current, (WIDTH // 2, HEIGHT // 2), HEIGHT // 2) <= STILL:
            return current
        previous = current
    raise RuntimeError("the picture never held still")


LOOK = 12  # half the side of the square where the earth must show


def check_task(world, table):
    rows = table_rows(world, table, "task")
    if not rows:
        print(f"{world}: no task in {table}")
        return 1
    row, problems = rows[0], []
    with tempfile.TemporaryDirectory() as workdir:
        player = Player(world, workdir)
        try:
            player.start()
            before = player.shot()
            for n, action in enumerate(row["task"], 1):
                act(player, {"press": action["press"],
                             "drag": [t - p for t, p in zip(action["to"], action["press"])]})
                now = settled(player)
                if os.environ.get("TASK_SHOTS"):
                    shutil.copy(now, pathlib.Path(os.environ["TASK_SHOTS"]) / f"{pathlib.Path(world).stem}-{n}.png")
                # A press that misses the part turns the view: the rest would miss too.
                edges = max(differing(before, now, corner, 30) for corner in CORNERS)
                if edges > STILL:
                    problems.append(f"step {n}, the {action['part']} at {action['press']}: the view turned "
                                    f"({edges} pixels changed at the edges)")
                    break
            done = settled(player)
            print(f"{n} of {len(row['task'])} drags done")
            if os.environ.get("TASK_SHOTS"):  # the pictures before and after, to look at
                for name, path in (("before", before), ("done", done)):
                    shutil.copy(path, pathlib.Path(os.environ["TASK_SHOTS"]) / f"{pathlib.Path(world).stem}-{name}.png")
            for look in row["looks"] if not problems else []:
                changed = differing(before, done, look["at"], LOOK)
                print(f"{look['what']} at {look['at']}: {changed} of {(2 * LOOK) ** 2} pixels changed")
                if changed < (2 * LOOK) ** 2 // 4:
                    problems.append(f"no earth shows in {look['what']}")
            if "click" in row and not problems:
                bed = row["looks"][0]["at"]
                player.xdotool("mousemove", *row["click"])
                time.sleep(0.3)
                player.xdotool("click", 1)
                # Off (the bed's square changes), then back: the square as it was at the start.
                deadline = time.monotonic() + 300
                left = False
                while time.monotonic() < deadline:
                    time.sleep(1)
                    now = player.shot()
                    if not left:
                        left = differing(done, now, row["click"], LOOK) > (2 * LOOK) ** 2 // 2
                    elif differing(before, now, bed, LOOK) <= STILL:
                        print(f"the truck went off and came back empty")
                        break
                else:
                    problems.append("the truck did not go off" if not left else "the truck did not come back empty")
            warnings = player.log_warnings()
        finally:
            player.close()
    for line in warnings:
        print("player:", line)
    for line in problems:
        print(f"{world}: {line}")
    return 1 if problems or warnings else 0


def check_viewpoints(world):
    count = pathlib.Path(world).read_text(encoding="utf-8").count("Viewpoint {")
    with tempfile.TemporaryDirectory() as workdir:
        player = Player(world, workdir)
        try:
            # The viewpoint's name shows in the status text.
            player.start(extras=True)
            for _ in range(count + 1):
                player.xdotool("key", "Next")
                time.sleep(0.8)
            warnings = player.log_warnings()
        finally:
            player.close()
    print(f"{world}: {count} viewpoints visited")
    for line in warnings:
        print("player:", line)
    return 1 if warnings else 0


def main():
    if len(sys.argv) == 4 and sys.argv[1] == "controls":
        return check_controls(sys.argv[2], sys.argv[3])
    if len(sys.argv) == 4 and sys.argv[1] == "task":
        return check_task(sys.argv[2], sys.argv[3])
    if len(sys.argv) == 3 and sys.argv[1] == "viewpoints":
        return check_viewpoints(sys.argv[2])
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main())
