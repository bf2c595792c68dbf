#!/usr/bin/env bash
# Types into the real program on a virtual X server set up as the README tells the operator
# (layouts us and ru, Alt+Shift between them), with key presses sent through XTest as a
# keyboard sends them: physical keys, the layout group left to the X server. xdotool cannot be
# used for this, as it locks the group it wants around every key it sends.
#   KeyboardLayout.sh <keyboard probe> <demo-roster.sh>
# Checks that after the roster load the keys give Russian letters, that Alt+Shift gives Latin
# ones and then Russian again, and that the program wrote nothing to the console. Then, with a
# third layout locked before the start, that the program's Russian group is let go and that
# layout is back once the program has ended: closed with Esc, or killed by SIGTERM, SIGSEGV or
# SIGKILL; and that the watcher which puts it back goes too.
# Exit 77 (skipped) only when the X tools are not installed.
set -euo pipefail
probe=${1:?usage: KeyboardLayout.sh <keyboard probe> <demo-roster.sh>}
demoRoster=${2:?usage: KeyboardLayout.sh <keyboard probe> <demo-roster.sh>}
for tool in Xvfb setxkbmap xte; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is missing (apt-get install xvfb x11-xkb-utils xautomation)"; exit 77; }
done
export LC_ALL=C.UTF-8

source "$(dirname "${BASH_SOURCE[0]}")/VirtualDisplay.sh"

# A program folder of its own: the probe, its sound module, the demo roster.
cp "$probe" "$(dirname "$probe")/libzorq_sound.so" "$scratch/"
bash "$demoRoster" "$scratch" >/dev/null

virtual_display_start
setxkbmap -layout us,ru -option grp:alt_shift_toggle
group() { "$scratch/zorq_keyboard_probe" --group; }
startGroup=$(group)

"$scratch/zorq_keyboard_probe" >"$scratch/out" 2>"$scratch/err" &
program=$!
# Waits until the probe has reported the line `$1`.
await() {
  for _ in $(seq 200); do
    grep -qxF "$1" "$scratch/out" && return 0
    kill -0 "$program" 2>/dev/null || break
    sleep 0.05
  done
  echo "FAIL: the program never reported '$1'"; cat "$scratch/out" "$scratch/err"; exit 1
}
await "focus OKButton"
xte 'key Return'                       # About box OK: the roster loads, the layout turns Russian
await "focus EditExpertCode"
xte 'key e' \
    'keydown Alt_L' 'key Shift_L' 'keyup Alt_L' \
    'keydown Shift_L' 'key e' 'keyup Shift_L' 'key minus' 'key 1' 'key 7' \
    'keydown Alt_L' 'key Shift_L' 'keyup Alt_L' \
    'key e'
sleep 0.3
xte 'key Escape'                       # before the first pair Esc ends the program
for _ in $(seq 100); do kill -0 "$program" 2>/dev/null || break; sleep 0.05; done
if kill -0 "$program" 2>/dev/null; then echo "FAIL: Esc did not end the program"; exit 1; fi
program=""

status=0
typed=$(sed -n 's/^field EditExpertCode //p' "$scratch/out")
# The key E gives у in the Russian layout, Alt+Shift turns to the Latin one (E-17) and back.
if [ "$typed" != "уE-17у" ]; then
  echo "FAIL: the code field holds '$typed', expected 'уE-17у'"
  status=1
fi
if [ -s "$scratch/err" ]; then
  echo "FAIL: the program wrote to the console:"; cat "$scratch/err"
  status=1
fi
[ $status -eq 0 ] && echo "Keys reached the code field as 'уE-17у'; console quiet"

# Waits up to five seconds for the locked group to be $1.
awaitGroup() {
  for _ in $(seq 100); do [ "$(group)" = "$1" ] && return 0; sleep 0.05; done
  return 1
}
# The typing above ended in the Russian group, which the program had locked.
if ! awaitGroup "$startGroup"; then
  echo "FAIL: after Esc the keyboard group is $(group), not $startGroup as at the start"
  status=1
fi

# A third layout, locked by Alt+Shift before each start: the group the program must put back.
setxkbmap -layout us,ru,de -option grp:alt_shift_toggle
for ending in Esc TERM SEGV KILL; do
  for _ in 1 2 3; do
    [ "$(group)" = 2 ] && break
    xte 'keydown Alt_L' 'key Shift_L' 'keyup Alt_L'
  done
  [ "$(group)" = 2 ] || { echo "FAIL: the test could not lock group 2 (de)"; exit 1; }
  : >"$scratch/out"
  "$scratch/zorq_keyboard_probe" >"$scratch/out" 2>"$scratch/err-$ending" &
  program=$!
  await "focus OKButton"
  xte 'key Return'
  await "focus EditExpertCode"
  if [ "$(group)" != 1 ]; then
    echo "FAIL ($ending): after the roster load the group is $(group), not 1 (ru)"; status=1
  fi
  watcher=$(pgrep -P "$program" -x zorq-keyboard || true)
  [ -n "$watcher" ] || { echo "FAIL ($ending): the program started no keyboard watcher"; status=1; }
  case "$ending" in
    Esc) xte 'key Escape' ;;
    *) kill -s "$ending" "$program" ;;
  esac
  for _ in $(seq 100); do kill -0 "$program" 2>/dev/null || break; sleep 0.05; done
  if kill -0 "$program" 2>/dev/null; then echo "FAIL ($ending): the program did not end"; exit 1; fi
  wait "$program" 2>/dev/null || true
  program=""
  if awaitGroup 2; then
    echo "After $ending the keyboard group is 2 (de) again, as before the start"
  else
    echo "FAIL ($ending): the keyboard group stays $(group) after the program ended; it was 2 (de)"
    status=1
  fi
  if [ -n "$watcher" ]; then
    for _ in $(seq 100); do kill -0 "$watcher" 2>/dev/null || break; sleep 0.05; done
    if kill -0 "$watcher" 2>/dev/null; then echo "FAIL ($ending): the watcher $watcher stays"; status=1; fi
  fi
done
exit $status
