#!/usr/bin/env bash
# Points LINK at the FreeWRL binary the FreeWRL scene tests run: the one FREEWRL names, or else
# the one BUILD_SCRIPT builds (once, into a cache outside the source tree; about 8 minutes on
# 2 cores). With neither the tests have no player: this says how to give them one and skips.
# Usage: freewrl_install.sh LINK BUILD_SCRIPT
set -euo pipefail
link=$1
build=$2
rm -f "$link"
if [[ -n ${FREEWRL:-} ]]; then
    [[ -x $FREEWRL ]] || { echo "FREEWRL=$FREEWRL is not an executable file" >&2; exit 1; }
    binary=$FREEWRL
elif [[ -x $build ]]; then
    binary=$("$build" | tail -n 1)
else
    echo "No FreeWRL: the FreeWRL scene tests are skipped. To run them, set FREEWRL=/path/to/freewrl" \
        "(FreeWRL 4 built with its duktape JavaScript engine) and run the tests again."
    exit 77
fi
ln -s "$binary" "$link"
# Its version, without the prompt it then gives on a terminal.
echo "FreeWRL: $binary, $("$binary" --version </dev/null | sed -n 's/^Program version: //p')"
