"""The end-to-end cases' command line and fixtures, for pytest.

Each case has a plain name, the one its CTest test carries after "e2e." (and, for the Wayland and
screen reader scripts, "wayland-" or "a11y-"): the test function's name without "test_", with
"-" for "_", and its parameters' id after a "-": test_bad_description[largest] is
bad-description-largest. --list-cases prints the names (with --collect-only); --case NAME runs
one.
"""

import os
import shutil
import subprocess
from pathlib import Path

import pytest

from e2e import REPO, Failure, Session, Wine

# A case's folder of logs and screenshots, and whether a case that used it failed.
FOLDER, FAILED = pytest.StashKey[Path](), pytest.StashKey[bool]()


def pytest_addoption(parser):
    group = parser.getgroup("menu", "the menu's end-to-end cases")
    group.addoption("--binary", help="the program (default: that of build-test/ or, with "
                    "--windows, build-windows-test/)")
    group.addoption("--case", action="append", default=[], metavar="NAME",
                    help="run the case of this name (may be given more than once)")
    group.addoption("--list-cases", action="store_true",
                    help="print the names of the cases collected")
    group.addoption("--keep", action="store_true", help="keep the temporary folders")
    group.addoption("--windows", action="store_true",
                    help="run the cases that apply to the Windows build, under Wine")
    group.addoption("--wine-loader", default="/usr/lib/wine/wine64")
    group.addoption("--wine-prefix", default=str(REPO / "build-windows-test" / "tests" / "windows"
                                                 / "wineprefix"),
                    help="the prefix that the test run made (CTest test wine_prefix)")
    group.addoption("--helpers", default=str(REPO / "build-windows-test" / "tests" / "windows"),
                    help="the folder of the helper programs (recorder.exe, box-reader.exe, "
                         "accessible-reader.exe, ...)")


def case_name(item):
    name = item.originalname.removeprefix("test_").replace("_", "-")
    callspec = getattr(item, "callspec", None)
    return f"{name}-{callspec.id}" if callspec else name


def applies(item, windows):
    return item.get_closest_marker("linux_only" if windows else "windows_only") is None


def pytest_collection_modifyitems(config, items):
    windows, wanted = config.getoption("windows"), set(config.getoption("case"))
    chosen = [item for item in items if applies(item, windows)
              and (not wanted or case_name(item) in wanted)]
    unknown = wanted - {case_name(item) for item in chosen}
    if unknown:
        raise pytest.UsageError("no such case here: " + ", ".join(sorted(unknown)))
    config.hook.pytest_deselected(items=[item for item in items if item not in chosen])
    items[:] = chosen


def pytest_report_collectionfinish(config, items):
    if config.getoption("list_cases"):
        return [f"case {case_name(item)}" for item in items]
    return []


@pytest.hookimpl(hookwrapper=True)
def pytest_runtest_makereport(item, call):
    report = (yield).get_result()
    if report.failed:
        for node in item.listchain():
            if FOLDER in node.stash:
                node.stash[FAILED] = True
                report.sections.append(("logs", f"kept in {node.stash[FOLDER]}"))


def remove_unless_failed(request, folder):
    if request.config.getoption("keep") or request.node.stash.get(FAILED, False):
        return
    subprocess.run(["chmod", "-R", "u+w", str(folder)], check=False)
    shutil.rmtree(folder, ignore_errors=True)


@pytest.fixture
def case_folder(request):
    """Takes a case's temporary folder, which is removed at its end unless it failed."""
    folders = []

    def take(folder):
        request.node.stash[FOLDER] = folder
        folders.append(folder)
    yield take
    for folder in folders:
        remove_unless_failed(request, folder)


@pytest.fixture(scope="session")
def binary(pytestconfig):
    windows = pytestconfig.getoption("windows")
    default = (REPO / "build-windows-test" / "ui" / "win32" / "modelmenu.exe" if windows
               else REPO / "build-test" / "ui" / "qt" / "modelmenu")
    path = Path(pytestconfig.getoption("binary") or default).resolve()
    if not path.is_file() or (not windows and not os.access(path, os.X_OK)):
        raise Failure(f"no program at {path}; build it first")
    return path


@pytest.fixture(scope="session")
def wine(pytestconfig):
    """Where the test run's Wine is, with --windows; None without."""
    if not pytestconfig.getoption("windows"):
        return None
    return Wine(pytestconfig.getoption("wine_loader"), pytestconfig.getoption("wine_prefix"),
                pytestconfig.getoption("helpers"))


def kept_session(request, name, wine):
    session = Session(name, wine)
    request.node.stash[FOLDER] = session.root
    try:
        yield session
    finally:
        session.close()
        remove_unless_failed(request, session.root)


@pytest.fixture
def session(request, wine):
    """The case's own display and folder."""
    yield from kept_session(request, case_name(request.node), wine)


@pytest.fixture(scope="module")
def shared_session(request, wine):
    """A display and folder for all the cases of a script that run together."""
    yield from kept_session(request, Path(request.module.__file__).stem, wine)
