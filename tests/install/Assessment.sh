#!/usr/bin/env bash
# Runs one whole assessment with a real program on a virtual X server, as an operator and an
# expert would: the window's menu by Shift+F10, "О программе", OK, the expert's code and name,
# a check and Enter for every pair; then waits for the stored result and checks it through
# zorq-results. The roster must be the demo roster of tools/demo-roster.sh (eight names).
#   Assessment.sh <work folder> <zorq-results> <program command...>
# The work folder is the one the program reads Input/Persons.txt from and stores Output/ in.
# Prints the stored file's path. Exit 77 (skipped) only when the X tools are not installed.
set -euo pipefail
work=${1:?usage: Assessment.sh <work folder> <zorq-results> <program command...>}
results=${2:?usage: Assessment.sh <work folder> <zorq-results> <program command...>}
shift 2
[ $# -gt 0 ] || { echo "usage: Assessment.sh <work folder> <zorq-results> <program command...>" >&2; exit 2; }
for tool in Xvfb xdotool setxkbmap; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is missing (apt-get install xvfb xdotool x11-xkb-utils)"; exit 77; }
done
[ -f "$work/Input/Persons.txt" ] || { echo "FAIL: no roster at $work/Input/Persons.txt"; exit 1; }
export LC_ALL=C.UTF-8

source "$(dirname "${BASH_SOURCE[0]}")/../xvfb/VirtualDisplay.sh"
fail() {
  echo "FAIL: $*"
  echo "--- program output:"; cat "$scratch/out" 2>/dev/null || true
  exit 1
}

virtual_display_start
setxkbmap -layout us,ru

before=$(find "$work" -path "$work/Output/ZORQ-*.txt" 2>/dev/null | wc -l)
"$@" >"$scratch/out" 2>&1 &
program=$!

# Waits until a window whose name matches `$1` is on screen.
await_window() {
  for _ in $(seq 200); do
    xdotool search --onlyvisible --name "$1" >/dev/null 2>&1 && return 0
    kill -0 "$program" 2>/dev/null || fail "the program ended before the window '$1' appeared"
    sleep 0.05
  done
  fail "no window '$1' appeared"
}
# True once a window whose name matches `$1` is on screen, within `$2` tenths of a second.
shown_within() {
  for _ in $(seq "$2"); do
    xdotool search --onlyvisible --name "$1" >/dev/null 2>&1 && return 0
    kill -0 "$program" 2>/dev/null || fail "the program ended before the window '$1' appeared"
    sleep 0.1
  done
  return 1
}
await_window '^ZORQ\.Pair - '
# The window's menu: "Закрыть", a separator, "О программе". Keys sent before the menu is up
# reach the window, which does nothing with them before the About box; so the menu is asked for
# again then.
about=""
for _ in 1 2 3; do
  sleep 0.3
  xdotool key shift+F10
  sleep 0.5
  xdotool key Down Down Return
  if shown_within '^About$' 50; then about=yes; break; fi
done
[ -n "$about" ] || fail "the About box never appeared"
xdotool key Return                       # OK: the roster loads, the code is asked for
# The keys go to the main window once the About box is gone.
for _ in $(seq 100); do
  xdotool search --onlyvisible --name '^About$' >/dev/null 2>&1 || break
  sleep 0.05
done
sleep 0.3
xdotool type --delay 30 "E-17"
xdotool key Return
xdotool type --delay 30 "Иванов И.И."
xdotool key Return                       # the first pair
sleep 0.5
# The demo roster's 28 pairs: the left person each time, then Enter.
for _ in $(seq 28); do
  xdotool mousemove 220 583 click 1
  xdotool key Return
  sleep 0.05
done

stored=""
for _ in $(seq 100); do
  stored=$(find "$work" -path "$work/Output/ZORQ-*.txt" 2>/dev/null | sort | tail -n 1)
  [ -n "$stored" ] && [ "$(find "$work" -path "$work/Output/ZORQ-*.txt" | wc -l)" -gt "$before" ] && break
  stored=""
  kill -0 "$program" 2>/dev/null || fail "the program ended before it stored a result"
  sleep 0.1
done
[ -n "$stored" ] || fail "no result was stored in $work/Output"

report=$("$results" read "$stored") || fail "zorq-results could not read $stored"
# The expert as typed, and the left person chosen in all 28 pairs.
for line in "E-17" "Иванов И.И." "1111111111111111111111111111"; do
  grep -qxF -- "$line" <<<"$report" || fail "the stored report holds no line '$line': $report"
done
echo "$stored"
