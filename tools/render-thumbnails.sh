#!/usr/bin/env bash
# Renders the menu's thumbnails from the shipped worlds: assets/ImageN.png (150x101) and
# assets/ImageN@2x.png (300x202), 256-colour palette PNGs, row N of the menu -> ImageN.
# Needs view3dscene, Xvfb (xvfb-run) and ImageMagick; runs headless with Mesa's software
# OpenGL, so it works over ssh and in CI alike. Re-run it after changing a world.
set -euo pipefail
cd "$(dirname "$0")/.."

# Row: world, viewpoint (index among the world's viewpoints, 0 = first), moment in seconds,
# columns cut off the left of the 1500-px-wide render (the frame kept is 1200x808).
# The fixed animation is caught with the bucket over the truck; in the simulators the cut
# drops the notice board, whose words are too small to read in a thumbnail.
thumbnails=(
    "1 data/excanim1.wrl 1 7 150"
    "2 data/excanim3.wrl 1 0 300"
    "3 data/excanim4.wrl 0 0 150"
    "4 data/excavator10.wrl 1 0 300"
)

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

for row in "${thumbnails[@]}"; do
    read -r n world viewpoint moment cut <<<"$row"
    # Eight times the small size across, anti-aliased, then scaled down: thin parts stay visible.
    LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 1920x1200x24" \
        view3dscene "$world" --hide-extras --anti-alias 2 --geometry 1500x808 \
        --viewpoint "$viewpoint" --screenshot "$moment" "$tmp/$n.png" >"$tmp/log" 2>&1 ||
        { cat "$tmp/log" >&2; exit 1; }
    for size in "150x101:" "300x202:@2x"; do
        geometry=${size%%:*} suffix=${size#*:}
        out="assets/Image$n$suffix.png"
        convert "$tmp/$n.png" -crop "1200x808+$cut+0" +repage -filter Lanczos -resize "$geometry!" -unsharp 0x0.6 \
            -dither FloydSteinberg -colors 256 -type Palette -strip "PNG8:$out"
        actual=$(identify -format '%wx%h %[type]' "$out")
        [[ $actual == "$geometry Palette" ]] || { echo "$out: $actual, not $geometry Palette" >&2; exit 1; }
        echo "$out: $actual"
    done
done
