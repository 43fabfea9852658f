"""The table of worlds: each world the generator writes, the module that builds it and what
the scene tests and the thumbnails take from it. generate.py writes the worlds from it and
lists it (`generate.py --list`) for CMake and tools/render-thumbnails.sh.

A world's module has `scene(help=True)`, its Scene (`help`: with its help strip; the
thumbnails are drawn without), and, if the players' tests drive it, `controls(width, height)`:
the rows of the controls table (see controls.py); and `task(width, height)` if the crane's task
robots do its whole task from the opening view (tests/scenes/task_robot.py, xite_check.mjs).
A world marked `work_task` has the dig-and-load task robot's row in its controls
(simulator.work_task(); scene_pointer.py task, xite_check.mjs with SCENE_TASKS=1).
"""
from dataclasses import dataclass

from worlds import close, site, slope, work_cycle


@dataclass(frozen=True)
class World:
    name: str  # the file, data/<name>.wrl
    module: object
    # What the animation check sees: (region WxH+X+Y of a 600x404 render from the opening
    # view, two moments in seconds, "moves" or "still" between them).
    motion: tuple = None
    thumbnail: tuple = None  # (the menu's row, the moment drawn): assets/Image<row>.png
    # Its controls table holds the dig-and-load task robot's job (simulator.work_task()).
    work_task: bool = False

    @property
    def controls(self):
        return hasattr(self.module, "controls")

    @property
    def task(self):
        """Whether the task robots do the world's task (its `task(width, height)`)."""
        return hasattr(self.module, "task")


WORLDS = [
    # The excavator swings its bucket over the truck in the first seconds and empties it by the
    # fifth; the thumbnail catches it swinging the next one over.
    World("excanim1", work_cycle, motion=("300x240+160+70", 1, 5, "moves"), thumbnail=(1, 14.5)),
    World("excanim3", slope, thumbnail=(2, 0), work_task=True),
    # Nothing moves before a button is pressed: the upper rows hold the machines, the panels
    # lie below.
    World("excanim4", site, motion=("600x280+0+0", 0.5, 5, "still"), thumbnail=(3, 0)),
    World("excavator10", close, thumbnail=(4, 0), work_task=True),
]
