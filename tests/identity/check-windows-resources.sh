#!/usr/bin/env bash
# Compiles the Windows resources with the MinGW resource compiler and reads them back.
set -euo pipefail
rc=$1
windres=i686-w64-mingw32-windres
command -v "$windres" >/dev/null || { echo "FAIL: $windres is not installed" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$windres" --preprocessor=cpp --preprocessor-arg=-xc -I "$(dirname "$rc")" "$rc" -O coff -o "$work/res.o"
"$windres" -i "$work/res.o" -O rc -o "$work/back.rc"

expect() {
    grep -qF -- "$1" "$work/back.rc" || { echo "FAIL: missing $1" >&2; cat "$work/back.rc" >&2; exit 1; }
}
expect '"MAINICON" 14 /* RT_GROUP_ICON */'
expect '"\020\020\020\000", 1, 4,' # one 16x16 image, 16 colours, 4 bits per pixel
expect 'LANGUAGE 25, 1'
expect 'FILEVERSION 1, 0, 0, 0'
expect 'PRODUCTVERSION 1, 0, 0, 0'
expect 'FILEOS 0x4'
expect 'FILETYPE 0x1'
expect 'BLOCK "041904E3"'
expect 'VALUE "CompanyName", L"\x041b\x041e\x0422\x041c\x0418\x0420\x0410"' # ЛОТМИРА
expect 'VALUE "Translation", 0x419, 1251'
# Every string but the company and the credit is empty.
filled=$(grep -E '^\s*VALUE "[A-Za-z]+", L"[^"]' "$work/back.rc" | grep -oE '"[A-Za-z]+"' | sort | tr '\n' ' ')
[[ $filled == '"CompanyName" "FileDescription" ' ]] || { echo "FAIL: filled strings: $filled" >&2; exit 1; }
echo "Windows resources compile and read back as expected"
