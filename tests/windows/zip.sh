#!/usr/bin/env bash
# Packs the portable zip from the built program and checks what it holds: the program as built,
# the demo roster as Input\Persons.txt.example in Windows-1251 with CR LF, and an empty Output\.
#   tests/windows/zip.sh ZORQPairEval.exe
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
exe=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
bash "$here/../../scripts/windows-zip.sh" "$exe" "$work/ZORQ-Pair-windows.zip" >/dev/null
fail() { echo "FAIL: $*" >&2; exit 1; }
entries=$(cmake -E tar tf "$work/ZORQ-Pair-windows.zip" | sort | tr '\n' ' ')
[ "$entries" = "Input/ Input/Persons.txt.example Output/ ZORQPairEval.exe " ] || fail "the zip holds: $entries"
mkdir "$work/unpacked"
(cd "$work/unpacked" && cmake -E tar xf "$work/ZORQ-Pair-windows.zip")
cmp -s "$exe" "$work/unpacked/ZORQPairEval.exe" || fail "the zip's program is not the one built"
[ -d "$work/unpacked/Output" ] && [ -z "$(ls -A "$work/unpacked/Output")" ] || fail "Output is not an empty folder"
roster="$work/unpacked/Input/Persons.txt.example"
title=$(head -1 "$roster" | iconv -f WINDOWS-1251 -t UTF-8 | tr -d '\r')
[[ $title == Кто* ]] || fail "the example roster's title does not read as Windows-1251: $title"
[ "$(grep -c $'\r$' "$roster")" = "$(wc -l <"$roster")" ] || fail "the example roster's lines do not all end with CR LF"
echo "PASS: the portable zip holds the program, the example roster and an empty Output folder"
