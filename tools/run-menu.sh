#!/usr/bin/env bash
# Starts the menu in the folder that holds the shipped data/, where its relative paths resolve.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
binary=${1:-$root/build/ui/modelmenu}

if [[ -z ${DISPLAY:-} && -z ${WAYLAND_DISPLAY:-} && -z ${QT_QPA_PLATFORM:-} ]]; then
    echo "No display to show the menu on; to try it without one: xvfb-run -a make run" >&2
    exit 1
fi
cd "$root"
exec "$binary"
