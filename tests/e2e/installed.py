#!/usr/bin/env python3
"""Starts an installed menu the way its desktop entry says, on a display of its own, and checks
what a user meets first: the window, a description for each thumbnail pointed at, no error
box, and the close button ending it with exit code 0.

    python3 tests/e2e/installed.py PROGRAM FOLDER    # FOLDER: the entry's Path=
"""

import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from e2e import Failure, Menu, Session, expect_no_box, hover


def check(session, program, folder):
    menu = Menu(session, program, folder, leaks=False)  # found by its 600x401 window
    wm_class = session.x("xprop", "-id", menu.window["id"], "WM_CLASS").strip()
    if wm_class != 'WM_CLASS(STRING) = "modelmenu", "modelmenu"':
        raise Failure(f"the window's {wm_class} does not match the desktop entry")
    for row in (1, 2):
        hover(menu, row)
        expect_no_box(menu, f"moving onto Image{row}")
    menu.exit_by_button()


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    session = Session("installed")
    try:
        check(session, sys.argv[1], sys.argv[2])
    except Failure as failure:
        print(f"FAIL: {failure} (logs in {session.root})", file=sys.stderr)
        return 1
    finally:
        session.close()
    print("the installed menu shows its descriptions and closes with exit code 0")
    return 0


if __name__ == "__main__":
    sys.exit(main())
