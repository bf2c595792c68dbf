#!/usr/bin/env bash
# Two wine desktops on one machine keep out of each other's way: while one run's desktop is up,
# two more runs start side by side and end; each had a display and a prefix of its own, and the
# first run's X server, wine server and taskbar are still there after they stopped theirs.
#   tests/windows/desktops.sh
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
source "$root/scripts/wine-desktop.sh"
work=$(mktemp -d)
trap 'wine_desktop_stop; rm -rf "$work"' EXIT
wine_desktop_start
x86_64-w64-mingw32-gcc-posix -O2 -Wall -municode -o "$work/wininfo.exe" "$here/wininfo.c"
failed=0
check() {
  if eval "$1"; then echo "ok: $2"; else echo "FAIL: $2" >&2; failed=1; fi
}
# "visible" while this run's shell shows its taskbar; "missing" where the wine server is new.
taskbar() { wine "$work/wininfo.exe" taskbar 2>/dev/null | tr -d '\r' || true; }
# The shell makes its taskbar a moment after its desktop window.
for i in $(seq 100); do [ "$(taskbar)" = visible ] && break; sleep 0.2; done
check '[ "$(taskbar)" = visible ]' "the first desktop shows its taskbar"

# Each other run reports its display and prefix, and whether its own taskbar is there.
runs=()
for run in 1 2; do
  bash "$root/scripts/wine-desktop.sh" bash -c \
    'for i in $(seq 100); do [ "$(wine "$0" taskbar 2>/dev/null | tr -d "\r")" = visible ] && break; sleep 0.2; done
     echo "$DISPLAY $WINEPREFIX $(wine "$0" taskbar 2>/dev/null | tr -d "\r")"' "$work/wininfo.exe" >"$work/run$run" 2>&1 &
  runs+=($!)
done
wait "${runs[@]}"
read -r display1 prefix1 taskbar1 <"$work/run1"
read -r display2 prefix2 taskbar2 <"$work/run2"
echo "first: $DISPLAY $WINEPREFIX; others: $display1 $prefix1, $display2 $prefix2"
check '[ "$taskbar1" = visible ] && [ "$taskbar2" = visible ]' "the runs side by side each had their desktop"
check '[ "$(printf "%s\n" "$DISPLAY" "$display1" "$display2" | sort -u | wc -l)" -eq 3 ]' "each run had a display of its own"
check '[ "$(printf "%s\n" "$WINEPREFIX" "$prefix1" "$prefix2" | sort -u | wc -l)" -eq 3 ]' "each run had a prefix of its own"
check '[ ! -e "$prefix1" ] && [ ! -e "$prefix2" ]' "the other runs removed their prefixes"
check 'xdpyinfo >/dev/null 2>&1' "the first run's X server is still up"
check '[ "$(taskbar)" = visible ]' "the first run's wine server and taskbar are still there"
[ $failed -eq 0 ] && echo "PASS: wine desktops side by side keep to their own"
exit $failed
