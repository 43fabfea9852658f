#!/usr/bin/env bash
# Builds the .deb, validates its desktop entry and AppStream data, installs it on this machine,
# starts the installed menu the way its desktop entry says under a private Xvfb, checks that the
# window shows the shipped descriptions and closes with exit code 0, then removes the package.
# Run as root (or with sudo) from anywhere; it changes the machine only for its own run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

app_id=ru.lotmira.modelmenu
package=modelmenu
work=$(mktemp -d)
xvfb_pid=
app_pid=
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
    [[ -n $app_pid ]] && kill "$app_pid" 2>/dev/null || true
    [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null || true
    if [[ -n $installed ]]; then
        "${sudo[@]}" apt-get remove -y "$package" >/dev/null || status=1
    fi
    rm -rf "$work"
    exit "$status"
}
trap cleanup EXIT

tools/install-deps.sh test

# --- Build the package ----------------------------------------------------------------------
cmake --preset default
cmake --build --preset default -j "$(nproc)" --target package
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/CMakeCache.txt)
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
for dependency in libqt6widgets6 libqt6gui6 libqt6core6 qt6-qpa-plugins xdg-utils; do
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
program=$(command -v "${command[0]}") || fail "Exec program ${command[0]} not found"
[[ $program == /usr/bin/modelmenu ]] || fail "Exec runs $program, not the installed /usr/bin/modelmenu"

# A display of its own: Xvfb picks a free number and writes it to descriptor 3.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
number=
for _ in $(seq 100); do
    number=$(cat "$work/display")
    [[ -n $number ]] && break
    sleep 0.1
done
[[ -n $number ]] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=:$number
unset WAYLAND_DISPLAY QT_QPA_PLATFORM
mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR=$work/runtime

(cd "$path" && exec "${command[@]}") >"$work/app.log" 2>&1 &
app_pid=$!

window=$(timeout 20 xdotool search --sync --onlyvisible --pid "$app_pid" --classname modelmenu |
    head -n 1) || fail "no window appeared: $(cat "$work/app.log")"
eval "$(xdotool getwindowgeometry --shell "$window")" # X, Y, WIDTH, HEIGHT
[[ ${WIDTH}x$HEIGHT == 600x401 ]] || fail "window is ${WIDTH}x$HEIGHT, not 600x401"
[[ $(xprop -id "$window" WM_CLASS) == 'WM_CLASS(STRING) = "modelmenu", "modelmenu"' ]] ||
    fail "WM_CLASS is $(xprop -id "$window" WM_CLASS)"
echo "check-package: window $window at $X,$Y on $DISPLAY"

# The description panel, in screen coordinates.
panel="201x121+$((X + 194))+$((Y + 160))"
snap() { # the panel's pixels into $1
    import -display "$DISPLAY" -window root -crop "$panel" +repage "$1"
}
differs() { # prints how many pixels differ
    compare -metric AE "$1" "$2" null: 2>&1 || true
}
# Waits until the panel differs from $1, keeping the last look in $2.
await_change() {
    local pixels
    for _ in $(seq 50); do
        snap "$2"
        pixels=$(differs "$1" "$2")
        [[ $pixels != 0 ]] && return 0
        sleep 0.1
    done
    return 1
}

# A failed load shows an error box, which may well cover the panel too: the menu's window must
# stay its only one.
# Tooltips, which show after a pause, do not count.
only_window() {
    local id windows=0
    for id in $(xdotool search --onlyvisible --pid "$app_pid" --classname modelmenu); do
        xprop -id "$id" _NET_WM_WINDOW_TYPE | grep -q _NET_WM_WINDOW_TYPE_TOOLTIP ||
            windows=$((windows + 1))
    done
    [[ $windows -eq 1 ]] ||
        fail "$windows windows are shown after $1 (an error box?): $(cat "$work/app.log")"
}

xdotool mousemove 1 1 # away from every thumbnail
sleep 0.5
snap "$work/notice.png"
[[ $(identify -format '%k' "$work/notice.png") -gt 1 ]] || fail "the panel is blank at start"

# Thumbnail 1 at client (16,69), 150x101: its description replaces the notice.
xdotool mousemove $((X + 16 + 75)) $((Y + 69 + 50))
await_change "$work/notice.png" "$work/file1.png" ||
    fail "pointing at thumbnail 1 left the panel as it was: $(cat "$work/app.log")"
only_window "thumbnail 1"
echo "check-package: thumbnail 1 changed $(differs "$work/notice.png" "$work/file1.png") panel pixels"

# Thumbnail 2 at client (432,72): another description replaces the first.
xdotool mousemove $((X + 432 + 75)) $((Y + 72 + 50))
await_change "$work/file1.png" "$work/file2.png" ||
    fail "pointing at thumbnail 2 left the panel as it was"
only_window "thumbnail 2"
echo "check-package: thumbnail 2 changed $(differs "$work/file1.png" "$work/file2.png") panel pixels"

# Exit at client (568,8), 23x22.
xdotool mousemove $((X + 568 + 11)) $((Y + 8 + 11)) click 1
status=0
for _ in $(seq 100); do
    kill -0 "$app_pid" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$app_pid" 2>/dev/null && fail "the menu is still running after Exit was clicked"
wait "$app_pid" || status=$?
app_pid=
[[ $status -eq 0 ]] || fail "the menu exited with $status: $(cat "$work/app.log")"
echo "check-package: Exit closed the menu with code 0"

# --- Remove it again ------------------------------------------------------------------------
"${sudo[@]}" apt-get remove -y "$package"
installed=
dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' &&
    fail "$package is still installed after removal"
[[ ! -e /usr/bin/modelmenu && ! -e $entry ]] || fail "files are left after removal"
echo "check-package: PASS"
