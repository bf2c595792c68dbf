#!/usr/bin/env bash
# Reads a built Windows program's resources as Windows does (exe-resources.exe under wine) and
# checks them: the version resource in Russian with the product ZORQ.Pair, the project's version
# and the program's own file name and description; the manifest (started as the user, Windows 10
# and 11, the common controls 6, aware of each monitor's scale); the icon sizes, each decoded at
# its size (none: no icon); and the subsystem the program is linked for.
#   tests/windows/metadata.sh EXE-RESOURCES.exe PROGRAM.exe VERSION "DESCRIPTION" gui|console "ICON SIZES"
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
probe=$1 exe=$2 version=$3 description=$4 subsystem=$5 sizes=$6
fail() { echo "FAIL: $(basename "$exe"): $*" >&2; exit 1; }
# Wine's drive Z: is the root of this system.
out=$(bash "$here/wine-run.sh" "$probe" "Z:${exe//\//\\}") || fail "the probe failed: $out"
has() { grep -qxF -- "$1" <<<"$out" || fail "no \"$1\" in what Windows reads:"$'\n'"$out"; }

# 2.01 is 2.1.0.0 in the resource's numbers.
IFS=. read -r major minor <<<"$version"
has "version $((10#$major)).$((10#$minor)).0.0"
has "translation 0419 04b0"
has "string ProductName=ZORQ.Pair"
has "string ProductVersion=$version"
has "string FileVersion=$version"
has "string OriginalFilename=$(basename "$exe")"
has "string FileDescription=$description"

manifest=$(sed -n '/^manifest$/,$p' <<<"$out" | tail -n +2)
[ -n "$manifest" ] || fail "no manifest:"$'\n'"$out"
for part in 'level="asInvoker"' '<supportedOS Id="{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"/>' \
            '>PerMonitorV2</dpiAwareness>' 'name="Microsoft.Windows.Common-Controls" version="6.0.0.0"'; do
  grep -qF -- "$part" <<<"$manifest" || fail "the manifest lacks $part"
done
# The loader refuses a program whose manifest is not well-formed XML.
python3 -c 'import sys, xml.dom.minidom; xml.dom.minidom.parseString(sys.stdin.buffer.read())' <<<"$manifest" 2>/dev/null ||
  fail "the manifest is not well-formed XML"

icons=$(sed -n 's/^icon //p' <<<"$out" | tr '\n' ' ' | sed 's/ $//')
if [ "$sizes" = none ]; then
  has "no icon"
else
  expected=$(for s in $sizes; do printf '%sx%s ' "$s" "$s"; done | sed 's/ $//')
  [ "$icons" = "$expected" ] || fail "the icons are \"$icons\", not \"$expected\""
fi

case $subsystem in
  gui) want="(Windows GUI)" ;;
  console) want="(Windows CUI)" ;;
esac
headers=$(x86_64-w64-mingw32-objdump -p "$exe")
grep -q "^Subsystem.*$want" <<<"$headers" || fail "not linked for the $subsystem subsystem"
echo "PASS: $(basename "$exe"): version $version, the manifest, icons ${sizes}, $subsystem"
