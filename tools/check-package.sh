#!/usr/bin/env bash
# Builds the .deb, validates its desktop entry and AppStream data, installs it on this machine,
# starts the installed menu the way its desktop entry says under a private Xvfb, checks that the
# window shows the shipped descriptions and closes with exit code 0, then removes the package.
# Run as root (or with sudo) from anywhere; it changes the machine only for its own run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

package=modelmenu
work=$(mktemp -d)
installed=

fail() {
    echo "check-package: FAIL: $*" >&2
    exit 1
}

if [[ $(id -u) -eq 0 ]]; then
    sudo=()
else
    sudo=(sudo)
fi

cleanup() {
    local status=$?
    if [[ -n $installed ]]; then
        "${sudo[@]}" apt-get remove -y "$package" >/dev/null || status=1
    fi
    rm -rf "$work"
    exit "$status"
}
trap cleanup EXIT

tools/install-deps.sh ci

# --- Build the package ----------------------------------------------------------------------
cmake --preset default
cmake --build --preset default -j "$(nproc)" --target package
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/CMakeCache.txt)
app_id=$(sed -n 's/^MODELMENU_APP_ID:INTERNAL=//p' build/CMakeCache.txt)
[[ -n $app_id ]] || fail "no application id in build/CMakeCache.txt"
arch=$(dpkg --print-architecture)
deb=build/${package}_${version}_${arch}.deb
[[ -f $deb ]] || fail "no package at $deb"
echo "check-package: built $deb"

# --- What the package holds -----------------------------------------------------------------
staged=$work/staged
dpkg-deb -x "$deb" "$staged"
expected=(
    usr/bin/modelmenu
    usr/share/applications/$app_id.desktop
    usr/share/metainfo/$app_id.metainfo.xml
    usr/share/icons/hicolor/scalable/apps/$app_id.svg
)
for size in 16 32 48 64 128 256; do
    expected+=("usr/share/icons/hicolor/${size}x$size/apps/$app_id.png")
done
for data in data/*.diz data/*.wrl; do
    expected+=("usr/share/modelmenu/$data")
done
for file in "${expected[@]}"; do
    [[ -f $staged/$file ]] || fail "package lacks /$file"
done
# Each PNG icon is the size its folder says.
for size in 16 32 48 64 128 256; do
    got=$(identify -format '%wx%h' "$staged/usr/share/icons/hicolor/${size}x$size/apps/$app_id.png")
    [[ $got == "${size}x$size" ]] || fail "${size}x$size icon is $got"
done
# Nothing but descriptions and scenes goes into the data folder.
extra=$(find "$staged/usr/share/modelmenu" -type f ! -name '*.diz' ! -name '*.wrl')
[[ -z $extra ]] || fail "unexpected files in the data folder: $extra"

control=$(dpkg-deb -f "$deb" Package Version Depends Recommends)
echo "$control"
for dependency in libqt6widgets6 libqt6gui6 libqt6core6 qt6-qpa-plugins qt6-wayland xdg-utils; do
    grep -Eq "^Depends:.*\b$dependency\b" <<<"$control" || fail "Depends lacks $dependency"
done
grep -Eq '^Recommends:.*\bview3dscene\b' <<<"$control" || fail "Recommends lacks view3dscene"
grep -qx "Version: $version" <<<"$control" || fail "package version is not $version"

desktop-file-validate "$staged/usr/share/applications/$app_id.desktop"
appstreamcli validate --no-net "$staged/usr/share/metainfo/$app_id.metainfo.xml"
appstreamcli validate-tree --no-net "$staged"
echo "check-package: desktop entry and metainfo validate"

# --- Install it into the machine ------------------------------------------------------------
export DEBIAN_FRONTEND=noninteractive
installed=yes
"${sudo[@]}" apt-get install -y --reinstall "./$deb"
[[ $(dpkg-query -W -f='${Status} ${Version}' "$package") == "install ok installed $version" ]] ||
    fail "dpkg does not list $package $version as installed"

# --- Start it as the desktop entry says -----------------------------------------------------
entry=/usr/share/applications/$app_id.desktop
[[ -f $entry ]] || fail "$entry not installed"
key() { # the key's value in the [Desktop Entry] group
    awk -v key="$1" '
        /^\[/ { group = $0; next }
        group == "[Desktop Entry]" && index($0, key "=") == 1 { print substr($0, length(key) + 2); exit }
    ' "$entry"
}
exec_line=$(key Exec)
path=$(key Path)
[[ -n $exec_line ]] || fail "the desktop entry has no Exec"
[[ $path == /* && -d $path/data ]] || fail "Path=$path is not an absolute folder holding data/"
[[ $exec_line != *[\"\'\\]* ]] || fail "Exec=$exec_line needs quoting rules this check lacks"
# Field codes expand to nothing when the entry is started without files.
read -r -a command <<<"$(sed -E 's/%[fFuUdDnNickvm]//g' <<<"$exec_line")"
[[ ${#command[@]} -eq 1 ]] || fail "Exec=$exec_line has arguments this check does not pass on"
program=$(command -v "${command[0]}") || fail "Exec program ${command[0]} not found"
[[ $program == /usr/bin/modelmenu ]] || fail "Exec runs $program, not the installed /usr/bin/modelmenu"

python3 tests/e2e/installed.py "$program" "$path"

# --- Remove it again ------------------------------------------------------------------------
"${sudo[@]}" apt-get remove -y "$package"
installed=
dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' &&
    fail "$package is still installed after removal"
[[ ! -e /usr/bin/modelmenu && ! -e $entry ]] || fail "files are left after removal"
echo "check-package: PASS"
