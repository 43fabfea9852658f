#!/usr/bin/env bash
# Installs the Debian packages that building, running or testing the menu needs, when missing.
# Usage: tools/install-deps.sh make|run|test|ci
set -euo pipefail

make=(make)
build=("${make[@]}" g++ cmake qt6-base-dev qt6-qpa-plugins libgl-dev)
# qt6-wayland: on a Wayland desktop the window is the compositor's own, crisp when scaled.
# view3dscene: the VRML player a click on a thumbnail opens the scenes with.
run=("${build[@]}" qt6-wayland xdg-utils fonts-dejavu-core fonts-liberation2 view3dscene)
# The Windows build: MinGW-w64 for both targets, GoogleTest's sources for its tests, Wine's
# 64-bit loader with its fonts and X libraries to run them, ImageMagick and icoutils for the
# art, NSIS for the installer.
windows=(g++-mingw-w64-x86-64 g++-mingw-w64-i686 googletest wine64 fonts-wine libxrender1
         libxcursor1 libxi6 libxrandr2 libxinerama1 libxcomposite1 libxfixes3 imagemagick
         icoutils nsis zip)
test=("${run[@]}" "${windows[@]}" python3 clang-format libgtest-dev xvfb xauth xdotool x11-utils
      strace libcoin-dev libgl1-mesa-dri file xclip shared-mime-info python3-pytest
      # A screen reader's view (AT-SPI with its own session bus); headless Wayland compositors.
      dbus-daemon at-spi2-core python3-pyatspi sway grim
      # The scenes in X_ITE, a JavaScript player, in a headless browser.
      chromium nodejs npm)
# What only CI's further checks use: the .deb's library dependencies (dpkg-shlibdeps), the
# validators of its desktop entry and metainfo, and a fresh Debian root for the run command.
ci=("${test[@]}" dpkg-dev desktop-file-utils appstream debootstrap git)

case "${1:-}" in
make) wanted=("${make[@]}") ;;
run) wanted=("${run[@]}") ;;
test) wanted=("${test[@]}") ;;
ci) wanted=("${ci[@]}") ;;
*) echo "usage: $0 make|run|test|ci" >&2; exit 2 ;;
esac

missing=()
for package in "${wanted[@]}"; do
    # A nodejs that brings its own npm (NodeSource's) conflicts with Debian's npm package.
    [[ $package == npm ]] && command -v npm >/dev/null && continue
    status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
    [[ $status == "install ok installed" ]] || missing+=("$package")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing: ${missing[*]}"
if [[ $(id -u) -eq 0 ]]; then
    sudo=()
elif command -v sudo >/dev/null; then
    sudo=(sudo)
else
    echo "These Debian packages are missing and there is no sudo: ${missing[*]}" >&2
    exit 1
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update
"${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
