#!/usr/bin/env python3
"""The shipped worlds in view3dscene and FreeWRL, side by side: file size, load time and frames
per second, each player in its own default window on its own Xvfb (1280x1024) with Mesa's
software renderer (llvmpipe).

  view3dscene load = time to its first frame of the world (--screenshot, its default window:
                     a 1024x819 view), less the same for an empty world (the player's own start);
  view3dscene fps  = frames it draws a second in that window: --screenshot-range draws and
                     writes FRAMES frames against one, less the same for the empty world (the
                     writing: uncompressed, the same whatever a frame shows); on the screen it
                     draws only when something changes, so a still world would count none;
  FreeWRL load     = time until its window first shows the world (screenshots taken as fast as
                     they come, about 0.1 s apart), less the same for a world of one box; rough;
  FreeWRL fps      = frames it drew per second in its own window (640x480), as Mesa counts them
                     (GALLIUM_HUD's fps, dumped every half second and hidden), the median of
                     SECONDS after the load; it draws every frame.
Each figure by the clock and by processor time (all the player's threads together; for
FreeWRL the frames of those SECONDS over the processor seconds it used): on a machine shared
with other work the clock's figures shrink with the load, the processor's much less.
Goals: view3dscene load <= 0.25 s and >= 60 frames per second; FreeWRL >= 30 frames per second.
FreeWRL is the binary FREEWRL names, or else the one ../shared/players/freewrl/build.sh builds
(as the tests find it); without either its columns stay empty.
Usage: bench/scenes.py [--rounds N] [--seconds S] [--frames N] [--view WxH]   (prints a Markdown table)
"""
import argparse
import os
import pathlib
import resource
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = pathlib.Path(__file__).resolve().parent.parent
sys.path.insert(0, str(ROOT / "tests" / "scenes"))
import scene_pointer  # noqa: E402  (the players as the scene tests drive them)

# The generator's table of worlds, a world a line, its name first.
WORLDS = [line.split()[0] for line in subprocess.run(
    ["python3", str(ROOT / "tools" / "scenes" / "generate.py"), "--list"],
    check=True, capture_output=True, text=True).stdout.splitlines()]
SCREEN = "1280x1024"
HUD_PERIOD = 0.5


def view3dscene_draws(world, workdir, display, frames, view):
    """Seconds view3dscene takes to open `world` and write `frames` frames of it; `view`: its
    3D view's size, None for its default window."""
    env = dict(os.environ, DISPLAY=display, LIBGL_ALWAYS_SOFTWARE="1", XDG_CONFIG_HOME=str(workdir / "config"))
    shots = (["--screenshot", "0", str(workdir / "one.bmp")] if frames == 1 else
             ["--screenshot-range", "0", "0.04", str(frames), str(workdir / "frame@counter(4).bmp")])
    start, used = time.perf_counter(), cpu_children()
    subprocess.run(["view3dscene", str(world), "--hide-extras", *(["--geometry", f"{view[0]}x{view[1]}"] if view else []),
                    *shots], env=env, check=True, capture_output=True)
    return time.perf_counter() - start, cpu_children() - used


def cpu_children():
    """Processor seconds the waited-for children have used, all their threads together."""
    usage = resource.getrusage(resource.RUSAGE_CHILDREN)
    return usage.ru_utime + usage.ru_stime


def cpu_process(pid):
    """Processor seconds process `pid` has used so far, all its threads together."""
    fields = pathlib.Path(f"/proc/{pid}/stat").read_text().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def shown(player, world, workdir, seconds, view):
    """Seconds from the player's start until it shows `world`, and the frames per second it
    draws in the `seconds` after that; `view`: its 3D view's size, None for its own window."""
    workdir = pathlib.Path(tempfile.mkdtemp(dir=workdir))  # a fresh console and log each time
    hud = workdir / "hud"
    hud.mkdir()
    env = {"GALLIUM_HUD": "fps", "GALLIUM_HUD_VISIBLE": "false", "GALLIUM_HUD_PERIOD": str(HUD_PERIOD),
           "GALLIUM_HUD_DUMP_DIR": str(hud)}
    session = scene_pointer.Session(scene_pointer.PLAYERS[player], str(world), workdir, view=view, screen=SCREEN,
                                    env=env)
    try:
        start = time.perf_counter()
        session.start(settle=False)
        load = time.perf_counter() - start
        samples = lambda: (hud / "fps").read_text().split() if (hud / "fps").exists() else []
        first = len(samples()) + 1  # the period the load ended in is not a whole one
        time.sleep(HUD_PERIOD)
        used = cpu_process(session.process.pid)
        time.sleep(seconds)
        used = cpu_process(session.process.pid) - used
        rates = [float(value) for value in samples()[first:]]
        messages = session.player.messages()
    finally:
        session.close()
    # Frames drawn a second, and a processor second (what a machine to itself would give).
    frames = sum(rates) * HUD_PERIOD
    return (load, statistics.median(rates) if rates else float("nan"), messages,
            frames / used if used else float("nan"))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--seconds", type=float, default=5)
    parser.add_argument("--frames", type=int, default=41)
    parser.add_argument("--view", help="WxH: both players' 3D view this size instead of their own windows")
    args = parser.parse_args()
    view = tuple(int(n) for n in args.view.split("x")) if args.view else None
    screen = scene_pointer.Screen(SCREEN)
    try:
        with tempfile.TemporaryDirectory() as tmp:
            workdir = pathlib.Path(tmp)
            found = subprocess.run([str(ROOT / "tests" / "scenes" / "freewrl_install.sh"), str(workdir / "freewrl"),
                                    str(ROOT.parent / "shared" / "players" / "freewrl" / "build.sh")],
                                   capture_output=True, text=True)
            print(found.stdout.strip())
            freewrl = found.returncode == 0
            if freewrl:
                os.environ["FREEWRL"] = str(workdir / "freewrl")
            empty = workdir / "empty.wrl"
            empty.write_text("#VRML V2.0 utf8\n")
            box = workdir / "box.wrl"
            box.write_text("#VRML V2.0 utf8\nShape { appearance Appearance { material Material { } } geometry Box { } }\n")

            def median(measure):
                return statistics.median(measure() for _ in range(args.rounds))

            def draws(world, frames):
                """Seconds and processor seconds, the medians."""
                runs = [view3dscene_draws(world, workdir, screen.display, frames, view) for _ in range(args.rounds)]
                return tuple(statistics.median(run[k] for run in runs) for k in (0, 1))

            base = draws(empty, 1)
            writing = [a - b for a, b in zip(draws(empty, args.frames), base)]
            freewrl_base = median(lambda: shown("freewrl", box, workdir, 0, view)[0]) if freewrl else None
            print(f"windows: {'3D views of ' + args.view if view else 'the players own'}; load average "
                  f"{' '.join(f'{x:.1f}' for x in os.getloadavg())}; view3dscene's own start "
                  f"{base[0] * 1000:.0f} ms" + (f", FreeWRL's with one box {freewrl_base:.2f} s" if freewrl else "") + "\n")
            # Each figure by the clock, then by the processor time it took (what it would be with the
            # machine to itself, on a shared one).
            print("| world | size | view3dscene load (goal <= 0.25 s): clock / cpu | view3dscene fps (goal >= 60): "
                  "clock / cpu | FreeWRL load | FreeWRL fps (goal >= 30): clock / cpu |")
            print("| --- | ---: | ---: | ---: | ---: | ---: |")
            complaints = []
            for name in WORLDS:
                world = ROOT / "data" / f"{name}.wrl"
                first = draws(world, 1)
                load = [a - b for a, b in zip(first, base)]
                view3dscene_fps = [(args.frames - 1) / (a - b - c) for a, b, c in zip(draws(world, args.frames), first, writing)]
                runs = [shown("freewrl", world, workdir, args.seconds, view) for _ in range(args.rounds)] if freewrl else []
                row = [f"{name}.wrl", f"{world.stat().st_size / 1024:.0f} KiB",
                       " / ".join(f"{max(0.0, x):.2f} s" for x in load), " / ".join(f"{x:.0f}" for x in view3dscene_fps)]
                if freewrl:
                    freewrl_load = statistics.median(run[0] for run in runs) - freewrl_base
                    row += [f"~{max(0.0, freewrl_load):.1f} s",
                            " / ".join(f"{statistics.median(run[k] for run in runs):.0f}" for k in (1, 3))]
                    complaints += [f"{name}: FreeWRL says: {line}" for line in runs[0][2][:3]]
                else:
                    row += ["-", "-"]
                print("| " + " | ".join(row) + " |")
            print(f"\nload average {' '.join(f'{x:.1f}' for x in os.getloadavg())}")
            for line in complaints:
                print(line[:200])
    finally:
        screen.close()


if __name__ == "__main__":
    main()
