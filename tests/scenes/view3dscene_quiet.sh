#!/usr/bin/env bash
# A world passes when view3dscene, the player the menu opens it with, renders it without a
# warning: each one becomes the "N warnings" button the user sees on opening. The player says
# nothing on stdout or stderr with --screenshot; it writes its log to
# $XDG_CONFIG_HOME/view3dscene/view3dscene.log, so the check reads that.
# Runs headless: its own X server (Xvfb) and Mesa's software OpenGL.
# Usage: view3dscene_quiet.sh WORLD.wrl
set -euo pipefail
world=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# xvfb-run -a takes the first free display from -n on; a start drawn from our PID keeps tests
# that start X servers at the same moment from racing for the same number.
first_display=$((100 + $$ % 800))
XDG_CONFIG_HOME=$tmp/config LIBGL_ALWAYS_SOFTWARE=1 \
    xvfb-run -a -n "$first_display" -s "-screen 0 1280x1024x24" \
    view3dscene "$world" --geometry 600x404 --screenshot 0 "$tmp/shot.png" >"$tmp/out" 2>&1 ||
    { echo "$world: view3dscene failed"; cat "$tmp/out"; exit 1; }
log=$tmp/config/view3dscene/view3dscene.log
[[ -s $tmp/shot.png ]] || { echo "$world: no screenshot"; cat "$tmp/out"; exit 1; }
# Without this line the player never read the world, and a log without warnings proves nothing.
grep -qF "Loaded \"$world\"" "$log" || { echo "$world: the log does not say it was loaded"; cat "$log"; exit 1; }

# The player warns about its own configuration file on every start, whatever it opens; that
# one is not about the world and shows no button.
warnings=$(grep '^Warning:' "$log" | grep -v "^Warning: Using ApplicationConfig('view3dscene.conf') before" || true)
if [[ -n $warnings || -s $tmp/out ]]; then
    echo "$world: view3dscene warns:"
    printf '%s\n' "$warnings"
    cat "$tmp/out"
    exit 1
fi
echo "$world: no warnings"
