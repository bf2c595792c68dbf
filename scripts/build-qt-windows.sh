#!/usr/bin/env bash
# Builds a static Qt 6.4.2 for 64-bit Windows (mingw-w64) from Debian's qt6-base source
# package, into a cache folder outside the clone named after the Qt version and a digest of
# the configure options, this script and the toolchain file. Does nothing when that folder is
# complete (its stamp file is written last). Prints the folder on the last line of its output.
#
#   scripts/build-qt-windows.sh            build when missing, print the folder
#   scripts/build-qt-windows.sh --prefix   only print the folder it would use
#
# JOBS sets the parallel jobs (default: all cores); ZORQ_QT_WINDOWS_LOG the build log.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
toolchain="$here/cmake/toolchains/mingw-w64-x86_64.cmake"
qt_version=6.4.2
jobs="${JOBS:-$(nproc 2>/dev/null || echo 2)}"

# The +dfsg source keeps zlib, pcre2, harfbuzz, libpng, freetype, md4c and double-conversion
# in src/3rdparty, so those are built in; it lacks wintab, hence no tablet events. OpenGL is
# off through INPUT_opengl (FEATURE_opengl=OFF alone leaves dynamic GL on); Direct2D and
# DirectWrite 3 are off because the static plugin then misses QWindowsDirectWriteFontDatabase.
configure_options=(
  -DCMAKE_BUILD_TYPE=Release
  -DBUILD_SHARED_LIBS=OFF
  -DFEATURE_static_runtime=ON
  -DQT_BUILD_EXAMPLES=OFF
  -DQT_BUILD_TESTS=OFF
  -DFEATURE_testlib=ON
  -DFEATURE_sql=OFF
  -DFEATURE_network=OFF
  -DFEATURE_dbus=OFF
  -DFEATURE_printsupport=OFF
  -DFEATURE_xml=OFF
  -DFEATURE_concurrent=OFF
  -DFEATURE_vulkan=OFF
  -DFEATURE_jpeg=OFF
  -DFEATURE_gif=OFF
  -DFEATURE_zstd=OFF
  -DFEATURE_icu=OFF
  -DFEATURE_pkg_config=OFF
  -DFEATURE_tabletevent=OFF
  -DINPUT_opengl=no
  -DFEATURE_direct2d=OFF
  -DFEATURE_directwrite3=OFF
  -DFEATURE_system_zlib=OFF
  -DFEATURE_system_pcre2=OFF
  -DFEATURE_system_harfbuzz=OFF
  -DFEATURE_system_png=OFF
  -DFEATURE_system_freetype=OFF
  -DFEATURE_system_doubleconversion=OFF
)

source "$here/scripts/debian-source.sh"
digest="$( { printf '%s\n' "$qt_version" "${configure_options[@]}"; cat "${BASH_SOURCE[0]}" "$here/scripts/debian-source.sh" "$toolchain"; } \
  | sha256sum | cut -c1-12)"
cache="${XDG_CACHE_HOME:-$HOME/.cache}/zorq-pair"
prefix="$cache/qt-$qt_version-mingw-$digest"
stamp="$prefix/.complete"

if [ "${1:-}" = "--prefix" ]; then
  echo "$prefix"
  exit 0
fi
if [ -f "$stamp" ]; then
  echo "$prefix"
  exit 0
fi

packages=(
  cmake ninja-build dpkg-dev xz-utils
  # mingw-w64 with the posix thread model, which Qt's std::thread use needs.
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix mingw-w64-x86-64-dev binutils-mingw-w64-x86-64
  # moc, rcc, uic and the host's Qt CMake files: Debian's are the same version.
  qt6-base-dev-tools qt6-base-dev
)
bash "$here/scripts/install-deps.sh" packages "${packages[@]}"

work="$cache/qt-$qt_version-mingw-work"
log="${ZORQ_QT_WINDOWS_LOG:-$cache/qt-$qt_version-mingw-$digest.log}"
mkdir -p "$work"
echo "Building static Qt $qt_version for Windows into $prefix (log: $log)"

# The source package, with Debian's patches: its fixes since the release are wanted on Windows
# as well.
src="$work/qtbase-everywhere-src-$qt_version"
debian_source "$work" "$log" qt6-base "$qt_version+" "$src"

build="$work/build-$digest"
rm -rf "$build" "$prefix"
start=$(date +%s)
cpu_before=$(awk '{print $16+$17}' /proc/$$/stat)
{
  cmake -S "$src" -B "$build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DQT_HOST_PATH=/usr \
    -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    "${configure_options[@]}"
  cmake --build "$build" --parallel "$jobs"
  cmake --install "$build"
} >>"$log" 2>&1 || { echo "The Qt build failed; the end of $log:" >&2; tail -30 "$log" >&2; exit 1; }
wall=$(( $(date +%s) - start ))
# CPU time of this script's finished children (the compilers), in clock ticks.
ticks=$(getconf CLK_TCK)
cpu=$(( ($(awk '{print $16+$17}' /proc/$$/stat) - cpu_before) / ticks ))
size=$(du -sm "$prefix" | cut -f1)
printf 'Qt %s for Windows: %d s wall, %d CPU-s with %s jobs, %d MB installed\n' \
  "$qt_version" "$wall" "$cpu" "$jobs" "$size" | tee -a "$log" > "$prefix/.build-time"
rm -rf "$build"
touch "$stamp"
cat "$prefix/.build-time"
echo "$prefix"
