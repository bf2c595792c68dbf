#!/usr/bin/env bash
# Installs the Debian packages that are missing, and does nothing when all of them are there.
# Uses sudo when not run as root.
#   install-deps.sh run    what building and running the two programs needs (make run)
#   install-deps.sh test   that and what the tests, the sanitizer, fuzz, Windows and package
#                          builds need (make deps, make test; the default)
#   install-deps.sh packages NAME...   these packages, for the scripts that build a library of
#                          their own (the static Qt and libxlsxwriter for Windows)
# Waits for another apt or dpkg that holds the package lock instead of failing at once.
set -euo pipefail

set_name=${1:-test}
case "$set_name" in
  run | test | packages) ;;
  *) echo "usage: install-deps.sh [run|test|packages NAME...]" >&2; exit 2 ;;
esac

# How long apt waits for a lock held by another apt (an update run by the desktop, say).
lock_wait_seconds=${ZORQ_APT_LOCK_WAIT:-600}

run_packages=(
  cmake make ninja-build g++ libc-bin
  # Compiles again only what changed, across build folders (used when installed).
  ccache
  # The windows: Qt Widgets, Qt Multimedia for the sounds, Xlib for the keyboard layout, and
  # the fonts whose metrics the layout was designed with.
  qt6-base-dev qt6-multimedia-dev libx11-dev fonts-liberation2
  # Qt's Gui package looks for libxkbcommon at configure; without it configure reports XKB
  # as not found on every run.
  libxkbcommon-dev
  # The analyst's side: Boost.Math for the chi-square distribution, Qt SVG for the charts, and
  # a second font with Cyrillic letters for them.
  libboost-dev qt6-svg-dev fonts-dejavu-core
  # zorq-results writes workbooks with libxlsxwriter, found through pkg-config.
  libxlsxwriter-dev pkg-config
)

test_packages=(
  # strings, nm and readelf, with which the tests look for the report key in a build.
  binutils
  libgtest-dev libgmock-dev
  libbenchmark-dev
  # The check that the committed sounds and pictures are what resources/make_resources.py makes.
  python3
  # Typing into the program on a virtual X server through XTest, as the operator's keyboard
  # does (the keyboard test).
  xvfb x11-xkb-utils xautomation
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
  # The HTML report loaded, printed and pictured in headless Chromium; pdfinfo and pdftoppm
  # count and picture the printed pages.
  chromium poppler-utils
)

if [ "$set_name" = packages ]; then
  packages=("${@:2}")
else
  packages=("${run_packages[@]}")
  [ "$set_name" = test ] && packages+=("${test_packages[@]}")
fi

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
apt=("${sudo[@]}" apt-get -o "DPkg::Lock::Timeout=$lock_wait_seconds")
"${apt[@]}" update -q
"${apt[@]}" install -y -q --no-install-recommends "${missing[@]}"
