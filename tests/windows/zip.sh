#!/usr/bin/env bash
# Packs the zips of a Windows build and checks what they hold: the workstation's the program as
# built, the operator's README, the demo roster as Input\Пример Persons.txt (Windows-1251, CR LF,
# its name marked as UTF-8 for Explorer), an empty Output\ and the licences; the analyst's
# zorq-results.exe, its README and the licences; the texts in Notepad's form; and each relink
# kit links its program again, byte for byte, against the build's Qt.
#   tests/windows/zip.sh BUILD-FOLDER
set -euo pipefail
# The archiver reads and writes the Cyrillic names only in a UTF-8 locale.
export LC_ALL=C.UTF-8
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
build=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
bash "$here/../../scripts/windows-zip.sh" "$build" "$work" >/dev/null
fail() { echo "FAIL: $*" >&2; exit 1; }

licenses="LICENSES/
LICENSES/AGLFN.txt
LICENSES/BLAKE2.txt
LICENSES/double-conversion.txt
LICENSES/Easing.txt
LICENSES/FreeType.txt
LICENSES/GCC-runtime.txt
LICENSES/GPL-3.0.txt
LICENSES/HarfBuzz.txt
LICENSES/LGPL-3.0.txt
LICENSES/libpng.txt
LICENSES/md4c.txt
LICENSES/mingw-w64.txt
LICENSES/NOTICE.txt
LICENSES/PCRE2.txt
LICENSES/RFC6234.txt
LICENSES/SHA-3.txt
LICENSES/SipHash.txt
LICENSES/sRGB-ICC.txt
LICENSES/TinyCBOR.txt
LICENSES/zlib.txt"
# The entries of a zip, or the lines given, one a line in one order.
listing() { cmake -E tar tf "$1" | LC_ALL=C sort; }
lines() { printf '%s\n' "$@" | LC_ALL=C sort; }

# Both listings, entry for entry.
w="$work/ZORQ-Pair-windows.zip" a="$work/zorq-results-windows.zip"
[ "$(listing "$w")" = "$(lines ZORQPairEval.exe README.txt Input/ "Input/Пример Persons.txt" Output/ "$licenses")" ] ||
  fail "the workstation's zip holds: $(listing "$w")"
# zorq-results.exe that writes workbooks links libxlsxwriter too, with a file under the MPL-2.0.
analyst_licenses=$licenses
if [ "$(sed -n 's/^ZORQ_RESULTS_WORKBOOK:BOOL=//p' "$build/CMakeCache.txt")" = ON ]; then
  analyst_licenses+=$'\nLICENSES/libxlsxwriter.txt\nLICENSES/MPL-2.0.txt'
fi
[ "$(listing "$a")" = "$(lines zorq-results.exe README.txt "$analyst_licenses")" ] || fail "the analyst's zip holds: $(listing "$a")"

mkdir "$work/w" "$work/a"
(cd "$work/w" && cmake -E tar xf "$w")
(cd "$work/a" && cmake -E tar xf "$a")
cmp -s "$build/program/ZORQPairEval.exe" "$work/w/ZORQPairEval.exe" || fail "the workstation's program is not the one built"
cmp -s "$build/results/zorq-results.exe" "$work/a/zorq-results.exe" || fail "the analyst's program is not the one built"
[ -d "$work/w/Output" ] && [ -z "$(ls -A "$work/w/Output")" ] || fail "Output is not an empty folder"

# Explorer shows a name as UTF-8 only when the entry's language-encoding flag (bit 11) is set.
python3 - "$w" <<'EOF' || fail "the example roster's name is not marked as UTF-8 in the zip"
import sys, zipfile
entry = zipfile.ZipFile(sys.argv[1]).getinfo("Input/Пример Persons.txt")
sys.exit(0 if entry.flag_bits & 0x800 else 1)
EOF
roster="$work/w/Input/Пример Persons.txt"
title=$(head -1 "$roster" | iconv -f WINDOWS-1251 -t UTF-8 | tr -d '\r')
[[ $title == Кто* ]] || fail "the example roster's title does not read as Windows-1251: $title"
[ "$(grep -c $'\r$' "$roster")" = "$(wc -l <"$roster")" ] || fail "the example roster's lines do not all end with CR LF"

# Notepad's form: a byte-order mark, valid UTF-8, CR LF at every line end.
notepad_form() {
  [ "$(head -c 3 "$1" | od -An -tx1 | tr -d ' ')" = efbbbf ] || fail "$2 has no UTF-8 byte-order mark"
  iconv -f UTF-8 -t UTF-8 "$1" >/dev/null 2>&1 || fail "$2 is not UTF-8"
  [ "$(grep -c $'\r$' "$1")" = "$(wc -l <"$1")" ] || fail "$2 has a line that does not end with CR LF"
}
notepad_form "$work/w/README.txt" "the operator's README"
notepad_form "$work/a/README.txt" "the analyst's README"
notepad_form "$work/w/LICENSES/NOTICE.txt" "NOTICE.txt"
# The operator's README names the window's own system menu, not the gestures of the Linux build.
grep -q 'Alt+Пробел' "$work/w/README.txt" || fail "the operator's README does not name Alt+Space for the system menu"
! grep -q 'Shift+F10' "$work/w/README.txt" || fail "the operator's README names Shift+F10, which does nothing on Windows"
grep -qF 'Пример Persons' "$work/w/README.txt" || fail "the operator's README does not name the example roster"
grep -qF '%APPDATA%\zorq-pair\report-key' "$work/a/README.txt" || fail "the analyst's README does not name the key file"
for option in --xlsx --csv-excel; do
  grep -q -- "$option" "$work/a/README.txt" || fail "the analyst's README does not name $option"
done

# The licences: in each zip every text named in NOTICE.txt is there and no other, Qt's licence
# is the LGPLv3, and no mark of configure is left in the texts.
for side in w a; do
  named=$(grep -o '[A-Za-z0-9.-]*\.txt' "$work/$side/LICENSES/NOTICE.txt" | grep -v -e '^NOTICE.txt$' -e '^README.txt$' |
          LC_ALL=C sort -u | tr '\n' ' ')
  there=$(cd "$work/$side/LICENSES" && ls | grep -v '^NOTICE.txt$' | LC_ALL=C sort | tr '\n' ' ')
  [ "$named" = "$there" ] || fail "NOTICE.txt names [$named], LICENSES holds [$there]"
done
grep -q 'GNU LESSER GENERAL PUBLIC LICENSE' "$work/w/LICENSES/LGPL-3.0.txt" && grep -q 'Version 3' "$work/w/LICENSES/LGPL-3.0.txt" ||
  fail "LGPL-3.0.txt is not the LGPLv3"
grep -q 'Qt [0-9]' "$work/w/LICENSES/NOTICE.txt" || fail "NOTICE.txt does not name Qt and its version"
! grep -l -e '@[A-Z_]*@' -e '{[a-z-]*}' "$work/w/README.txt" "$work/a/README.txt" "$work"/[wa]/LICENSES/NOTICE.txt ||
  fail "a placeholder is left in the texts above"

# Each relink kit links its program again from its own files alone, into the same bytes.
qt=$(sed -n 's/^ZORQ_QT_WINDOWS_PREFIX:[A-Z]*=//p' "$build/CMakeCache.txt")
for kit in ZORQ-Pair-windows-relink:program/ZORQPairEval.exe zorq-results-windows-relink:results/zorq-results.exe; do
  name=${kit%%:*} program=${kit#*:}
  mkdir "$work/$name"
  (cd "$work/$name" && cmake -E tar xf "$work/$name.zip")
  [ ! -e "$work/$name/$program" ] || fail "$name.zip holds the program itself"
  QT="$qt" sh "$work/$name/link.sh" >/dev/null || fail "$name.zip's link.sh failed"
  cmp -s "$build/$program" "$work/$name/$program" || fail "$name.zip links a program other than the one built"
  notepad_form "$work/$name/README.txt" "$name.zip's README"
done
echo "PASS: the workstation's and the analyst's zips hold what each side needs, and the relink kits link the same programs"
