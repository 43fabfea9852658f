#!/usr/bin/env bash
# Redraws the menu's pictures and icons into assets/ with tools/artwork.
# The scene thumbnails are rendered from the worlds by tools/render-thumbnails.sh.
set -euo pipefail
cd "$(dirname "$0")/.."

cmake --preset default >/dev/null
cmake --build --preset default --target artwork
QT_QPA_PLATFORM=offscreen build/tools/artwork/artwork assets
