#!/usr/bin/env python3
"""Writes the shipped scenes (data/*.wrl) and their descriptions (data/fileN.diz).

The worlds are listed in worlds/__init__.py, one row each; every world gets its own copy of
the PROTOs it uses (no EXTERNPROTO), so each .wrl opens on its own in any VRML97 browser.
The descriptions' UTF-8 sources are tools/scenes/descriptions/fileN.txt; the menu reads them
as Windows-1251 with CR LF breaks.

Usage: generate.py [--check] [--root DIR] [--list] [--controls WxH] [--trials] [--out FILE]
                   [--thumbnail-worlds DIR]
  --check  write nothing; list the files that differ from what would be written, exit 1 if any.
  --list   write nothing; print the table of worlds, a world a line: its name, then `controls`
           if the players' tests drive it, `task` if the crane's task robot does its job,
           `work_task` if the dig-and-load task robot does, `motion=REGION,FIRST,SECOND,moves|still`
           for the animation check, `thumbnail=ROW,SECOND` for the menu's picture.
  --controls WxH  write nothing; print as JSON where each simulator's controls show in a
           window of that size at its opening view (what the players' tests press), to FILE.
  --trials write nothing; print as JSON each script's url, its events and every field after
           each as the Python printout leaves them (what the ECMAScript check compares), to FILE.
  --thumbnail-worlds DIR  write the worlds without their help strips into DIR, for
           tools/render-thumbnails.sh (a thumbnail shows the scene, not its instructions).
"""
import argparse
import json
import pathlib
import sys

HERE = pathlib.Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))

import controls  # noqa: E402
from vrml.writer import write  # noqa: E402
from worlds import WORLDS  # noqa: E402

# The menu's description panel is 201x121 px in an 11 px font: about 8 lines of 32 characters
# show; the rest is cut off, so a longer text is a mistake here rather than there.
MAX_LINES = 8
MAX_LINE = 32


def descriptions():
    out = {}
    for source in sorted((HERE / "descriptions").glob("file*.txt")):
        lines = source.read_text(encoding="utf-8").splitlines()
        if len(lines) > MAX_LINES:
            sys.exit(f"{source}: {len(lines)} lines, the panel shows {MAX_LINES}")
        for number, line in enumerate(lines, 1):
            if len(line) > MAX_LINE:
                sys.exit(f"{source}:{number}: {len(line)} characters, the panel fits {MAX_LINE}")
        out[f"data/{source.stem}.diz"] = "".join(line + "\r\n" for line in lines).encode("cp1251")
    return out


def worlds(help=True):
    return {f"{world.name}.wrl": write(world.module.scene(help)) for world in WORLDS}


def listing():
    lines = []
    for world in WORLDS:
        words = ([world.name] + (["controls"] if world.controls else []) + (["task"] if world.task else [])
                 + (["work_task"] if world.work_task else []))
        if world.motion:
            words.append("motion=" + ",".join(map(str, world.motion)))
        if world.thumbnail:
            words.append("thumbnail=" + ",".join(map(str, world.thumbnail)))
        lines.append(" ".join(words) + "\n")
    return "".join(lines)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true")
    parser.add_argument("--root", default=str(HERE.parent.parent))
    parser.add_argument("--list", action="store_true")
    parser.add_argument("--controls", metavar="WxH")
    parser.add_argument("--trials", action="store_true")
    parser.add_argument("--out", type=argparse.FileType("w"), default=sys.stdout)
    parser.add_argument("--thumbnail-worlds", metavar="DIR")
    args = parser.parse_args()
    if args.list:
        args.out.write(listing())
        return 0
    if args.thumbnail_worlds:
        for name, text in worlds(help=False).items():
            (pathlib.Path(args.thumbnail_worlds) / name).write_text(text, encoding="utf-8")
        return 0
    if args.controls:
        width, height = (int(v) for v in args.controls.split("x"))
        args.out.write(json.dumps(controls.table(width, height), indent=1) + "\n")
        return 0
    if args.trials:
        args.out.write(json.dumps(controls.trials()) + "\n")
        return 0

    root = pathlib.Path(args.root)
    files = descriptions() | {f"data/{name}": text.encode("utf-8") for name, text in worlds().items()}
    stale = []
    for rel, data in files.items():
        path = root / rel
        if args.check:
            if not path.is_file() or path.read_bytes() != data:
                stale.append(rel)
        else:
            path.parent.mkdir(parents=True, exist_ok=True)
            if not path.is_file() or path.read_bytes() != data:
                path.write_bytes(data)
                print("wrote", rel)
    if stale:
        print("out of date (run tools/scenes/generate.py):", *stale, sep="\n  ", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
