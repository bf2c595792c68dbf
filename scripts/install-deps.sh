#!/usr/bin/env bash
# Installs the Debian packages that building and testing need, and does nothing when all of
# them are there. Uses sudo when not run as root.
set -euo pipefail

packages=(
  cmake make ninja-build g++ libc-bin
  # strings, nm and readelf, with which the tests look for the report key in a build.
  binutils
  libgtest-dev libgmock-dev
  libbenchmark-dev
  # The windows: Qt Widgets, Qt Multimedia for the sounds, Xlib for the keyboard layout, and
  # the fonts whose metrics the layout was designed with.
  qt6-base-dev qt6-multimedia-dev libx11-dev fonts-liberation2
  # Qt's Gui package looks for libxkbcommon at configure; without it configure reports XKB
  # as not found on every run.
  libxkbcommon-dev
  # Typing into the program on a virtual X server through XTest, as the operator's keyboard
  # does (the keyboard test).
  xvfb x11-xkb-utils xautomation
  # The analyst's side: Boost.Math for the chi-square distribution, Qt SVG for the charts, and
  # a second font with Cyrillic letters for them.
  libboost-dev qt6-svg-dev fonts-dejavu-core
  # zorq-results writes workbooks with libxlsxwriter, found through pkg-config.
  libxlsxwriter-dev pkg-config
  # The Windows workstation layer is compiled against the real windows.h.
  g++-mingw-w64-x86-64 mingw-w64-x86-64-dev
  # Storing on volumes without hard links is tested on exFAT and FAT images mounted through
  # FUSE, which needs no kernel module.
  exfatprogs exfat-fuse dosfstools fusefat
  # The fuzz targets: clang with libFuzzer and the sanitizers' runtimes, llvm-symbolizer for
  # readable crash reports, and patch for the check that planted faults are found.
  clang libclang-rt-14-dev llvm patch
  # The packages: dpkg-shlibdeps and dpkg-buildflags, file (which CPack asks what a file is),
  # lintian, the checks of the desktop file and the AppStream metainfo, and xdotool, which
  # drives a whole assessment in the installed portable folder.
  dpkg-dev file lintian desktop-file-utils appstream xdotool
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=()
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "Not root and no sudo: install ${missing[*]} by hand." >&2; exit 1; }
  sudo=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -q
"${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
