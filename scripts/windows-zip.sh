#!/usr/bin/env bash
# Packs a Windows build (make windows) into the zips of its two sides and their relink kits:
#   ZORQ-Pair-windows.zip            the workstation's: ZORQPairEval.exe, README.txt for the
#                                    operator, Input\Пример Persons.txt (the demo roster), an
#                                    empty Output\ and LICENSES\
#   zorq-results-windows.zip         the analyst's: zorq-results.exe, its README.txt, LICENSES\
#   ZORQ-Pair-windows-relink.zip     for each program its object files and the command that links
#   zorq-results-windows-relink.zip  them, to link it again with another build of Qt (the LGPL's
#                                    relinking), with README.txt, NOTICE.txt and the Qt build script
# The texts are in Notepad's form: UTF-8 with a byte-order mark and CR LF line ends. The licence
# texts come from the Qt source tree that scripts/build-qt-windows.sh unpacked (ZORQ_QT_SOURCE
# names another), from the mingw-w64 packages' copyright files and, when zorq-results.exe writes
# workbooks, from the libxlsxwriter source tree that scripts/build-xlsxwriter-windows.sh unpacked.
#   scripts/windows-zip.sh BUILD-FOLDER [OUTPUT-FOLDER]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build=$(realpath "${1:?usage: windows-zip.sh BUILD-FOLDER [OUTPUT-FOLDER]}")
out=$(realpath -m "${2:-$build}")
fail() { echo "windows-zip.sh: $*" >&2; exit 1; }

texts="$build/packaging/windows"
[ -f "$texts/NOTICE.txt" ] || fail "$build is not a Windows build (no packaging/windows/NOTICE.txt): run make windows"
qt=$(sed -n 's/^ZORQ_QT_WINDOWS_PREFIX:[A-Z]*=//p' "$build/CMakeCache.txt")
[ -d "$qt/lib" ] || fail "the build's Qt ($qt) is not there"
# build-qt-windows.sh unpacks the source beside its install folders, in qt-VERSION-mingw-work/.
qt_version=$(basename "$qt" | sed -n 's/^qt-\([0-9.]*\)-mingw-.*/\1/p')
qt_work="$(dirname "$qt")/qt-$qt_version-mingw-work"
qt_src=${ZORQ_QT_SOURCE:-$qt_work/qtbase-everywhere-src-$qt_version}
[ -f "$qt_src/LICENSES/LGPL-3.0-only.txt" ] ||
  fail "no Qt source tree at $qt_src, whose licence texts the zips carry: set ZORQ_QT_SOURCE to the unpacked qtbase-everywhere-src-$qt_version"
dsc=$(ls "$qt_work"/download/qt6-base_*.dsc 2>/dev/null | head -1 || true)
qt_source_package=$( [ -n "$dsc" ] && basename "$dsc" .dsc | sed 's/_/ /' || echo "qt6-base $qt_version")

# libxlsxwriter, linked into zorq-results.exe when the build writes workbooks.
cache_value() { sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt"; }
xlsx=""
if [ "$(cache_value ZORQ_RESULTS_WORKBOOK)" = ON ] && [ -n "$(cache_value ZORQ_XLSXWRITER_WINDOWS_PREFIX)" ]; then
  xlsx=$(cache_value ZORQ_XLSXWRITER_WINDOWS_PREFIX)
  xlsx_version=$(basename "$xlsx" | sed -n 's/^xlsxwriter-\([0-9.]*\)-mingw-.*/\1/p')
  xlsx_src="$(dirname "$xlsx")/xlsxwriter-mingw-work/libxlsxwriter-$xlsx_version"
  [ -f "$xlsx_src/License.txt" ] || fail "no libxlsxwriter source tree at $xlsx_src, whose licence zorq-results-windows.zip carries"
fi

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
mkdir -p "$out"

# Copies text into Notepad's form: a byte-order mark, CR LF line ends.
notepad() {
  { printf '\xef\xbb\xbf'; sed 's/\r$//; s/$/\r/' "$@"; }
}

# The components whose licences the zips carry: name, file in LICENSES\, files of the Qt
# source tree (or absolute paths) whose texts it joins.
components=(
  "Qt|LGPL-3.0.txt|LICENSES/LGPL-3.0-only.txt"
  "Qt|GPL-3.0.txt|LICENSES/GPL-3.0-only.txt"
  "FreeType|FreeType.txt|src/3rdparty/freetype/LICENSE.txt src/3rdparty/freetype/docs/FTL.TXT"
  "HarfBuzz|HarfBuzz.txt|src/3rdparty/harfbuzz-ng/COPYING"
  "libpng|libpng.txt|src/3rdparty/libpng/LICENSE"
  "zlib|zlib.txt|src/3rdparty/zlib/LICENSE"
  "PCRE2|PCRE2.txt|src/3rdparty/pcre2/LICENCE src/3rdparty/pcre2/LICENCE-SLJIT"
  "double-conversion|double-conversion.txt|src/3rdparty/double-conversion/LICENSE"
  "md4c|md4c.txt|src/3rdparty/md4c/LICENSE.md"
  "TinyCBOR|TinyCBOR.txt|src/3rdparty/tinycbor/LICENSE"
  "Easing Equations (Robert Penner)|Easing.txt|src/3rdparty/easing/LICENSE"
  "SHA-384, SHA-512 (RFC 6234)|RFC6234.txt|src/3rdparty/rfc6234/LICENSE"
  "SHA-3 (Keccak)|SHA-3.txt|src/3rdparty/sha3/CC0_LICENSE src/3rdparty/sha3/BRG_ENDIAN_LICENSE"
  "BLAKE2|BLAKE2.txt|src/3rdparty/blake2/COPYING"
  "SipHash|SipHash.txt|src/corelib/tools/LICENSE.siphash"
  "Adobe Glyph List For New Fonts|AGLFN.txt|src/gui/text/AGLFN_LICENSE.txt"
  "sRGB ICC profile|sRGB-ICC.txt|src/3rdparty/icc/LICENSE.txt"
  "MinGW-w64|mingw-w64.txt|/usr/share/doc/mingw-w64-x86-64-dev/copyright"
  "GCC|GCC-runtime.txt|/usr/share/doc/gcc-mingw-w64-base/copyright"
)

# The analyst's program's own libraries: name, file in LICENSES\, the files it joins.
analyst_components=()
if [ -n "$xlsx" ]; then
  analyst_components=(
    "libxlsxwriter $xlsx_version|libxlsxwriter.txt|$xlsx_src/License.txt"
    "MPL-2.0|MPL-2.0.txt|/usr/share/common-licenses/MPL-2.0"
  )
fi

# LICENSES\ in folder $1 for the side $2 (workstation or analyst): each licence text, and
# NOTICE.txt with the list of the libraries in Qt and those of the analyst's program.
licenses() {
  local folder="$1/LICENSES" side=$2 entry name file sources list="" version path own=""
  mkdir -p "$folder"
  local all=("${components[@]}")
  [ "$side" = analyst ] && all+=("${analyst_components[@]}")
  for entry in "${all[@]}"; do
    IFS='|' read -r name file sources <<<"$entry"
    local paths=()
    for path in $sources; do
      [[ $path == /* ]] || path="$qt_src/$path"
      [ -f "$path" ] || fail "the licence text $path is not there"
      paths+=("$path")
    done
    # Plain ASCII texts: CR LF only, no byte-order mark, which some licence readers show.
    sed 's/\r$//; s/$/\r/' "${paths[@]}" >"$folder/$file"
    case $name in
      Qt|MinGW-w64|GCC|MPL-2.0) continue ;;
      libxlsxwriter*) own="zorq-results.exe связана ещё с $name (книги Excel), лицензия в
$file. В неё входят minizip (лицензия zlib), md5, emyg_dtoa и tmpfileplus;
tmpfileplus распространяется по Mozilla Public License 2.0 (MPL-2.0.txt), её исходный
текст - в пакете Debian libxlsxwriter, https://sources.debian.org/src/libxlsxwriter/."; continue ;;
    esac
    version=""
    local attribution
    attribution="$(dirname "${paths[0]}")/qt_attribution.json"
    # A release number only: some give a commit or an address instead.
    [ -f "$attribution" ] && version=$(sed -n 's/.*"Version": *"\([0-9][0-9]*\.[0-9.]*\).*/\1/p' "$attribution" | head -1)
    list+=$(printf '    %-42s %s' "$name${version:+ $version}" "$file")$'\n'
  done
  list+=$(printf '    %-42s %s' "MD4, MD5, SHA-1" "общественное достояние, без лицензии")
  # NOTICE.txt with the lists in place of their lines (the analyst's own, when it has any,
  # after an empty line) and the source package named.
  awk -v list="$list" -v own="$own" -v source="$qt_source_package" '
    $0 == "{components}" { print list; next }
    $0 == "{analyst-components}" { if (own != "") print "\n" own; next }
    { gsub(/\{qt-source\}/, source); print }' "$texts/NOTICE.txt" >"$stage/NOTICE-$side.txt"
  notepad "$stage/NOTICE-$side.txt" >"$folder/NOTICE.txt"
}

# Zips the entries of folder $1 into $2 with their UTF-8 names marked as such (the zip's
# language-encoding flag, which Explorer reads), in the order given after.
pack() {
  local folder=$1 zip=$2
  shift 2
  rm -f "$zip"
  # The archiver marks names as UTF-8 only when the locale's encoding is UTF-8.
  (cd "$folder" && LC_ALL=C.UTF-8 cmake -E tar cf "$zip" --format=zip "$@")
  echo "Windows zip: $zip"
}

# The workstation's zip.
w="$stage/workstation"
mkdir -p "$w/Output"
cp "$build/program/ZORQPairEval.exe" "$w/"
notepad "$texts/README.txt" >"$w/README.txt"
bash "$root/tools/demo-roster.sh" "$w" >/dev/null
mv "$w/Input/Persons.txt" "$w/Input/Пример Persons.txt"
licenses "$w" workstation
pack "$w" "$out/ZORQ-Pair-windows.zip" ZORQPairEval.exe README.txt Input Output LICENSES

# The analyst's zip.
a="$stage/analyst"
mkdir -p "$a"
cp "$build/results/zorq-results.exe" "$a/"
notepad "$texts/README-analyst.txt" >"$a/README.txt"
licenses "$a" analyst
pack "$a" "$out/zorq-results-windows.zip" zorq-results.exe README.txt LICENSES

# The relink kit of the program $1 (its path in the build folder) of the side $2 into the zip $3:
# every input of its link command that the build made, at the same path, the other libraries
# outside Qt and the system's in external/, and link.sh, the command with the build's Qt
# replaced by $QT and the compiler by $CXX.
relink_kit() {
  local program=$1 side=$2 zip=$3 kit="$stage/kit-$(basename "$1" .exe)" word previous="" line=() inputs=0
  mkdir -p "$kit"
  local command
  command=$(ninja -C "$build" -t commands "$program" | tail -1)
  command=${command#': && '}
  command=${command%' && :'}
  read -ra words <<<"$command"
  for word in "${words[@]}"; do
    if [ ${#line[@]} -eq 0 ]; then
      line+=('"${CXX:-x86_64-w64-mingw32-g++-posix}"')
    elif [[ $word == "$qt"/* ]]; then
      line+=("\"\$QT${word#"$qt"}\"")
    elif [[ $previous != -o && $word != -* && $word != /* && -f "$build/$word" ]]; then
      mkdir -p "$kit/$(dirname "$word")"
      cp "$build/$word" "$kit/$word"
      inputs=$((inputs + 1))
      line+=("$word")
    elif [[ $word == /* && $word != /usr/* && -f $word ]]; then
      mkdir -p "$kit/external"
      [ ! -e "$kit/external/$(basename "$word")" ] || cmp -s "$word" "$kit/external/$(basename "$word")" ||
        fail "two libraries named $(basename "$word") in the link command of $program"
      cp "$word" "$kit/external/"
      line+=("external/$(basename "$word")")
    else
      [[ $word == -* || $word == /* ]] || mkdir -p "$kit/$(dirname "$word")"
      line+=("$word")
    fi
    previous=$word
  done
  [ $inputs -gt 0 ] || fail "no object files found in the link command of $program"
  {
    echo '#!/bin/sh'
    echo "# Links $(basename "$program") again from this kit's object files against the static Qt in"
    echo '# the folder $QT (see README.txt); $CXX is the mingw-w64 C++ compiler.'
    echo '#   QT=/path/to/qt sh link.sh'
    echo 'set -e'
    echo 'cd "$(dirname "$0")"'
    echo ': "${QT:?name the folder of the static Qt to link with: QT=/path/to/qt sh link.sh}"'
    echo "${line[*]}"
    echo "echo \"Linked: $program\""
  } >"$kit/link.sh"
  sed "s|{program}|$(basename "$program")|g; s|{program-path}|$program|g" "$texts/README-relink.txt" |
    notepad >"$kit/README.txt"
  notepad "$stage/NOTICE-$side.txt" >"$kit/NOTICE.txt"
  mkdir -p "$kit/qt-build"
  cp "$root/scripts/build-qt-windows.sh" "$root/scripts/debian-source.sh" "$root/cmake/toolchains/mingw-w64-x86_64.cmake" \
    "$kit/qt-build/"
  local entries
  mapfile -t entries < <(cd "$kit" && ls -A)
  pack "$kit" "$zip" "${entries[@]}"
}
relink_kit program/ZORQPairEval.exe workstation "$out/ZORQ-Pair-windows-relink.zip"
relink_kit results/zorq-results.exe analyst "$out/zorq-results-windows-relink.zip"
