#!/usr/bin/env bash
# A Windows desktop for running the Windows build on this machine: a virtual X server, a wine
# prefix with fonts, and wine's explorer as the shell with its taskbar. Source it and call
#   wine_desktop_start [prefix folder]   sets DISPLAY and WINEPREFIX, starts Xvfb and the shell
#   wine_desktop_stop                    ends the wine server and the X server it started
# or run it as `scripts/wine-desktop.sh COMMAND...` to run one command on such a desktop.
# The prefix defaults to a folder under the cache, made once (about 6 s) and reused.

wine_desktop_install() {
  local packages=(wine wine64 fonts-wine fonts-liberation2 xvfb xdotool imagemagick x11-utils locales)
  local missing=() p
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  echo "Installing: ${missing[*]}" >&2
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}" >&2
}

# Makes the prefix once. wine 8 does not load its own fonts from /usr/share/wine/fonts, so they
# go into the prefix's Fonts folder, with Liberation for the metrics the windows were laid out in.
# What a prefix holds; a prefix made with other contents is made again.
WINE_PREFIX_VERSION="fonts 2"
wine_prefix_make() {
  local prefix=$1
  [ "$(cat "$prefix/.zorq-ready" 2>/dev/null)" = "$WINE_PREFIX_VERSION" ] && return 0
  rm -rf "$prefix"
  mkdir -p "$prefix"
  WINEPREFIX=$prefix WINEARCH=win64 WINEDEBUG=-all DISPLAY= wineboot -i >/dev/null 2>&1
  WINEPREFIX=$prefix wineserver -w
  # Every program of the prefix runs on the desktop "shell", the one wine explorer shows with
  # its taskbar, not on a desktop of its own straight on the X server.
  WINEPREFIX=$prefix WINEDEBUG=-all DISPLAY= wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d shell /f >/dev/null 2>&1
  WINEPREFIX=$prefix WINEDEBUG=-all DISPLAY= wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v shell /d 1280x1024 /f >/dev/null 2>&1
  WINEPREFIX=$prefix wineserver -w
  local fonts="$prefix/drive_c/windows/Fonts"
  mkdir -p "$fonts"
  cp /usr/share/wine/fonts/* /usr/share/fonts/truetype/liberation2/*.ttf "$fonts/"
  # Wine's own outline "MS Sans Serif" is wider than the one the windows were laid out with, and
  # Windows' Arial, Times New Roman and Courier New are not there: those names stand for the
  # Liberation fonts, their metric twins, as on Linux.
  rm -f "$fonts/ms_sans_serif.ttf" "$fonts"/sserif*.fon
  local family
  for family in "MS Sans Serif=Liberation Sans" "Arial=Liberation Sans" "Times New Roman=Liberation Serif" \
                "Courier New=Liberation Mono"; do
    WINEPREFIX=$prefix WINEDEBUG=-all DISPLAY= wine reg add 'HKCU\Software\Wine\Fonts\Replacements' \
      /v "${family%%=*}" /d "${family#*=}" /f >/dev/null 2>&1
  done
  WINEPREFIX=$prefix wineserver -w
  echo "$WINE_PREFIX_VERSION" >"$prefix/.zorq-ready"
}

# Windows takes its code page and formats from the Unix locale wine starts in; a Russian
# workstation has code page 1251. The locale is compiled once into the cache, so the system's
# own locales stay as they are.
wine_russian_locale() {
  local dir=${XDG_CACHE_HOME:-$HOME/.cache}/zorq-pair/locale
  mkdir -p "$dir"
  [ -f "$dir/ru_RU.UTF-8/LC_CTYPE" ] || localedef -i ru_RU -f UTF-8 "$dir/ru_RU.UTF-8" >/dev/null 2>&1 || true
  [ -f "$dir/ru_RU.UTF-8/LC_CTYPE" ] || { echo "Could not build the ru_RU.UTF-8 locale (package locales)." >&2; return 1; }
  export LOCPATH=$dir
  # The shell itself cannot load a locale from LOCPATH and would say so; the programs it starts can.
  { export LANG=ru_RU.UTF-8 LC_ALL=ru_RU.UTF-8; } 2>/dev/null
}

wine_desktop_start() {
  wine_desktop_install
  wine_russian_locale
  export WINEPREFIX=${1:-${XDG_CACHE_HOME:-$HOME/.cache}/zorq-pair/wine-prefix}
  export WINEDEBUG=${WINEDEBUG:--all}
  wine_prefix_make "$WINEPREFIX"
  local n
  for n in $(seq 90 120); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || break
  done
  export DISPLAY=:$n
  Xvfb "$DISPLAY" -screen 0 1280x1024x24 -noreset >/dev/null 2>&1 &
  WINE_DESKTOP_XVFB=$!
  local i
  for i in $(seq 50); do
    [ -e "/tmp/.X11-unix/X$n" ] && break
    sleep 0.1
  done
  wine explorer /desktop=shell,1280x1024 >/dev/null 2>&1 &
  WINE_DESKTOP_SHELL=$!
  # The desktop is up when its window is mapped.
  for i in $(seq 100); do
    xdotool search --onlyvisible --name 'shell' >/dev/null 2>&1 && break
    sleep 0.1
  done
  sleep 1
}

wine_desktop_stop() {
  wineserver -k 2>/dev/null || true
  [ -n "${WINE_DESKTOP_SHELL:-}" ] && wait "$WINE_DESKTOP_SHELL" 2>/dev/null
  [ -n "${WINE_DESKTOP_XVFB:-}" ] && kill "$WINE_DESKTOP_XVFB" 2>/dev/null
  [ -n "${WINE_DESKTOP_XVFB:-}" ] && wait "$WINE_DESKTOP_XVFB" 2>/dev/null
  WINE_DESKTOP_SHELL= WINE_DESKTOP_XVFB=
  return 0
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  set -euo pipefail
  [ $# -gt 0 ] || { echo "usage: $0 COMMAND [ARGS...]" >&2; exit 2; }
  wine_desktop_start
  trap wine_desktop_stop EXIT
  "$@"
fi
