#!/usr/bin/env bash
# A world passes when Castle Game Engine's converter reads it without a word on stderr:
# tovrmlx3d exits 0 on most problems and only warns.
# Usage: tovrmlx3d_clean.sh WORLD.wrl
set -uo pipefail
world=$1
errors=$(tovrmlx3d "$world" 2>&1 >/dev/null)
status=$?
if [[ $status -ne 0 || -n $errors ]]; then
    echo "$world: tovrmlx3d exit $status"
    [[ -n $errors ]] && echo "$errors"
    exit 1
fi
echo "$world: clean"
