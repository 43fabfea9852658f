#!/usr/bin/env bash
# Starts the menu in the folder that holds the shipped data/, where its relative paths resolve.
# Usage: tools/run-menu.sh PROGRAM   (make run passes the program of its preset)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
binary=${1:?usage: $0 PROGRAM}

if [[ -z ${DISPLAY:-} && -z ${WAYLAND_DISPLAY:-} && -z ${QT_QPA_PLATFORM:-} ]]; then
    echo "No display to show the menu on; to try it without one: xvfb-run -a ./make.sh run" >&2
    exit 1
fi
cd "$root"
exec "$binary"
