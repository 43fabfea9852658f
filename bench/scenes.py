#!/usr/bin/env python3
"""The shipped worlds in view3dscene: file size, load time and frames per second.

Each world is opened the way a user opens it (view3dscene, 600x404 window, on Xvfb with Mesa's
software renderer); the player renders 1 frame, then FRAMES frames, to image files:
  load   = time to the first frame, less the same for an empty world (the player's own start);
  fps    = (FRAMES - 1) / (time for FRAMES frames - time for 1 frame), less the same for the
           empty world (writing each frame's image file, not drawing it).
Goals: each world <= 256 KiB, load <= 0.5 s, >= 30 frames per second.
Usage: bench/scenes.py [--rounds N] [--frames N]   (prints a Markdown table)
"""
import argparse
import os
import pathlib
import statistics
import subprocess
import tempfile
import time

ROOT = pathlib.Path(__file__).resolve().parent.parent
# The generator's table of worlds, a world a line, its name first.
WORLDS = [line.split()[0] for line in subprocess.run(
    ["python3", str(ROOT / "tools" / "scenes" / "generate.py"), "--list"],
    check=True, capture_output=True, text=True).stdout.splitlines()]


def render(world, frames, workdir):
    """Seconds view3dscene takes to open `world` and write `frames` frames."""
    out = workdir / "frame@counter(4).png"
    args = (["--screenshot", "0", str(workdir / "one.png")] if frames == 1 else
            ["--screenshot-range", "0", "0.04", str(frames), str(out)])
    env = dict(os.environ, LIBGL_ALWAYS_SOFTWARE="1", XDG_CONFIG_HOME=str(workdir / "config"))
    start = time.perf_counter()
    subprocess.run(["view3dscene", str(world), "--hide-extras", "--geometry", "600x404", *args],
                   env=env, check=True, capture_output=True)
    return time.perf_counter() - start


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--frames", type=int, default=61)
    args = parser.parse_args()
    with tempfile.TemporaryDirectory() as tmp:
        workdir = pathlib.Path(tmp)
        empty = workdir / "empty.wrl"
        empty.write_text("#VRML V2.0 utf8\n")
        base = statistics.median(render(empty, 1, workdir) for _ in range(args.rounds))
        writing = statistics.median(render(empty, args.frames, workdir) for _ in range(args.rounds)) - base
        print(f"empty world: first frame {base * 1000:.0f} ms (the player's own start), "
              f"{writing / (args.frames - 1) * 1000:.0f} ms a frame to write its image\n")
        print("| world | size | load (goal <= 0.5 s) | fps (goal >= 30) |")
        print("| --- | ---: | ---: | ---: |")
        for name in WORLDS:
            world = ROOT / "data" / f"{name}.wrl"
            one = statistics.median(render(world, 1, workdir) for _ in range(args.rounds))
            many = statistics.median(render(world, args.frames, workdir) for _ in range(args.rounds))
            fps = (args.frames - 1) / max(1e-6, many - one - writing)
            size = world.stat().st_size / 1024
            print(f"| {name}.wrl | {size:.0f} KiB | {max(0.0, one - base):.2f} s | {fps:.0f} |")


if __name__ == "__main__":
    main()
