#!/bin/sh
# The first command on a fresh machine: installs make when it is missing, then runs it.
#   ./make.sh run     builds the menu and starts it
#   ./make.sh test    builds everything and runs every test
set -eu
cd "$(dirname "$0")"
tools/install-deps.sh make
exec make "$@"
