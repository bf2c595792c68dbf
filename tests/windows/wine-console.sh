# The wine prefix of the console programs' tests, for the scripts that run them; source it and call
#   wine_console_prefix   sets WINEPREFIX to a prefix of its own under the cache, made once (about 6 s)
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/wine-desktop.sh"

# What the prefix holds, also in its folder's name, so that a prefix of other contents is never
# taken for it. Wine marks every file whose name begins with a dot hidden unless ShowDotFiles is
# set, which Windows does not: set, a file is hidden where the program made it so.
WINE_CONSOLE_PREFIX_VERSION="dot files shown 1"
wine_console_prefix() {
  export WINEPREFIX=${ZORQ_WINE_CONSOLE_PREFIX:-${XDG_CACHE_HOME:-$HOME/.cache}/zorq-pair/wine-console-2}
  [ "$(cat "$WINEPREFIX/.zorq-ready" 2>/dev/null)" = "$WINE_CONSOLE_PREFIX_VERSION" ] && return 0
  mkdir -p "$(dirname "$WINEPREFIX")"
  # CTest starts several tests at once; one of them makes the prefix, the others wait for it.
  exec 9>"$WINEPREFIX.lock"
  flock 9
  wine_desktop_install
  if [ "$(cat "$WINEPREFIX/.zorq-ready" 2>/dev/null)" != "$WINE_CONSOLE_PREFIX_VERSION" ]; then
    rm -rf "$WINEPREFIX"
    WINEARCH=win64 WINEDEBUG=-all DISPLAY= wineboot -i >/dev/null 2>&1
    WINEDEBUG=-all DISPLAY= wine reg add 'HKCU\Software\Wine' /v ShowDotFiles /d Y /f >/dev/null 2>&1
    wineserver -w
    echo "$WINE_CONSOLE_PREFIX_VERSION" >"$WINEPREFIX/.zorq-ready"
  fi
  exec 9>&-
}
