#!/usr/bin/env python3
"""The Windows installer under Wine, run as unattended deployments run it: silently (/S). Each
case starts from a copy of the test run's prefix, with a wineserver and a display of its own.
A silent installer shows no window at all, so any window while it runs fails the case at once:
a message box there would wait for ever.

    python3 tests/win32/installer.py --list
    python3 tests/win32/installer.py --installer SETUP.exe --earlier-installer OLD.exe \
        --version 1.0.0.0 --wine-prefix build-windows-test/tests/win32/wineprefix \
        --helpers build-windows-test/tests/win32 folder-deleted
(ctest --preset windows-test -R installer builds both installers and the prefix first.)
"""

import argparse
import json
import shutil
import subprocess
import sys
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "e2e"))
from e2e import REPO, Failure, Session, Wine, wait_for  # noqa: E402

TITLE = "3D Модели"
# Where a user of an English Windows finds the install: the programs folder of all users, and
# the Start menu of all users, since the installer runs as an administrator.
FOLDER = rf"C:\Program Files\{TITLE}"
PROGRAM = rf"{FOLDER}\modelmenu.exe"
UNINSTALLER = rf"{FOLDER}\Uninstall.exe"
START_MENU = rf"C:\ProgramData\Microsoft\Windows\Start Menu\Programs\{TITLE}"
SHORTCUT = rf"{START_MENU}\{TITLE}.lnk"
# The programs-list entry keeps its name from version to version, so that an upgrade finds it.
ENTRY = TITLE
# However long a silent install takes under Wine, on a busy machine.
TIME_LIMIT = 120


class Machine:
    """One Windows machine: a copy of the run's prefix with its own wineserver, on a display of
    its own, on which every window is watched for."""

    def __init__(self, session, installer, earlier_installer):
        self.session = session
        self.installer = installer
        self.earlier_installer = earlier_installer
        self.desktop = session.desktop(handler=None)

    def drive_c(self, path):
        """The Unix path of a C: path of this machine."""
        return self.desktop.prefix / "drive_c" / path[3:].replace("\\", "/")

    def windows(self):
        """The captions of the windows shown on the display."""
        found = self.session.x("xdotool", "search", "--onlyvisible", "--name", "", check=False)
        root = self.session.x("xwininfo", "-root").split("Window id:")[1].split()[0]
        captions = []
        for wid in found.split():
            if int(wid) == int(root, 16):
                continue
            name = self.session.x("xprop", "-id", wid, "_NET_WM_NAME", check=False)
            captions.append(name.split(" = ", 1)[1].strip() if " = " in name else "(no name)")
        return captions

    def require_no_window(self, what, process=None):
        shown = self.windows()
        if shown:
            boxes = self.desktop.run_helper("box-reader").strip() or "none"
            if process:
                process.kill()
            raise Failure(f"the silent {what} showed the windows {shown} (boxes: {boxes})")

    def run_silently(self, what, command):
        """Runs a Windows program to its end, failing at the first window it shows."""
        process = subprocess.Popen([self.desktop.wine.loader, *command],
                                   env=self.desktop.helper_env, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL, start_new_session=True)
        self.session.processes.append(process)
        deadline = time.monotonic() + TIME_LIMIT
        while process.poll() is None:
            self.require_no_window(what, process)
            if time.monotonic() > deadline:
                process.kill()
                raise Failure(f"the silent {what} was still running {TIME_LIMIT} s later")
            time.sleep(0.2)
        if process.returncode != 0:
            raise Failure(f"the silent {what} ended with exit code {process.returncode}")

    def install(self):
        self.run_silently("install", [str(self.installer), "/S"])

    def install_earlier(self):
        self.run_silently("install of the earlier version", [str(self.earlier_installer), "/S"])

    def uninstall(self):
        """Runs the uninstaller the programs list names, as Windows' settings would. It goes on
        in a copy of itself in the temporary folder after the one started has ended."""
        entries = self.state()["entries"]
        if ENTRY not in entries or not entries[ENTRY]["UninstallString"]:
            raise Failure(f"the programs list had no uninstaller to run: {entries}")
        program = entries[ENTRY]["UninstallString"].strip('"')
        self.run_silently("uninstall", [program, "/S"])
        wait_for(lambda: self.require_no_window("uninstall") or not self.left_behind(),
                 TIME_LIMIT, lambda: f"{TIME_LIMIT} s after a silent uninstall, "
                                     f"{self.left_behind()} were still there", interval=0.5)

    def delete_folder(self):
        """The install folder lost by hand, or to a disk clean-up."""
        shutil.rmtree(self.drive_c(FOLDER))

    def damage_uninstaller(self):
        """An uninstaller that cannot run: its file overwritten, as a damaged disk leaves it."""
        self.drive_c(UNINSTALLER).write_bytes(b"damaged")

    def files(self, folder):
        root = self.drive_c(folder)
        return sorted(str(path.relative_to(root)) for path in root.rglob("*")
                      if path.is_file()) if root.exists() else None

    def state(self):
        """What the install left: its files and Start-menu files (None where there is no
        folder), its programs-list entries by name and what its shortcut stores (None where
        there is no shortcut)."""
        read = json.loads(self.desktop.run_helper("install-reader", TITLE, SHORTCUT))
        return {"files": self.files(FOLDER), "start menu": self.files(START_MENU), **read}

    def left_behind(self):
        return [what for what, value in self.state().items() if value not in (None, {})]


def shipped_files():
    data = sorted(f"data/{path.name}" for path in (REPO / "data").iterdir()
                  if path.suffix in (".diz", ".wrl"))
    return sorted(["modelmenu.exe", "Uninstall.exe", *data])


def require_installed(machine, version):
    state = machine.state()
    wanted = {
        "files": shipped_files(),
        "start menu": sorted([f"{TITLE}.lnk", "Uninstall.lnk"]),
        "entries": {ENTRY: {"DisplayName": TITLE, "DisplayVersion": version,
                            "DisplayIcon": PROGRAM, "Publisher": "ЛОТМИРА",
                            "UninstallString": f'"{UNINSTALLER}"'}},
        # The menu opens data/ in its current folder, so it starts in the install folder.
        "shortcut": {"target": PROGRAM, "folder": FOLDER, "arguments": "", "icon": PROGRAM,
                     "icon_index": 0},
    }
    wrong = [f"{what}: {state[what]}, not {value}" for what, value in wanted.items()
             if state[what] != value]
    if wrong:
        raise Failure("after the install, " + "; ".join(wrong))


def require_nothing_left(machine, version):
    left = machine.left_behind()
    if left:
        raise Failure(f"after the uninstall, {left} were still there: {machine.state()}")


# Each case: what is done, one step after the other, and what must hold at the end.
CASES = {
    "fresh": ([Machine.install], require_installed),
    "again": ([Machine.install, Machine.install], require_installed),
    "upgrade": ([Machine.install_earlier, Machine.install], require_installed),
    "folder-deleted": ([Machine.install, Machine.delete_folder, Machine.install],
                       require_installed),
    "uninstaller-damaged": ([Machine.install, Machine.damage_uninstaller, Machine.install],
                            require_installed),
    "uninstall": ([Machine.install, Machine.uninstall], require_nothing_left),
}


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("case", nargs="?", choices=CASES)
    parser.add_argument("--list", action="store_true", help="list the cases and stop")
    parser.add_argument("--installer", help="the installer under test")
    parser.add_argument("--version", help="the version its programs-list entry must show")
    parser.add_argument("--earlier-installer", help="the same installer for an earlier version")
    parser.add_argument("--wine-loader", default="/usr/lib/wine/wine64")
    parser.add_argument("--wine-prefix", help="the prefix the test run made (test wine_prefix)")
    parser.add_argument("--helpers", help="the folder of box-reader.exe and install-reader.exe")
    args = parser.parse_args()
    if args.list:
        print("\n".join(CASES))
        return 0
    needed = ("installer", "earlier_installer", "version", "wine_prefix", "helpers")
    if not args.case or not all(getattr(args, name) for name in needed):
        parser.error("a case and --" + ", --".join(name.replace("_", "-") for name in needed) +
                     " are needed")
    installers = [Path(path).resolve() for path in (args.installer, args.earlier_installer)]
    for installer in installers:
        if not installer.is_file():
            parser.error(f"no installer at {installer}")

    steps, check = CASES[args.case]
    session = Session(f"installer-{args.case}",
                      Wine(args.wine_loader, args.wine_prefix, args.helpers))
    try:
        machine = Machine(session, *installers)
        for step in steps:
            step(machine)
        check(machine, args.version)
    except Failure as failure:
        print(f"FAIL: {failure} (logs in {session.root})", file=sys.stderr)
        return 1
    finally:
        session.close()
    print(f"{args.case}: passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
