#!/usr/bin/env bash
# A Windows desktop for running the Windows build on this machine: a virtual X server, a wine
# prefix with fonts, and wine's explorer as the shell with its taskbar. Source it and call
#   wine_desktop_start [run folder]   sets DISPLAY and WINEPREFIX, starts Xvfb and the shell
#   wine_desktop_stop                 ends the wine server and the X server this run started
# or run it as `scripts/wine-desktop.sh COMMAND...` to run one command on such a desktop.
# Each run has a display and a prefix of its own, so that runs side by side on one machine never
# reach each other's programs: Xvfb picks a free display itself, and the prefix is a copy, in the
# run folder (a new temporary folder when none is given), of one made once under the cache and
# reused, as making a prefix takes a while. The run's prefix goes when the run stops.
#   ZORQ_WINE_SCREEN=WIDTHxHEIGHT   the screen and the desktop (1280x1024 unless set)
#   ZORQ_WINE_LOGPIXELS=DPI         the Windows display scaling as pixels per inch (96 is 100 %)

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
# workstation has code page 1251. A locale is compiled once into the cache, so the system's own
# locales stay as they are; wine_locale ru_RU exports LOCPATH for it.
wine_locale() {
  local dir=${XDG_CACHE_HOME:-$HOME/.cache}/zorq-pair/locale
  mkdir -p "$dir"
  [ -f "$dir/$1.UTF-8/LC_CTYPE" ] ||
    (flock 9 && { [ -f "$dir/$1.UTF-8/LC_CTYPE" ] || localedef -i "$1" -f UTF-8 "$dir/$1.UTF-8" >/dev/null 2>&1 || true; }) 9>"$dir.lock"
  [ -f "$dir/$1.UTF-8/LC_CTYPE" ] || { echo "Could not build the $1.UTF-8 locale (package locales)." >&2; return 1; }
  export LOCPATH=$dir
}

wine_russian_locale() {
  wine_locale ru_RU || return 1
  # The shell itself cannot load a locale from LOCPATH and would say so; the programs it starts can.
  { export LANG=ru_RU.UTF-8 LC_ALL=ru_RU.UTF-8; } 2>/dev/null
}

wine_desktop_start() {
  wine_desktop_install
  wine_russian_locale
  export WINEDEBUG=${WINEDEBUG:--all}
  local template=${XDG_CACHE_HOME:-$HOME/.cache}/zorq-pair/wine-prefix
  mkdir -p "$(dirname "$template")"
  # Runs that start together make the shared prefix once: one makes it, the others wait.
  (flock 9 && wine_prefix_make "$template") 9>"$template.lock"
  if [ -n "${1:-}" ]; then
    mkdir -p "$1"
    WINE_DESKTOP_RUN=$(mktemp -d "$(realpath "$1")/wine-run.XXXXXX")
  else
    WINE_DESKTOP_RUN=$(mktemp -d)
  fi
  export WINEPREFIX=$WINE_DESKTOP_RUN/prefix
  cp -a "$template" "$WINEPREFIX"
  local screen=${ZORQ_WINE_SCREEN:-1280x1024}
  WINEPREFIX=$WINEPREFIX DISPLAY= wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v shell /d "$screen" /f >/dev/null 2>&1
  if [ -n "${ZORQ_WINE_LOGPIXELS:-}" ]; then
    WINEPREFIX=$WINEPREFIX DISPLAY= wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD \
      /d "$ZORQ_WINE_LOGPIXELS" /f >/dev/null 2>&1
  fi
  WINEPREFIX=$WINEPREFIX wineserver -w
  # Xvfb takes the first free display and writes its number once it accepts connections.
  local number=$WINE_DESKTOP_RUN/display
  Xvfb -displayfd 3 -screen 0 "${screen}x24" -noreset 3>"$number" >/dev/null 2>&1 &
  WINE_DESKTOP_XVFB=$!
  local i
  for i in $(seq 100); do
    [ -s "$number" ] && break
    kill -0 "$WINE_DESKTOP_XVFB" 2>/dev/null || break
    sleep 0.1
  done
  [ -s "$number" ] || { echo "wine-desktop.sh: the X server did not start" >&2; return 1; }
  export DISPLAY=:$(tr -d '[:space:]' <"$number")
  wine explorer /desktop=shell,"$screen" >/dev/null 2>&1 &
  WINE_DESKTOP_SHELL=$!
  # The desktop is up when its window is mapped.
  for i in $(seq 100); do
    xdotool search --onlyvisible --name 'shell' >/dev/null 2>&1 && break
    sleep 0.1
  done
  sleep 1
}

# Ends this run's wine server (the one of its own prefix, and nothing else), its X server, and
# removes its prefix.
wine_desktop_stop() {
  if [ -n "${WINE_DESKTOP_RUN:-}" ]; then
    WINEPREFIX=$WINE_DESKTOP_RUN/prefix wineserver -k 2>/dev/null || true
    WINEPREFIX=$WINE_DESKTOP_RUN/prefix wineserver -w 2>/dev/null || true
  fi
  [ -n "${WINE_DESKTOP_SHELL:-}" ] && wait "$WINE_DESKTOP_SHELL" 2>/dev/null
  [ -n "${WINE_DESKTOP_XVFB:-}" ] && kill "$WINE_DESKTOP_XVFB" 2>/dev/null
  [ -n "${WINE_DESKTOP_XVFB:-}" ] && wait "$WINE_DESKTOP_XVFB" 2>/dev/null
  [ -n "${WINE_DESKTOP_RUN:-}" ] && rm -rf "$WINE_DESKTOP_RUN"
  WINE_DESKTOP_SHELL= WINE_DESKTOP_XVFB= WINE_DESKTOP_RUN=
  return 0
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  set -euo pipefail
  [ $# -gt 0 ] || { echo "usage: $0 COMMAND [ARGS...]" >&2; exit 2; }
  trap wine_desktop_stop EXIT
  wine_desktop_start
  "$@"
fi
