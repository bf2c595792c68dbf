# The wine prefix of the console programs' tests, for the scripts that run them; source it and call
#   wine_console_prefix   sets WINEPREFIX to a prefix of its own under the cache, made once (about 6 s)
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/wine-desktop.sh"

wine_console_prefix() {
  export WINEPREFIX=${ZORQ_WINE_CONSOLE_PREFIX:-${XDG_CACHE_HOME:-$HOME/.cache}/zorq-pair/wine-console}
  [ -f "$WINEPREFIX/.zorq-ready" ] && return 0
  mkdir -p "$(dirname "$WINEPREFIX")"
  # CTest starts several tests at once; one of them makes the prefix, the others wait for it.
  exec 9>"$WINEPREFIX.lock"
  flock 9
  wine_desktop_install
  if [ ! -f "$WINEPREFIX/.zorq-ready" ]; then
    rm -rf "$WINEPREFIX"
    WINEARCH=win64 WINEDEBUG=-all DISPLAY= wineboot -i >/dev/null 2>&1
    wineserver -w
    touch "$WINEPREFIX/.zorq-ready"
  fi
  exec 9>&-
}
