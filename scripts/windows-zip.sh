#!/usr/bin/env bash
# Packs the Windows program as a portable zip: ZORQPairEval.exe, Input\Persons.txt.example (the
# demo roster, Windows-1251 with CR LF, to be renamed Persons.txt or replaced) and an empty
# Output\ folder, where the results go.
#   scripts/windows-zip.sh PROGRAM.exe ZIP
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
exe=$(realpath "${1:?usage: windows-zip.sh PROGRAM.exe ZIP}")
zip=$(realpath -m "${2:?usage: windows-zip.sh PROGRAM.exe ZIP}")
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
cp "$exe" "$stage/ZORQPairEval.exe"
bash "$root/tools/demo-roster.sh" "$stage" >/dev/null
mv "$stage/Input/Persons.txt" "$stage/Input/Persons.txt.example"
mkdir "$stage/Output"
rm -f "$zip"
# CMake's archiver writes zip files and keeps the empty folder as an entry of its own.
(cd "$stage" && cmake -E tar cf "$zip" --format=zip ZORQPairEval.exe Input Output)
echo "Portable zip: $zip"
