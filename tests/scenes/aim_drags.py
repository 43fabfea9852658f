#!/usr/bin/env python3
"""Aims the task robot's drags for a robot that is not written in Python (X_ITE's,
xite_check.mjs), as view3dscene's aims them (scene_pointer.aim): from the pose the machine is
in, with the generator's own model and projection.

Reads a JSON object a line on stdin, {"world", "part", "pose", "planned", "gain"}, and answers
each with a line {"target", "press", "to", "free"} ("free": the joint is aimed within its range,
not past a limit)."""
import json
import sys

import scene_pointer


def main():
    for line in sys.stdin:
        ask = json.loads(line)
        target, press, to = scene_pointer.aim(ask["world"], ask["part"], ask["pose"], ask["planned"], ask["gain"])
        free = scene_pointer.aim_at(scene_pointer.TURNS[ask["part"]][0], ask["planned"]) == ask["planned"]
        print(json.dumps({"target": target, "press": press, "to": to, "free": free}), flush=True)


if __name__ == "__main__":
    main()
