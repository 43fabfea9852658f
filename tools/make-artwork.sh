#!/usr/bin/env bash
# Redraws the menu's pictures and icons into assets/ with tools/artwork.
# Existing scene thumbnails (assets/Image1-4*.png) are kept; delete them to redraw the placeholders.
set -euo pipefail
cd "$(dirname "$0")/.."

cmake --preset default >/dev/null
cmake --build --preset default --target artwork
QT_QPA_PLATFORM=offscreen build/tools/artwork/artwork assets
