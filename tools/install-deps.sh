#!/usr/bin/env bash
# Installs the Debian packages that building, running or testing the menu needs, when missing.
# Usage: tools/install-deps.sh run|test
set -euo pipefail

build=(build-essential cmake make pkg-config qt6-base-dev qt6-qpa-plugins libgl-dev)
run=("${build[@]}" xdg-utils fonts-dejavu-core fonts-liberation2)
test=("${run[@]}" python3 clang-format libgtest-dev xvfb xauth xdotool x11-utils imagemagick strace
      view3dscene libcoin-dev libgl1-mesa-dri binutils-mingw-w64-i686
      desktop-file-utils appstream dpkg-dev file xclip shared-mime-info)

case "${1:-}" in
run) wanted=("${run[@]}") ;;
test) wanted=("${test[@]}") ;;
*) echo "usage: $0 run|test" >&2; exit 2 ;;
esac

missing=()
for package in "${wanted[@]}"; do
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
