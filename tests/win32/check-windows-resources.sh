#!/usr/bin/env bash
# Reads the identity back from a built modelmenu.exe: program kind, imported DLLs, icon,
# pictures and version record.
# Usage: check-windows-resources.sh PROGRAM VERSION KIND WINDRES OBJDUMP PICTURES
#   VERSION  the project's version (1.0.0.0);  KIND  PE32 or PE32+
#   PICTURES the pictures the window shows, comma-separated (bground,Image1,...)
set -euo pipefail
program=$1 version=$2 kind=$3 windres=$4 objdump=$5 pictures=$6
for tool in "$windres" "$objdump" wrestool icotool file; do
    command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed" >&2; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# A windowed program (no console) for the expected processor.
description=$(file -b "$program")
[[ $description == "$kind executable (GUI)"* ]] || fail "file says: $description"

# Only Windows' own DLLs, named in any case: the compiler's runtime is linked in.
own='^(kernel32|user32|gdi32|shell32|comctl32|ole32|advapi32|msvcrt)\.dll$'
imports=$("$objdump" -p "$program" | sed -n 's/^\s*DLL Name: //p')
[[ -n $imports ]] || fail "no imports found"
while read -r dll; do
    [[ ${dll,,} =~ $own ]] || fail "imports $dll, which Windows does not ship"
done <<<"$imports"

"$windres" -i "$program" -O rc -o "$work/back.rc"
expect() {
    grep -qF -- "$1" "$work/back.rc" || { echo "FAIL: missing $1" >&2; exit 1; }
}

# MAINICON: first a 16x16 image of 16 colours, 4 bits per pixel, 296 bytes (header, palette,
# colour bits and the transparency mask), then the larger sizes.
expect '"MAINICON" 14 /* RT_GROUP_ICON */'
expect '"\020\020\020\000", 1, 4, 0x128L, 1,'
expect '"\040\040\000\000", 1, 32,'
expect '"\060\060\000\000", 1, 32,'
expect '"\000\000\000\000", 1, 32,' # 256x256
wrestool -x --type=group_icon --name=MAINICON -o "$work/main.ico" "$program"
icotool -l "$work/main.ico" >"$work/icons"
grep -qF -- '--width=16 --height=16 --bit-depth=4 --palette-size=16' "$work/icons" ||
    fail "no 16x16 4-bit icon: $(cat "$work/icons")"

# The pictures the window shows, as 256-colour bitmaps.
IFS=, read -r -a pictures <<<"${pictures^^}" # resource names are kept in capitals
[[ ${#pictures[@]} -gt 0 ]] || fail "no pictures named"
for picture in "${pictures[@]}"; do
    wrestool -x --type=2 --name="$picture" -o "$work/$picture.bmp" "$program"
    bitmap=$(file -b "$work/$picture.bmp")
    [[ $bitmap == "PC bitmap, Windows 3.x format, "*" x 8,"* ]] || fail "$picture: $bitmap"
done

# The version record: the project's version, Russian strings in code page 1251.
expect 'LANGUAGE 25, 1'
expect "FILEVERSION ${version//./, }"
expect "PRODUCTVERSION ${version//./, }"
expect 'FILEOS 0x4'
expect 'FILETYPE 0x1'
expect 'BLOCK "041904E3"'
expect 'VALUE "CompanyName", L"\x041b\x041e\x0422\x041c\x0418\x0420\x0410"' # ЛОТМИРА
expect 'VALUE "Translation", 0x419, 1251'
# Every string but the company and the credit is empty.
filled=$(grep -E '^\s*VALUE "[A-Za-z]+", L"[^"]' "$work/back.rc" | grep -oE '"[A-Za-z]+"' | sort | tr '\n' ' ')
[[ $filled == '"CompanyName" "FileDescription" ' ]] || fail "filled strings: $filled"
echo "$program: $description; imports $(echo $imports); icon, pictures and version as expected"
