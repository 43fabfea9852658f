#!/bin/sh
# Runs a Windows program with Wine's 64-bit loader in a prefix of the test run, and ends with the
# program's exit code.
#   wine.sh LOADER PREFIX PROGRAM [ARGUMENT...]
# Wine keeps quiet, starts no Mono or Gecko installer, and writes no menu entries or file types
# into the user's desktop.
set -eu
loader=$1
prefix=$2
shift 2
export WINEPREFIX="$prefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree=;mshtml=;winemenubuilder.exe=d"
exec "$loader" "$@"
