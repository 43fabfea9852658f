#!/usr/bin/env bash
# Renders the menu's thumbnails from the shipped worlds: assets/ImageN.png (150x101) and
# assets/ImageN@2x.png (300x202), 256-colour palette PNGs, row N of the menu -> ImageN.
# Needs view3dscene, Xvfb (xvfb-run) and ImageMagick; runs headless with Mesa's software
# OpenGL, so it works over ssh and in CI alike. Re-run it after changing a world.
set -euo pipefail
cd "$(dirname "$0")/.."

# Row: the menu's row, world, moment in seconds, from the generator's table of worlds
# (`thumbnail=ROW,SECOND`). Each is drawn from its world's opening view, as the player opens
# it, at twice the @2x size (the same shape as the player's 600x404 window), without the
# simulators' help strips.
thumbnails=()
while read -r world words; do
    for word in $words; do
        if [[ $word == thumbnail=* ]]; then
            IFS=, read -r n moment <<<"${word#thumbnail=}"
            thumbnails+=("$n $world.wrl $moment")
        fi
    done
done < <(python3 tools/scenes/generate.py --list)

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
python3 tools/scenes/generate.py --thumbnail-worlds "$tmp"

for row in "${thumbnails[@]}"; do
    read -r n world moment <<<"$row"
    # Four times the small size across, anti-aliased, then scaled down: thin parts stay visible.
    LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 1920x1200x24" \
        view3dscene "$tmp/$world" --hide-extras --anti-alias 2 --geometry 600x404 \
        --screenshot "$moment" "$tmp/$n.png" >"$tmp/log" 2>&1 ||
        { cat "$tmp/log" >&2; exit 1; }
    for size in "150x101:" "300x202:@2x"; do
        geometry=${size%%:*} suffix=${size#*:}
        out="assets/Image$n$suffix.png"
        convert "$tmp/$n.png" -filter Lanczos -resize "$geometry!" -unsharp 0x0.6 \
            -dither FloydSteinberg -colors 256 -type Palette -strip "PNG8:$out"
        actual=$(identify -format '%wx%h %[type]' "$out")
        [[ $actual == "$geometry Palette" ]] || { echo "$out: $actual, not $geometry Palette" >&2; exit 1; }
        echo "$out: $actual"
    done
done
