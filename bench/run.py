#!/usr/bin/env python3
"""Measures the menu against its goals and prints the figures as Markdown tables.

    python3 bench/run.py [--rounds N] [--skip-install]

Builds a Release tree in build-bench/, starts its own Xvfb, times each program's first painted
frame from outside (bench_first_frame) side by side, round after round, after a warm-up, runs
the Google Benchmark hot paths and counts the system calls of equal-key hovers under strace.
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

GOAL_STARTUP_VS_BARE = 1.15
GOAL_STARTUP_VS_ZENITY = 0.5
GOAL_RSS_OVER_BARE_MIB = 8
GOAL_HOVER_NS = 50
GOAL_LOAD_1MIB_MS = 5
GOAL_OPEN_MS = 5


def run(command, **kwargs):
    print("+", " ".join(str(part) for part in command), file=sys.stderr)
    return subprocess.run(command, check=True, **kwargs)


def install():
    run([ROOT / "tools" / "install-deps.sh", "run"])
    missing = []
    for package in BENCH_PACKAGES:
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
         "bench_bare_window", "bench_first_frame", "bench_hot_paths"], stdout=subprocess.DEVNULL)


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


def startup(display, rounds, warmup):
    """First painted frame and peak RSS of each program, measured in turn round after round."""
    programs = {
        "modelmenu": [str(BUILD / "ui" / "modelmenu")],
        "bare Qt window": [str(BUILD / "bench" / "bench_bare_window")],
        "bare Qt window + text": [str(BUILD / "bench" / "bench_bare_window"), "--text"],
        "zenity --info": ["zenity", "--info", "--text=3D Модели"],
        "yad": ["yad", "--text=3D Модели"],
    }
    runtime = tempfile.mkdtemp(prefix="modelmenu-bench-runtime-")
    os.chmod(runtime, 0o700)
    env = dict(os.environ, DISPLAY=display, XDG_RUNTIME_DIR=runtime)
    env.pop("WAYLAND_DISPLAY", None)
    env.pop("QT_QPA_PLATFORM", None)
    watcher = str(BUILD / "bench" / "bench_first_frame")
    samples = {name: {"frame_us": [], "map_us": [], "maxrss_kib": [], "cpu_us": []}
               for name in programs}
    names = list(programs)
    for round_number in range(warmup + rounds):
        # A different order each round, so that no program always follows the same one.
        shift = round_number % len(names)
        for name in names[shift:] + names[:shift]:
            # Started in the repository root, where the menu's data/ lies.
            out = subprocess.run([watcher, "--settle-ms", "300", "--", *programs[name]], cwd=ROOT,
                                 env=env, capture_output=True, text=True, check=True).stdout
            values = dict(pair.split("=") for pair in out.split())
            if round_number >= warmup:
                for key in samples[name]:
                    samples[name][key].append(int(values[key]))
    shutil.rmtree(runtime, ignore_errors=True)
    return {name: {key: statistics.median(values) for key, values in measured.items()}
            | {"runs": len(measured["frame_us"])} for name, measured in samples.items()}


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


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--rounds", type=int, default=7, help="measured rounds (at least 5)")
    parser.add_argument("--warmup", type=int, default=1)
    parser.add_argument("--skip-install", action="store_true")
    args = parser.parse_args()
    if args.rounds < 5:
        parser.error("--rounds must be at least 5: the figures are medians of five or more runs")

    if not args.skip_install:
        install()
    build()
    load_before = os.getloadavg()
    xvfb, display = start_xvfb()
    try:
        started = startup(display, args.rounds, args.warmup)
    finally:
        xvfb.terminate()
        xvfb.wait()
    paths = hot_paths(max(args.rounds, 5))
    hover = hover_syscalls(1_000_000)
    host = machine()
    load_after = os.getloadavg()

    menu, bare = started["modelmenu"], started["bare Qt window"]
    bare_text = started["bare Qt window + text"]
    zenity = started["zenity --info"]
    print(f"Machine: {host['nproc']} CPUs, {host['cpu']}, {host['ram_gib']} GiB RAM, "
          f"Linux {host['kernel']}, Qt {host['qt']}; tree {host['revision']}; "
          f"{time.strftime('%Y-%m-%d %H:%M UTC', time.gmtime())}")
    print(f"Load average (1 min) {load_before[0]:.2f} before, {load_after[0]:.2f} after: figures from "
          f"a machine busy with other work spread more.")
    print()
    print(f"Startup under Xvfb 1280x1024x24, median of {menu['runs']} runs after "
          f"{args.warmup} warm-up round(s):")
    print()
    print("| program | exec → window mapped, ms | exec → first painted frame, ms | "
          "CPU time (user+sys), ms | peak RSS, MiB |")
    print("| --- | ---: | ---: | ---: | ---: |")
    for name, figures in started.items():
        print(f"| {name} | {figures['map_us'] / 1000:.1f} | {figures['frame_us'] / 1000:.1f} | "
              f"{figures['cpu_us'] / 1000:.1f} | {figures['maxrss_kib'] / 1024:.1f} |")
    print()

    vs_bare = menu["frame_us"] / bare["frame_us"]
    vs_zenity = menu["frame_us"] / zenity["frame_us"]
    rss_over = (menu["maxrss_kib"] - bare["maxrss_kib"]) / 1024
    hover_ns = paths["BM_HoverEqualKey"]["cpu_ns"]
    load_ms = {name: paths[name]["real_ns"] / 1e6
               for name in ("BM_ReadDescriptionFile/1048576", "BM_PanelLoadFromFile/1048576")}
    open_ms = next(figures["real_ns"] for name, figures in paths.items()
                   if name.startswith("BM_OpenModelShellDesktop")) / 1e6

    print(f"Hot paths, Google Benchmark, median of {max(args.rounds, 5)} repetitions:")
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
    print(f"For reference: modelmenu / bare Qt window + text = "
          f"{menu['frame_us'] / bare_text['frame_us']:.2f}× first frame, "
          f"+{(menu['maxrss_kib'] - bare_text['maxrss_kib']) / 1024:.1f} MiB peak RSS; "
          f"modelmenu / bare Qt window CPU time = {menu['cpu_us'] / bare['cpu_us']:.2f}×; "
          f"modelmenu / yad = {menu['frame_us'] / started['yad']['frame_us']:.2f}×.")
    print()
    print("| goal | measured | verdict |")
    print("| --- | --- | --- |")
    print(f"| first frame ≤ {GOAL_STARTUP_VS_BARE}× bare Qt window | {vs_bare:.2f}× | "
          f"{verdict(vs_bare <= GOAL_STARTUP_VS_BARE)} |")
    print(f"| first frame ≤ {GOAL_STARTUP_VS_ZENITY}× zenity | {vs_zenity:.2f}× | "
          f"{verdict(vs_zenity <= GOAL_STARTUP_VS_ZENITY)} |")
    print(f"| peak RSS ≤ bare Qt + {GOAL_RSS_OVER_BARE_MIB} MiB | +{rss_over:.1f} MiB | "
          f"{verdict(rss_over <= GOAL_RSS_OVER_BARE_MIB)} |")
    print(f"| equal-key hover ≤ {GOAL_HOVER_NS} ns | {hover_ns:.1f} ns | "
          f"{verdict(hover_ns <= GOAL_HOVER_NS)} |")
    print(f"| equal-key hover makes no system call | {hover['syscalls']} in {hover['moves']} moves | "
          f"{verdict(hover['syscalls'] == 0 and hover['loads'] == 1)} |")
    for name, value in load_ms.items():
        print(f"| 1 MiB load ≤ {GOAL_LOAD_1MIB_MS} ms ({name}) | {value:.2f} ms | "
              f"{verdict(value <= GOAL_LOAD_1MIB_MS)} |")
    print(f"| OpenModel back ≤ {GOAL_OPEN_MS} ms, player sleeping 10 s | {open_ms:.2f} ms | "
          f"{verdict(open_ms <= GOAL_OPEN_MS)} |")


def human(ns):
    if ns < 1e3:
        return f"{ns:.1f} ns"
    if ns < 1e6:
        return f"{ns / 1e3:.1f} µs"
    return f"{ns / 1e6:.2f} ms"


if __name__ == "__main__":
    main()
