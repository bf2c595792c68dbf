#!/usr/bin/env bash
# Builds libxlsxwriter for 64-bit Windows (mingw-w64), static, with the zlib it needs, from
# Debian's libxlsxwriter and zlib source packages, into a cache folder outside the clone named
# after the two versions and a digest of this script and the toolchain file; libxlsxwriter's
# own minizip is built into it. Does nothing when that folder is complete (its stamp file is
# written last). Prints the folder on the last line of its output.
#
#   scripts/build-xlsxwriter-windows.sh            build when missing, print the folder
#   scripts/build-xlsxwriter-windows.sh --prefix   only print the folder it would use
#
# JOBS sets the parallel jobs (default: all cores); ZORQ_XLSXWRITER_WINDOWS_LOG the build log.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
toolchain="$here/cmake/toolchains/mingw-w64-x86_64.cmake"
xlsxwriter_version=1.1.4
zlib_version=1.2.13
jobs="${JOBS:-$(nproc 2>/dev/null || echo 2)}"

source "$here/scripts/debian-source.sh"
digest="$( { printf '%s\n' "$xlsxwriter_version" "$zlib_version"; cat "${BASH_SOURCE[0]}" "$here/scripts/debian-source.sh" "$toolchain"; } \
  | sha256sum | cut -c1-12)"
cache="${XDG_CACHE_HOME:-$HOME/.cache}/zorq-pair"
prefix="$cache/xlsxwriter-$xlsxwriter_version-mingw-$digest"
stamp="$prefix/.complete"

if [ "${1:-}" = "--prefix" ]; then
  echo "$prefix"
  exit 0
fi
if [ -f "$stamp" ]; then
  echo "$prefix"
  exit 0
fi

packages=(cmake ninja-build make dpkg-dev xz-utils bzip2
          gcc-mingw-w64-x86-64-posix mingw-w64-x86-64-dev binutils-mingw-w64-x86-64)
bash "$here/scripts/install-deps.sh" packages "${packages[@]}"

work="$cache/xlsxwriter-mingw-work"
log="${ZORQ_XLSXWRITER_WINDOWS_LOG:-$cache/xlsxwriter-$xlsxwriter_version-mingw-$digest.log}"
mkdir -p "$work"
echo "Building libxlsxwriter $xlsxwriter_version and zlib $zlib_version for Windows into $prefix (log: $log)"

zlib_src="$work/zlib-$zlib_version"
xlsxwriter_src="$work/libxlsxwriter-$xlsxwriter_version"
debian_source "$work" "$log" zlib "$zlib_version" "$zlib_src"
debian_source "$work" "$log" libxlsxwriter "$xlsxwriter_version" "$xlsxwriter_src"

build="$work/build-$digest"
rm -rf "$build" "$prefix"
mkdir -p "$build" "$prefix/include" "$prefix/lib"
# Each step into the log; the first that fails ends the build with the end of the log.
step() {
  "$@" >>"$log" 2>&1 || { echo "The libxlsxwriter build failed at: $*; the end of $log:" >&2; tail -30 "$log" >&2; exit 1; }
}
# zlib as the static libz.a, through its own CMake build (the +dfsg source has no win32/ makefile).
step cmake -S "$zlib_src" -B "$build/zlib" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release
step cmake --build "$build/zlib" --parallel "$jobs" --target zlibstatic
step cp "$build/zlib/libzlibstatic.a" "$prefix/lib/libz.a"
step cp "$zlib_src/zlib.h" "$build/zlib/zconf.h" "$prefix/include/"
# libxlsxwriter static, its minizip, temporary-file and MD5 code built in, against that zlib.
# Its Win32 file code, which opens the workbook through the UTF-16 form of its UTF-8 name, is
# left out for mingw-w64 (the narrow name would take the ANSI code page, and a workbook at a
# name that page lacks could not be written): a copy of the source builds it in.
step cp -r "$xlsxwriter_src" "$build/xlsxwriter-src"
step sed -i '/^#undef _WIN32$/d' "$build/xlsxwriter-src/src/packager.c" "$build/xlsxwriter-src/src/utility.c"
step sed -i -z 's|if(MSVC)\n        list(APPEND LXW_SOURCES third_party/minizip/iowin32.c)|if(WIN32)\n        list(APPEND LXW_SOURCES third_party/minizip/iowin32.c)|' \
  "$build/xlsxwriter-src/CMakeLists.txt"
step grep -q 'if(WIN32)' "$build/xlsxwriter-src/CMakeLists.txt"
step cmake -S "$build/xlsxwriter-src" -B "$build/xlsxwriter" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_INSTALL_PREFIX="$prefix" \
  -DBUILD_SHARED_LIBS=OFF \
  -DZLIB_LIBRARY="$prefix/lib/libz.a" \
  -DZLIB_INCLUDE_DIR="$prefix/include"
step cmake --build "$build/xlsxwriter" --parallel "$jobs"
step cmake --install "$build/xlsxwriter"
[ -f "$prefix/lib/libxlsxwriter.a" ] && [ -f "$prefix/include/xlsxwriter.h" ] ||
  { echo "The libxlsxwriter build installed no libxlsxwriter.a and xlsxwriter.h into $prefix" >&2; exit 1; }
rm -rf "$build"
touch "$stamp"
echo "$prefix"
