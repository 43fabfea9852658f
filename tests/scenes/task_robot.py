#!/usr/bin/env python3
"""A new user's whole task in a player's real window, by pointer alone, from the opening view.

task_robot.py WORLD.wrl CONTROLS.json [--without LINE] [--player NAME]
    For the world's task row in CONTROLS.json (tools/scenes/generate.py --controls 600x404:
    the buttons to hold one after another, where each shows and for how long), starts
    view3dscene on its own Xvfb, presses and holds each button in turn, waits for the picture to
    settle after each, and where a step ends on a notice (the slab hooked, the slab laid) waits
    until the help strip's notice line shows it. Then the picture must show the slab on the mark.
    On a world that writes its lift script's state (probe_worlds.py), each button is held until
    the crane is where the step takes it, as a user watching it would, and set right with the
    button for the way back where it went too far; the script must end with the slab laid.
    Elsewhere each is held as long as the row says (press, hold and release in one xdotool run).

    What the notice line and the mark look like is rendered from copies of the world with the
    notice chosen and the slab laid (view3dscene's screenshot mode), so the robot needs no
    picture of its own.

--without LINE: works a copy of the world without that line (a ROUTE, say): the robot must
then fail. With TASK_ROBOT_PICTURES=DIR it keeps its pictures there.

The players are the pointer test's (scene_pointer.py: how each starts, shows the world and
speaks; --player picks one). The references stay view3dscene's renders, so the picture compares
as view3dscene draws it.
"""
import argparse
import importlib.util
import json
import pathlib
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

HERE = pathlib.Path(__file__).resolve().parent
_spec = importlib.util.spec_from_file_location("pointer", HERE / "scene_pointer.py")
pointer = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(pointer)
WIDTH, HEIGHT = pointer.WIDTH, pointer.HEIGHT
PLAYERS = pointer.PLAYERS
KEEP = os.environ.get("TASK_ROBOT_PICTURES")  # a folder to keep the pictures in, for a look


def region(box, grow=(0, 0)):
    """A box (left, top, right, bottom) grown by (x, y) pixels, as (centre, half sides)."""
    left, top, right, bottom = box
    return (left - grow[0], top - grow[1], right + grow[0], bottom + grow[1])


def differing(a, b, box):
    """Pixels that differ by more than 10% in the box."""
    left, top, right, bottom = (int(round(c)) for c in box)
    left, top = max(0, left), max(0, top)
    right, bottom = min(WIDTH, right), min(HEIGHT, bottom)
    crop = f"{right - left}x{bottom - top}+{left}+{top}"
    result = subprocess.run(["compare", "-metric", "AE", "-fuzz", "10%", f"{a}[{crop}]", f"{b}[{crop}]", "null:"],
                            capture_output=True, text=True)
    return int(float(result.stderr.split()[0]))


def variant(world, workdir, name, notice=None, laid=False):
    """A copy of the world with the notice line showing `notice` and the slab on the mark,
    rendered at its opening view."""
    text = pathlib.Path(world).read_text(encoding="utf-8")
    if notice is not None:
        text, n = re.subn(r"(DEF Notice Switch \{\s*whichChoice )-1", rf"\g<1>{notice}", text)
        assert n == 1, "the world has no Switch Notice"
    if laid:
        text, n = re.subn(r"(DEF Slab Switch \{\s*whichChoice )0", r"\g<1>1", text)
        assert n == 1, "the world has no Switch Slab"
    copy = pathlib.Path(workdir) / f"{name}.wrl"
    copy.write_text(text, encoding="utf-8")
    picture = pathlib.Path(workdir) / f"{name}.png"
    subprocess.run(["xvfb-run", "-a", "-n", str(300 + hash(name) % 500), "-s", "-screen 0 1280x1024x24",
                    "view3dscene", str(copy), "--hide-extras", "--geometry", f"{WIDTH}x{HEIGHT}",
                    "--screenshot", "0.5", str(picture)],
                   env={**os.environ, "LIBGL_ALWAYS_SOFTWARE": "1"}, check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return picture


def lift_state(player, keep=lambda state: True, seconds=60):
    """The lift script's state once `keep` holds for it (None if it never does in `seconds`)."""
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        state = player.player.state("lift")
        if state is not None and keep(state):
            return state
        time.sleep(0.1)
    return None


def still(state):
    """Nothing asked of the crane that it has not done."""
    return all(abs(state["c" + f] - state[f]) < 1e-6 for f in ("s", "t", "d"))


def steer(player, row, step):
    """The step done as a user watching the crane does it: the button held until the crane is
    where the step takes it (the hook until the slab is hooked or laid, or its end), let go, and
    where it went too far or not far enough, the button for the way back or on held again, let
    go as much early as the crane ran on after the last letting go (a slow player moves it a
    whole frame's way after the button is up). Whether it got there."""
    def hold(button, done, seconds):
        """Holds the button until `done`; how far the axis ran on after the robot let go."""
        player.xdotool("mousemove", *button)
        time.sleep(0.3)
        player.xdotool("mousedown", 1)
        try:
            let_go = lift_state(player, done, seconds)
        finally:
            player.xdotool("mouseup", 1)
        stopped = lift_state(player, still)
        return None if let_go is None else abs(stopped[field] - let_go[field])

    def seconds(error):
        """Three times as long as the way takes at the button's rate, for a player short of frames."""
        return abs(error) / step["rate"] * 3 + 30

    field, to = step["field"], step["to"]
    if step["axis"] == "hook":
        error = to - lift_state(player, still)[field]
        if "notice" in step:
            return hold(step["press"], lambda s: round(s["shown"]) == step["notice"], seconds(error)) is not None
        return hold(step["press"], lambda s: abs(s[field] - to) < 1e-4, seconds(error)) is not None
    # The slew's error counts at the trolley's reach.
    ran_on = 0.0
    for _ in range(10):
        state = lift_state(player, still)
        error = to - state[field]
        if abs(error) * (state["t"] if step["axis"] == "slew" else 1) < row["tolerance"] * 0.6:
            return True
        ahead = error * step["sign"] > 0
        ran_on = hold(step["press"] if ahead else step["back"],
                      lambda s: (to - s[field]) * error <= 0 or abs(to - s[field]) <= ran_on, seconds(error)) or 0.0
    return False


def run_task(world, table, without=None, player_name="view3dscene"):
    rows = [r for r in json.loads(pathlib.Path(table).read_text())
            if r["world"] == pathlib.Path(world).stem and "task" in r]
    if not rows:
        print(f"{world}: no task in {table}")
        return 1
    row = rows[0]
    failures = []
    with tempfile.TemporaryDirectory() as workdir:
        if without:
            text = pathlib.Path(world).read_text(encoding="utf-8")
            if without + "\n" not in text:
                print(f"{world} has no line {without!r}")
                return 1
            world = pathlib.Path(workdir) / pathlib.Path(world).name
            world.write_text(text.replace(without + "\n", ""), encoding="utf-8")
            world = str(world)
        notices = {step["notice"] for step in row["task"] if "notice" in step}
        looks = {n: variant(world, workdir, f"notice{n}", notice=n) for n in notices}
        laid_look = variant(world, workdir, "laid", laid=True)
        opening_look = variant(world, workdir, "opening")
        if KEEP:
            for look in [*looks.values(), laid_look, opening_look]:
                shutil.copy(look, KEEP)
        line = region(row["notice"], (0, 1))
        # The notice line and the mark must tell the states apart at all.
        for n, look in looks.items():
            if differing(opening_look, look, line) < 100:
                failures.append(f"the notice line looks the same with notice {n} as with none")
        mark = region(row["mark"], (8, 14))
        if differing(opening_look, laid_look, mark) < 60:
            failures.append("the mark looks the same with the slab laid on it as without")
        if PLAYERS[player_name](world, pathlib.Path(workdir)) is None:
            print(f"skipped: no {player_name}; {pointer.FreeWRL.HOW_TO_RUN}")
            return pointer.SKIPPED
        player = pointer.Session(PLAYERS[player_name], world, workdir)
        try:
            player.start()
            # The world drawn at last: the help strip's lines as the opening render shows them (on
            # a busy machine a window can stay blank a while after the player says it loaded).
            left, top, right, bottom = row["notice"]
            hints = (left, top - 3 * (bottom - top), right, top)
            end = time.monotonic() + 120
            while differing(player.shot(), opening_look, hints) > 30 and time.monotonic() < end:
                time.sleep(1)
            start = pointer.settled(player)
            lift = player.player.state("lift")
            for number, step in enumerate(row["task"], 1):
                if lift is not None:
                    reached = steer(player, row, step)
                else:
                    x, y = step["press"]
                    player.xdotool("mousemove", x, y)
                    time.sleep(0.3)
                    player.xdotool("mousedown", 1, "sleep", step["hold"], "mouseup", 1)
                    reached = True
                if not reached:
                    failures.append(f"step {number} ({step['button']}) never got there")
                    break
                picture = pointer.settled(player)
                said, off = "", 0
                if "notice" in step:
                    # The notice the step ends on: waited for, the picture read again until it shows.
                    end = time.monotonic() + 60
                    while differing(picture, looks[step["notice"]], line) > 30 and time.monotonic() < end:
                        time.sleep(1)
                        picture = player.shot()
                    off = differing(picture, looks[step["notice"]], line)
                    said = f"; notice line {off} pixels from notice {step['notice']}"
                print(f"step {number}: {step['button']} at {step['press']}{'' if lift else ' held %s s' % step['hold']}"
                      f"{said}")
                if off > 30:  # the rest of the task cannot come right
                    failures.append(f"step {number} ({step['button']}): the notice line does not show "
                                    f"notice {step['notice']} ({off} pixels differ)")
                    break
                if KEEP:  # the pictures kept for a look
                    shutil.copy(picture, pathlib.Path(KEEP) / f"step{number}.png")
            else:
                if player_name == "view3dscene":
                    near_laid, near_bare = differing(picture, laid_look, mark), differing(picture, opening_look, mark)
                    print(f"the mark: {near_laid} pixels from the slab laid on it, {near_bare} from the bare mark")
                    if near_laid * 2 > near_bare:
                        failures.append("the picture does not show the slab on the mark")
                else:
                    # Another player draws its own light and shade: the mark must have changed from
                    # its first picture as much as half the renders tell the slab laid from the bare mark.
                    changed, needed = differing(start, picture, mark), differing(opening_look, laid_look, mark) // 2
                    print(f"the mark: {changed} pixels changed since the start, {needed} needed")
                    if changed < needed:
                        failures.append("the picture does not show the slab on the mark")
                if lift is not None:
                    lift = player.player.state("lift")
                    if lift["laid"] < 0.5 or lift["held"] > 0.5:
                        failures.append(f"the lift script says the slab is not laid (laid {lift['laid']:.0f}, "
                                        f"held {lift['held']:.0f})")
            failures += [f"player: {line}" for line in player.player.messages()]
        finally:
            player.close()
    for failure in failures:
        print("--", failure)
    return 1 if failures else 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("world")
    parser.add_argument("controls")
    parser.add_argument("--without", metavar="LINE")
    parser.add_argument("--player", choices=sorted(PLAYERS), default="view3dscene")
    args = parser.parse_args()
    return run_task(args.world, args.controls, args.without, args.player)


if __name__ == "__main__":
    sys.exit(main())
