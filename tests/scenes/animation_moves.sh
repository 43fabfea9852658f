#!/usr/bin/env bash
# Whether a world moves by itself: view3dscene renders it at two moments, and the machine's
# part of the picture must change between them ("moves": the fixed animation plays) or stay
# as it was ("still": a simulator waits for the user). Two renders of one moment must agree,
# so that a change comes from the world, not from the renderer.
# Runs headless: its own X server (Xvfb) and Mesa's software OpenGL.
# Usage: animation_moves.sh WORLD.wrl REGION T1 T2 moves|still
#   REGION: WxH+X+Y in a 600x404 render from the world's first viewpoint
set -euo pipefail
world=$1 region=$2 t1=$3 t2=$4 expect=$5
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# xvfb-run -a takes the first free display from -n on; starting from one drawn from our PID
# keeps tests that start X servers at the same moment from racing for the same number.
first_display=$((100 + $$ % 800))

render() {
    LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -n "$first_display" -s "-screen 0 1280x1024x24" \
        view3dscene "$world" --hide-extras --geometry 600x404 --screenshot "$1" "$2" \
        >"$tmp/log" 2>&1 || { cat "$tmp/log"; exit 1; }
    [[ -s $2 ]] || { echo "no screenshot at $1 s"; cat "$tmp/log"; exit 1; }
}

# Pixels that differ by more than 10% in the region; compare exits 1 when they differ.
differing() {
    compare -metric AE -fuzz 10% "$1[$region]" "$2[$region]" null: 2>&1 || true
}

render "$t1" "$tmp/a.png"
render "$t1" "$tmp/a-again.png"
render "$t2" "$tmp/b.png"

colours=$(convert "$tmp/a.png[$region]" -format %k info:)
same=$(differing "$tmp/a.png" "$tmp/a-again.png")
moved=$(differing "$tmp/a.png" "$tmp/b.png")
echo "region $region: $colours colours; ${t1}s vs ${t1}s: $same pixels differ; ${t1}s vs ${t2}s: $moved"

# A blank or failed render has next to no colours and would compare equal to anything.
(( colours > 50 )) || { echo "the render looks empty"; exit 1; }
(( same < 50 )) || { echo "two renders of one moment differ"; exit 1; }
case $expect in
moves) (( moved > 3000 )) || { echo "nothing moved between ${t1}s and ${t2}s"; exit 1; } ;;
still) (( moved < 50 )) || { echo "the world moved by itself between ${t1}s and ${t2}s"; exit 1; } ;;
*) echo "expected moves or still, not $expect"; exit 2 ;;
esac
