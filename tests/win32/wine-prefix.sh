#!/bin/sh
# The Wine prefix of one test run, under the build tree.
#   wine-prefix.sh make LOADER PREFIX RECORDER   a fresh prefix in which RECORDER (a Windows
#                                                 program) is the "open" command for .wrl files
#   wine-prefix.sh shutdown LOADER PREFIX         ends the prefix's wineserver and its programs
set -eu
action=$1
loader=$2
prefix=$3
here=$(dirname "$0")
wineserver=$(dirname "$loader")/wineserver
run() { "$here/wine.sh" "$loader" "$prefix" "$@"; }
# Ends the prefix's wineserver, if one runs, and removes the folder of its socket that Debian's
# Wine makes for each prefix (its name is noted in the prefix).
stop() {
    [ -e "$prefix/system.reg" ] || return 0
    WINEPREFIX="$prefix" "$wineserver" -k 2>/dev/null || true
    WINEPREFIX="$prefix" "$wineserver" -w
    if [ -f "$prefix/wineserver" ]; then
        folder=/tmp/$(cat "$prefix/wineserver")
        case $folder in /tmp/wine-?*) rm -rf "$folder" ;; esac
    fi
}

case $action in
make)
    recorder=$4
    stop
    home=$prefix-home
    rm -rf "$prefix" "$home"
    mkdir -p "$home"
    # No display: the prefix is made without windows. A home of its own: Wine links the
    # prefix's Desktop and Documents folders into the home it is made in.
    unset DISPLAY WAYLAND_DISPLAY
    export HOME="$home"
    run wineboot --init
    # Z: is the whole Unix file system, so the recorder in the build tree is Z:\…\recorder.exe.
    command="\"Z:$(printf '%s' "$recorder" | tr / '\\')\" \"%1\""
    # The machine's classes: Wine's shell looks up file types in HKEY_CLASSES_ROOT, which in
    # Wine does not take in the user's own classes (HKCU\Software\Classes) as Windows does.
    classes='HKLM\Software\Classes'
    run reg add "$classes\\.wrl" /ve /d ModelMenuTest.Recorder /f >/dev/null
    run reg add "$classes\\ModelMenuTest.Recorder\\shell\\open\\command" /ve /d "$command" /f \
        >/dev/null
    # Written out before anyone copies the prefix.
    WINEPREFIX="$prefix" "$wineserver" -w
    ;;
shutdown)
    stop
    ;;
*)
    echo "usage: $0 make LOADER PREFIX RECORDER | shutdown LOADER PREFIX" >&2
    exit 2
    ;;
esac
