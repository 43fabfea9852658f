#!/usr/bin/env python3
"""Measures the menu against its goals and prints the figures as Markdown tables.

    python3 bench/run.py [--rounds N] [--parts startup,hot,hover,windows] [--windows-dpi 96,144]
                         [--skip-install]

Builds a Release tree in build-bench/, starts its own Xvfb, times each program's first painted
frame from outside (bench_first_frame) side by side, round after round, after a warm-up, runs
the Google Benchmark hot paths, counts the system calls of equal-key hovers under strace, and
times hovers on the real window with descriptions from 1 KiB to 16 MiB (bench_hover_panel),
one fresh process per description, beside the bare Qt window's peak RSS. The Windows part
builds the Win32 program with both Windows presets' settings (build-bench-windows/,
build-bench-windows-x86/), reports its size and DLL imports, and times it against a bare Win32
window under Wine on the same Xvfb, in a private prefix made once and a wineserver kept running,
at each density asked for (the prefix's LogPixels: the menu scales itself to it, the bare window
stays as it is, and beside them a bare window that scales its picture and text to it).
Run by hand, as root or with sudo for the bench-only packages; it is not a test.
"""
import argparse
import json
import os
import platform
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
BUILD = ROOT / "build-bench"
BENCH_PACKAGES = ["libbenchmark-dev", "libx11-dev", "zenity", "yad", "strace", "xvfb"]
# The Windows trees, named for the presets whose settings they take.
WINDOWS_BUILDS = {"windows": ROOT / "build-bench-windows",
                  "windows-x86": ROOT / "build-bench-windows-x86"}
WINDOWS_OBJDUMP = {"windows": "x86_64-w64-mingw32-objdump",
                   "windows-x86": "i686-w64-mingw32-objdump"}
# Both MinGW-w64 compilers, Wine's 64-bit loader with its fonts and the X libraries it loads, and
# the art tools the Windows build uses.
WINDOWS_PACKAGES = ["g++-mingw-w64-x86-64", "g++-mingw-w64-i686", "wine64", "fonts-wine",
                    "libxrender1", "libxcursor1", "libxi6", "libxrandr2", "libxinerama1",
                    "libxcomposite1", "libxfixes3", "imagemagick", "icoutils"]
WINE = "/usr/lib/wine/wine64"
WINESERVER = "/usr/lib/wine/wineserver"
# The DLLs every Windows has; the program may import these and nothing else.
WINDOWS_OWN_DLLS = {"kernel32.dll", "user32.dll", "gdi32.dll", "comctl32.dll", "shell32.dll",
                    "ole32.dll", "oleaut32.dll", "advapi32.dll", "msvcrt.dll", "shlwapi.dll",
                    "comdlg32.dll", "uxtheme.dll", "version.dll", "winmm.dll"}

GOAL_STARTUP_VS_BARE = 1.15
GOAL_STARTUP_VS_ZENITY = 0.5
GOAL_RSS_OVER_BARE_MIB = 8
GOAL_HOVER_NS = 50
GOAL_LOAD_1MIB_MS = 5
GOAL_OPEN_MS = 5
GOAL_HOVER_PAINTED_MS = 20
GOAL_HOVER_RSS_OVER_BARE_MIB = 8  # plus twice the description's size, for the 16 MiB one
GOAL_WINDOWS_EXE_MIB = 1.5
GOAL_WINDOWS_STARTUP_VS_BARE = 1.2

PARTS = ("startup", "hot", "hover", "windows")

# "Экскаватор копает грунт." in Windows-1251, as the shipped descriptions are written.
DESCRIPTION_LINE = "Экскаватор копает грунт. ".encode("cp1251")


def run(command, **kwargs):
    print("+", " ".join(str(part) for part in command), file=sys.stderr)
    return subprocess.run(command, check=True, **kwargs)


def install(parts):
    run([ROOT / "tools" / "install-deps.sh", "run"])
    missing = []
    for package in BENCH_PACKAGES + (WINDOWS_PACKAGES if "windows" in parts else []):
        status = subprocess.run(["dpkg-query", "-W", "-f=${Status}", package],
                                capture_output=True, text=True).stdout
        if status != "install ok installed":
            missing.append(package)
    if missing:
        sudo = [] if os.geteuid() == 0 else ["sudo"]
        env = dict(os.environ, DEBIAN_FRONTEND="noninteractive")
        run(sudo + ["apt-get", "update"], env=env)
        run(sudo + ["apt-get", "install", "-y", "--no-install-recommends"] + missing, env=env)


def build():
    run(["cmake", "-S", ROOT, "-B", BUILD, "-DCMAKE_BUILD_TYPE=Release",
         "-DBUILD_TESTING=OFF"], stdout=subprocess.DEVNULL)
    run(["cmake", "--build", BUILD, "-j", str(os.cpu_count() or 2), "--target", "modelmenu",
         "bench_bare_window", "bench_first_frame", "bench_hot_paths", "bench_hover_panel"],
        stdout=subprocess.DEVNULL)


def build_windows():
    """Both Windows trees with their presets' settings; the bare window in the 64-bit one."""
    for preset, tree in WINDOWS_BUILDS.items():
        run(["cmake", "--preset", preset, "-B", tree, "-DBUILD_TESTING=OFF"], cwd=ROOT,
            stdout=subprocess.DEVNULL)
        targets = ["modelmenu"] + (["bench_bare_window"] if preset == "windows" else [])
        run(["cmake", "--build", tree, "-j", str(os.cpu_count() or 2), "--target", *targets],
            stdout=subprocess.DEVNULL)


def start_xvfb():
    """An X server of our own on a free display number; returns (process, DISPLAY)."""
    read_end, write_end = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24",
                             "-nolisten", "tcp"], pass_fds=(write_end,),
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    with os.fdopen(read_end) as pipe:
        number = pipe.readline().strip()
    if not number:
        xvfb.kill()
        sys.exit("Xvfb did not start")
    return xvfb, ":" + number


def machine():
    model = "unknown"
    with open("/proc/cpuinfo") as cpuinfo:
        for line in cpuinfo:
            if line.startswith("model name"):
                model = line.split(":", 1)[1].strip()
                break
    with open("/proc/meminfo") as meminfo:
        total_kib = int(meminfo.readline().split()[1])
    qt = subprocess.run(["dpkg-query", "-W", "-f=${Version}", "libqt6widgets6"],
                        capture_output=True, text=True).stdout
    # The build is of the working tree, so say which one, and whether it had local changes.
    revision = subprocess.run(["git", "-C", str(ROOT), "describe", "--always", "--dirty"],
                              capture_output=True, text=True).stdout.strip() or "unknown"
    return {"nproc": os.cpu_count(), "cpu": model, "ram_gib": round(total_kib / 2**20, 1),
            "kernel": platform.release(), "qt": qt, "revision": revision}


def display_env(display, runtime):
    """The environment of a program shown on our Xvfb, with a private runtime folder."""
    env = dict(os.environ, DISPLAY=display, XDG_RUNTIME_DIR=runtime)
    env.pop("WAYLAND_DISPLAY", None)
    env.pop("QT_QPA_PLATFORM", None)
    return env


def first_frame(command, env, cwd=ROOT):
    """One start of `command` under bench_first_frame: its key=value figures as integers."""
    out = subprocess.run([str(BUILD / "bench" / "bench_first_frame"), "--settle-ms", "300", "--",
                          *command], cwd=cwd, env=env, capture_output=True, text=True,
                         check=True).stdout
    return {key: int(value) for key, value in (pair.split("=") for pair in out.split())
            if key in ("frame_us", "map_us", "maxrss_kib", "cpu_us")}


def startup(display, rounds, warmup):
    """First painted frame and peak RSS of each program, measured in turn round after round."""
    programs = {
        "modelmenu": [str(BUILD / "ui" / "qt" / "modelmenu")],
        "bare Qt window": [str(BUILD / "bench" / "bench_bare_window")],
        "bare Qt window + text": [str(BUILD / "bench" / "bench_bare_window"), "--text"],
        "zenity --info": ["zenity", "--info", "--text=3D Модели"],
        "yad": ["yad", "--text=3D Модели"],
    }
    runtime = tempfile.mkdtemp(prefix="modelmenu-bench-runtime-")
    os.chmod(runtime, 0o700)
    env = display_env(display, runtime)
    samples = {name: {"frame_us": [], "map_us": [], "maxrss_kib": [], "cpu_us": []}
               for name in programs}
    names = list(programs)
    for round_number in range(warmup + rounds):
        # A different order each round, so that no program always follows the same one.
        shift = round_number % len(names)
        for name in names[shift:] + names[:shift]:
            # Started in the repository root, where the menu's data/ lies.
            values = first_frame(programs[name], env)
            if round_number >= warmup:
                for key in samples[name]:
                    samples[name][key].append(values[key])
    shutil.rmtree(runtime, ignore_errors=True)
    return {name: {key: statistics.median(values) for key, values in measured.items()}
            | {"runs": len(measured["frame_us"])} for name, measured in samples.items()}


def description(size, variant):
    """About `size` bytes the way the shipped descriptions are: Windows-1251 text in CR LF lines,
    each line ending in the variant letter, so that two variants differ from the first line."""
    line = DESCRIPTION_LINE + variant + b"\r\n"
    text = line * (size // len(line))
    return text + variant * (size - len(text))


def short_lines(count, variant):
    """`count` short lines with Unix line breaks, which the panel turns into CR LF."""
    return b"".join(b"%s %d\n" % (variant, number) for number in range(1, count + 1))


HOVER_CASES = {
    "1 KiB": lambda variant: description(1 << 10, variant),
    "1 MiB": lambda variant: description(1 << 20, variant),
    "16 MiB": lambda variant: description(16 << 20, variant),
    "10,000 short lines": lambda variant: short_lines(10_000, variant),
}


def hover_panel(display, rounds, warmup, hovers=21):
    """Hovers on the real window, one fresh process per description and round, beside the bare
    Qt window started in the same rounds for its peak RSS."""
    scratch = Path(tempfile.mkdtemp(prefix="modelmenu-bench-hover-"))
    runtime = scratch / "runtime"
    runtime.mkdir(mode=0o700)
    env = display_env(display, str(runtime))
    folders, sizes = {}, {}
    for number, case in enumerate(HOVER_CASES):
        folders[case] = scratch / f"case{number}"
        (folders[case] / "data").mkdir(parents=True)
        for row, variant in ((1, b"a"), (2, b"b")):
            text = HOVER_CASES[case](variant)
            (folders[case] / "data" / f"file{row}.diz").write_bytes(text)
            sizes[case] = len(text)
    program = str(BUILD / "bench" / "bench_hover_panel")
    samples = {case: {"first_us": [], "later_us": [], "later_cpu_us": [], "all_us": [],
                      "maxrss_kib": []} for case in HOVER_CASES}
    bare_rss = []
    names = list(HOVER_CASES) + ["bare Qt window"]
    try:
        for round_number in range(warmup + rounds):
            shift = round_number % len(names)
            for name in names[shift:] + names[:shift]:
                if name == "bare Qt window":
                    bare = first_frame([str(BUILD / "bench" / "bench_bare_window")], env)
                    if round_number >= warmup:
                        bare_rss.append(bare["maxrss_kib"])
                    continue
                done = subprocess.run([program, "--hovers", str(hovers)], cwd=folders[name],
                                      env=env, capture_output=True, text=True)
                if done.returncode != 0:
                    sys.exit(f"bench_hover_panel failed on the {name} description: {done.stderr}")
                out = done.stdout
                if round_number < warmup:
                    continue
                lines = [dict(pair.split("=") for pair in line.split())
                         for line in out.splitlines() if line.startswith("hover=")]
                wall = [int(line["wall_us"]) for line in lines]
                cpu = [int(line["cpu_us"]) for line in lines]
                measured = samples[name]
                measured["first_us"].append(wall[0])
                # From the third hover on, both files have been loaded once.
                measured["later_us"].extend(wall[2:])
                measured["later_cpu_us"].extend(cpu[2:])
                measured["all_us"].extend(wall)
                # Its own peak since exec: ru_maxrss would count this script's memory as well.
                measured["maxrss_kib"].append(int(out.split("peak_rss_kib=")[1].split()[0]))
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    results = {}
    for case, measured in samples.items():
        results[case] = {
            "bytes": sizes[case], "processes": len(measured["first_us"]),
            "first_us": statistics.median(measured["first_us"]),
            "later_us": statistics.median(measured["later_us"]),
            "later_cpu_us": statistics.median(measured["later_cpu_us"]),
            "worst_us": max(measured["all_us"]),
            "maxrss_kib": statistics.median(measured["maxrss_kib"]),
            "maxrss_max_kib": max(measured["maxrss_kib"]),
        }
    return {"cases": results, "bare_rss_kib": statistics.median(bare_rss), "hovers": hovers}


def dll_imports(preset, program):
    out = subprocess.run([WINDOWS_OBJDUMP[preset], "-p", str(program)], capture_output=True,
                         text=True, check=True).stdout
    return re.findall(r"DLL Name: (\S+)", out)


def windows(display, rounds, warmup, densities):
    """The Win32 program's size and imports for both presets, and its first painted frame under
    Wine beside the bare Win32 window's, taking turns round after round, at each density."""
    programs = {preset: tree / "ui" / "win32" / "modelmenu.exe"
                for preset, tree in WINDOWS_BUILDS.items()}
    files = {preset: {"bytes": program.stat().st_size, "imports": dll_imports(preset, program)}
             for preset, program in programs.items()}

    tree = WINDOWS_BUILDS["windows"]
    runtime = tempfile.mkdtemp(prefix="modelmenu-bench-runtime-")
    os.chmod(runtime, 0o700)
    # A prefix of our own, made once and kept: making one takes many seconds and is not timed.
    prefix = tree / "wine-prefix"
    env = dict(display_env(display, runtime), WINEPREFIX=str(prefix), WINEDEBUG="-all",
               WINEDLLOVERRIDES="mscoree,mshtml=")
    # Wine's helper processes outlive the commands that start them and keep their output open,
    # so nothing of theirs is read.
    quiet = {"stdin": subprocess.DEVNULL, "stdout": subprocess.DEVNULL,
             "stderr": subprocess.DEVNULL}
    made = (prefix / "system.reg").exists()  # written when the server ends
    prefix.mkdir(exist_ok=True)
    subprocess.run([WINESERVER, "-k"], env=env, **quiet)  # one left by an interrupted run
    run([WINESERVER, "-p"], env=env, **quiet)  # the server stays up between the runs
    # The prefix's services start now, on this display, before anything is timed.
    run([WINE, "wineboot"] + ([] if made else ["--init"]), env=env, **quiet)
    bare = str(tree / "bench" / "win32" / "bench_bare_window.exe")
    commands = {
        "modelmenu.exe": [WINE, str(programs["windows"])],
        "bare Win32 window": [WINE, bare],
        "bare Win32 window, scaled": [WINE, bare, "--scaled"],
    }
    started = {}
    try:
        for dpi in densities:
            # The user's density, which Wine reads at each program's start and hands it as its
            # monitor's; the bare window ignores it, the menu and the scaled bare window scale
            # themselves to it (at 96 dpi that one is the bare window, so it is left out).
            run([WINE, "reg", "add", r"HKCU\Control Panel\Desktop", "/v", "LogPixels", "/t",
                 "REG_DWORD", "/d", str(dpi), "/f"], env=env, **quiet)
            names = [name for name in commands if dpi != 96 or not name.endswith("scaled")]
            # The spot is white in every finished frame: the panel's blank bottom, the backdrop's
            # diamond; where the layout puts it at the density in the windows that scale.
            spot = f"{scaled(300, dpi)},{scaled(275, dpi)}"
            spots = {"modelmenu.exe": spot, "bare Win32 window": "300,275",
                     "bare Win32 window, scaled": spot}
            samples = {name: {"frame_us": [], "map_us": [], "maxrss_kib": [], "cpu_us": []}
                       for name in names}
            for round_number in range(warmup + rounds):
                for name in names if round_number % 2 == 0 else names[::-1]:
                    watcher = [str(BUILD / "bench" / "bench_first_frame"), "--spot", spots[name],
                               "--until", "ffffff", "--min-size", "100,100", "--settle-ms",
                               "300", "--"]
                    # Wine's messages go to our own stderr: a pipe would be held open by its
                    # helpers.
                    out = subprocess.run(watcher + commands[name], cwd=ROOT, env=env,
                                         stdout=subprocess.PIPE, text=True, check=True).stdout
                    values = dict(pair.split("=") for pair in out.split())
                    if round_number >= warmup:
                        for key in samples[name]:
                            samples[name][key].append(int(values[key]))
            started[dpi] = {
                name: {key: statistics.median(values) for key, values in measured.items()}
                | {"runs": len(measured["frame_us"]),
                   "spread_us": (min(measured["frame_us"]), max(measured["frame_us"]))}
                for name, measured in samples.items()}
    finally:
        subprocess.run([WINE, "reg", "add", r"HKCU\Control Panel\Desktop", "/v", "LogPixels",
                        "/t", "REG_DWORD", "/d", "96", "/f"], env=env, **quiet)
        subprocess.run([WINESERVER, "-k"], env=env, **quiet)
        shutil.rmtree(runtime, ignore_errors=True)
    return {"files": files, "started": started}


def scaled(pixels, dpi):
    """A length of the layout at a density, rounded as Windows rounds it."""
    return (pixels * dpi + 48) // 96


def hot_paths(repetitions):
    out = subprocess.run([str(BUILD / "bench" / "bench_hot_paths"),
                          f"--benchmark_repetitions={repetitions}",
                          "--benchmark_report_aggregates_only=true", "--benchmark_format=json"],
                         capture_output=True, text=True, check=True, cwd=ROOT).stdout
    results = {}
    scale = {"ns": 1, "us": 1e3, "ms": 1e6, "s": 1e9}
    for entry in json.loads(out)["benchmarks"]:
        if entry.get("aggregate_name") != "median":
            continue
        if entry.get("error_occurred"):
            sys.exit(f"{entry['run_name']}: {entry.get('error_message')}")
        counters = {key: value for key, value in entry.items()
                    if key in ("loads", "changed", "opened")}
        results[entry["run_name"]] = {
            "real_ns": entry["real_time"] * scale[entry["time_unit"]],
            "cpu_ns": entry["cpu_time"] * scale[entry["time_unit"]],
            "iterations": entry["iterations"], **counters}
    return results


def hover_syscalls(moves):
    """System calls made between the markers around `moves` equal-key hovers."""
    with tempfile.NamedTemporaryFile(prefix="modelmenu-bench-strace-", suffix=".txt") as trace:
        out = subprocess.run(["strace", "-f", "-o", trace.name,
                              str(BUILD / "bench" / "bench_hot_paths"), "--hover-syscalls",
                              str(moves)], capture_output=True, text=True, check=True).stdout
        lines = Path(trace.name).read_text().splitlines()
    begin = next(i for i, line in enumerate(lines) if "modelmenu-bench-hover-begin" in line)
    end = next(i for i, line in enumerate(lines) if "modelmenu-bench-hover-end" in line)
    between = [line for line in lines[begin + 1:end] if not line.split(None, 1)[-1].startswith("+++")]
    loads = int(re.search(r"loads=(\d+)", out).group(1))
    return {"moves": moves, "syscalls": len(between), "loads": loads, "calls": between[:10]}


def verdict(met):
    return "met" if met else "**missed**"


def with_load(loads, part, function, *args):
    """Runs one part, noting the 1-minute load average before and after it."""
    before = os.getloadavg()[0]
    result = function(*args)
    loads[part] = (before, os.getloadavg()[0])
    return result


def print_startup(started, warmup):
    menu, bare = started["modelmenu"], started["bare Qt window"]
    bare_text = started["bare Qt window + text"]
    zenity = started["zenity --info"]
    print(f"Startup under Xvfb 1280x1024x24, median of {menu['runs']} runs after "
          f"{warmup} warm-up round(s):")
    print()
    print("| program | exec → window mapped, ms | exec → first painted frame, ms | "
          "CPU time (user+sys), ms | peak RSS, MiB |")
    print("| --- | ---: | ---: | ---: | ---: |")
    for name, figures in started.items():
        print(f"| {name} | {figures['map_us'] / 1000:.1f} | {figures['frame_us'] / 1000:.1f} | "
              f"{figures['cpu_us'] / 1000:.1f} | {figures['maxrss_kib'] / 1024:.1f} |")
    print()
    print(f"For reference: modelmenu / bare Qt window + text = "
          f"{menu['frame_us'] / bare_text['frame_us']:.2f}× first frame, "
          f"+{(menu['maxrss_kib'] - bare_text['maxrss_kib']) / 1024:.1f} MiB peak RSS; "
          f"modelmenu / bare Qt window CPU time = {menu['cpu_us'] / bare['cpu_us']:.2f}×; "
          f"modelmenu / yad = {menu['frame_us'] / started['yad']['frame_us']:.2f}×.")
    print()
    vs_bare = menu["frame_us"] / bare["frame_us"]
    vs_zenity = menu["frame_us"] / zenity["frame_us"]
    rss_over = (menu["maxrss_kib"] - bare["maxrss_kib"]) / 1024
    return [
        (f"first frame ≤ {GOAL_STARTUP_VS_BARE}× bare Qt window", f"{vs_bare:.2f}×",
         vs_bare <= GOAL_STARTUP_VS_BARE),
        (f"first frame ≤ {GOAL_STARTUP_VS_ZENITY}× zenity", f"{vs_zenity:.2f}×",
         vs_zenity <= GOAL_STARTUP_VS_ZENITY),
        (f"peak RSS ≤ bare Qt + {GOAL_RSS_OVER_BARE_MIB} MiB", f"+{rss_over:.1f} MiB",
         rss_over <= GOAL_RSS_OVER_BARE_MIB),
    ]


def print_hot_paths(paths, hover, repetitions):
    print(f"Hot paths, Google Benchmark, median of {repetitions} repetitions:")
    print()
    print("| benchmark | wall time | CPU time | counters |")
    print("| --- | ---: | ---: | --- |")
    for name, figures in paths.items():
        counters = ", ".join(f"{key}={figures[key]:.0f}" for key in ("loads", "changed", "opened")
                             if key in figures)
        print(f"| {name} | {human(figures['real_ns'])} | {human(figures['cpu_ns'])} | {counters} |")
    print()
    print(f"Equal-key hovers under strace -f: {hover['moves']} moves, {hover['loads']} load(s) "
          f"(the first, before the markers), {hover['syscalls']} system calls between the markers.")
    for call in hover["calls"]:
        print(f"    {call}")
    print()
    hover_ns = paths["BM_HoverEqualKey"]["cpu_ns"]
    goals = [
        (f"equal-key hover ≤ {GOAL_HOVER_NS} ns", f"{hover_ns:.1f} ns",
         hover_ns <= GOAL_HOVER_NS),
        ("equal-key hover makes no system call", f"{hover['syscalls']} in {hover['moves']} moves",
         hover["syscalls"] == 0 and hover["loads"] == 1),
    ]
    for name in ("BM_ReadDescriptionFile/1048576", "BM_PanelLoadFromFile/1048576"):
        value = paths[name]["real_ns"] / 1e6
        goals.append((f"1 MiB load ≤ {GOAL_LOAD_1MIB_MS} ms ({name})", f"{value:.2f} ms",
                      value <= GOAL_LOAD_1MIB_MS))
    # Both ways of collecting a finished xdg-open; the kernel decides which one the menu takes.
    for way, prefix in (("process descriptor", "BM_OpenModelShellDesktop/"),
                        ("setsid --fork intermediate", "BM_OpenModelShellDesktopIntermediate/")):
        value = next(figures["real_ns"] for name, figures in paths.items()
                     if name.startswith(prefix)) / 1e6
        goals.append((f"click → back in the event loop ≤ {GOAL_OPEN_MS} ms, {way}, player "
                      f"sleeping 10 s", f"{value:.2f} ms", value <= GOAL_OPEN_MS))
    return goals


def print_hover_panel(hovered):
    bare_mib = hovered["bare_rss_kib"] / 1024
    first = next(iter(hovered["cases"].values()))
    print(f"Hover → panel painted on the real window (bench_hover_panel), {hovered['hovers']} "
          f"hovers per process, thumbnails 1 and 2 in turn, {first['processes']} fresh processes "
          f"per description; bare Qt window's peak RSS {bare_mib:.1f} MiB (median of the same "
          f"rounds):")
    print()
    print("| description | bytes | first hover, ms | later hovers, median ms | slowest, ms | "
          "CPU per later hover, ms | peak RSS, MiB | over bare, MiB |")
    print("| --- | ---: | ---: | ---: | ---: | ---: | ---: | ---: |")
    goals = []
    for case, figures in hovered["cases"].items():
        rss_mib = figures["maxrss_kib"] / 1024
        print(f"| {case} | {figures['bytes']} | {figures['first_us'] / 1000:.1f} | "
              f"{figures['later_us'] / 1000:.2f} | {figures['worst_us'] / 1000:.1f} | "
              f"{figures['later_cpu_us'] / 1000:.2f} | {rss_mib:.1f} | "
              f"+{rss_mib - bare_mib:.1f} |")
        slower = max(figures["first_us"], figures["later_us"]) / 1000
        goals.append((f"hover → panel painted ≤ {GOAL_HOVER_PAINTED_MS} ms, {case} "
                      f"(first hover; later ones)",
                      f"{figures['first_us'] / 1000:.1f} ms; {figures['later_us'] / 1000:.2f} ms",
                      slower <= GOAL_HOVER_PAINTED_MS))
    print()
    big = hovered["cases"]["16 MiB"]
    limit = bare_mib + GOAL_HOVER_RSS_OVER_BARE_MIB + 2 * big["bytes"] / 2**20
    highest = big["maxrss_max_kib"] / 1024
    goals.append((f"peak RSS, 16 MiB description ≤ bare Qt + {GOAL_HOVER_RSS_OVER_BARE_MIB} MiB "
                  f"+ twice its size = {limit:.1f} MiB",
                  f"{big['maxrss_kib'] / 1024:.1f} MiB (highest {highest:.1f})", highest <= limit))
    return goals


def print_windows(measured, warmup):
    print("Windows program (`modelmenu.exe`, MinSizeRel, stripped):")
    print()
    print("| preset | size, bytes | size, MiB | DLL imports |")
    print("| --- | ---: | ---: | --- |")
    goals = []
    for preset, figures in measured["files"].items():
        mib = figures["bytes"] / 2**20
        print(f"| {preset} | {figures['bytes']} | {mib:.2f} | {', '.join(figures['imports'])} |")
        foreign = [name for name in figures["imports"] if name.lower() not in WINDOWS_OWN_DLLS]
        goals.append((f"modelmenu.exe ({preset}) ≤ {GOAL_WINDOWS_EXE_MIB} MiB, art included",
                      f"{mib:.2f} MiB", mib <= GOAL_WINDOWS_EXE_MIB))
        goals.append((f"modelmenu.exe ({preset}) needs no DLL beyond Windows' own",
                      "imports " + (", ".join(foreign) if foreign else "only Windows' own DLLs"),
                      not foreign))
    print()
    for dpi, started in measured["started"].items():
        menu = started["modelmenu.exe"]
        print(f"Startup under Wine ({WINE}) on the same Xvfb at {dpi} dpi (LogPixels), warm "
              f"private prefix, the two taking turns, median of {menu['runs']} runs after "
              f"{warmup} warm-up round(s):")
        print()
        print("| program | exec → window mapped, ms | exec → first painted frame, ms "
              "(fastest–slowest) | CPU time (user+sys), ms | peak RSS, MiB |")
        print("| --- | ---: | ---: | ---: | ---: |")
        for name, figures in started.items():
            fastest, slowest = figures["spread_us"]
            print(f"| {name} | {figures['map_us'] / 1000:.1f} | {figures['frame_us'] / 1000:.1f} "
                  f"({fastest / 1000:.0f}–{slowest / 1000:.0f}) | {figures['cpu_us'] / 1000:.1f} "
                  f"| {figures['maxrss_kib'] / 1024:.1f} |")
        print()
        for name in [name for name in started if name.startswith("bare")]:
            bare = started[name]
            ratio = menu["frame_us"] / bare["frame_us"]
            goals.append((f"Wine at {dpi} dpi: first frame ≤ {GOAL_WINDOWS_STARTUP_VS_BARE}× "
                          f"{name}",
                          f"{ratio:.2f}× (CPU time {menu['cpu_us'] / bare['cpu_us']:.2f}×)",
                          ratio <= GOAL_WINDOWS_STARTUP_VS_BARE))
    return goals


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--rounds", type=int, default=7, help="measured rounds (at least 5)")
    parser.add_argument("--warmup", type=int, default=1)
    parser.add_argument("--parts", default=",".join(PARTS),
                        help=f"which measurements, comma-separated (default: {','.join(PARTS)})")
    parser.add_argument("--windows-dpi", default="96,144",
                        help="the densities the Windows part starts the programs at, "
                             "comma-separated (default: 96,144)")
    parser.add_argument("--skip-install", action="store_true")
    args = parser.parse_args()
    if args.rounds < 5:
        parser.error("--rounds must be at least 5: the figures are medians of five or more runs")
    parts = args.parts.split(",")
    if not parts or any(part not in PARTS for part in parts):
        parser.error(f"--parts takes some of {', '.join(PARTS)}")

    densities = [int(dpi) for dpi in args.windows_dpi.split(",")]

    if not args.skip_install:
        install(parts)
    build()
    if "windows" in parts:
        build_windows()
    load_before = os.getloadavg()
    started = hovered = on_windows = None
    loads = {}
    if "startup" in parts or "hover" in parts or "windows" in parts:
        xvfb, display = start_xvfb()
        try:
            if "startup" in parts:
                started = with_load(loads, "startup", startup, display, args.rounds, args.warmup)
            if "hover" in parts:
                hovered = with_load(loads, "hover", hover_panel, display, args.rounds,
                                    args.warmup)
            if "windows" in parts:
                on_windows = with_load(loads, "windows", windows, display, args.rounds,
                                       args.warmup, densities)
        finally:
            xvfb.terminate()
            xvfb.wait()
    repetitions = max(args.rounds, 5)
    if "hot" in parts:
        paths = with_load(loads, "hot", hot_paths, repetitions)
        hover = hover_syscalls(1_000_000)
    host = machine()
    load_after = os.getloadavg()

    print(f"Machine: {host['nproc']} CPUs, {host['cpu']}, {host['ram_gib']} GiB RAM, "
          f"Linux {host['kernel']}, Qt {host['qt']}; tree {host['revision']}; "
          f"{time.strftime('%Y-%m-%d %H:%M UTC', time.gmtime())}")
    print(f"Load average (1 min) {load_before[0]:.2f} before, {load_after[0]:.2f} after: figures from "
          f"a machine busy with other work spread more.")
    print("By part: " + "; ".join(f"{part} {before:.2f} → {after:.2f}"
                                  for part, (before, after) in loads.items()) + ".")
    print()
    goals = []
    if started:
        goals += print_startup(started, args.warmup)
    if "hot" in parts:
        goals += print_hot_paths(paths, hover, repetitions)
    if hovered:
        goals += print_hover_panel(hovered)
    if on_windows:
        goals += print_windows(on_windows, args.warmup)
    print("| goal | measured | verdict |")
    print("| --- | --- | --- |")
    for goal, measured, met in goals:
        print(f"| {goal} | {measured} | {verdict(met)} |")


def human(ns):
    if ns < 1e3:
        return f"{ns:.1f} ns"
    if ns < 1e6:
        return f"{ns / 1e3:.1f} µs"
    return f"{ns / 1e6:.2f} ms"


if __name__ == "__main__":
    main()
