#!/usr/bin/env bash
# Runs the workstation probe on the wine desktop and checks each call of the Windows workstation
# layer: what PlaySoundA and LoadKeyboardLayoutA returned, the layout the thread then has, the
# system menu's new entry, the taskbar hidden and shown (and the work area with it, also after a
# killed run left the taskbar hidden over a whole-screen work area), and where the pointer went.
# There is no sound device here, and PlaySoundA with SND_ASYNC returns before it looks for the
# sound, so wine's own trace of its sound thread shows which wave it found among the program's
# resources.
#   tests/windows/workstation.sh zorq_workstation_probe.exe
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
probe=$(realpath "$1")
source "$here/../../scripts/wine-desktop.sh"
trace=$(mktemp)
trap 'wine_desktop_stop; rm -f "$trace"' EXIT
wine_desktop_start
out=$(WINEDEBUG=trace+winmm wine "$probe" 2>"$trace" | tr -d '\r')
echo "$out"
failed=0
expect() {
  if grep -qxE -- "$1" <<<"$out"; then echo "ok: $2"; else echo "FAIL: $2 (no line matching $1)" >&2; failed=1; fi
}
# What wine's sound thread for `name` found: "22050 Hz, 16 bit" for a wave among the resources.
wave_found() {
  local thread
  thread=$(sed -n "s/^\([0-9a-f]*\):trace:winmm:proc_PlaySound SoundName=L\"$1\".*/\1/p" "$trace" | head -1)
  [ -n "$thread" ] || { echo "not played"; return; }
  grep -q "^$thread:trace:winmm:proc_PlaySound Memory sound" "$trace" || { echo "not among the resources"; return; }
  echo "$(sed -n "s/^$thread:trace:winmm:proc_PlaySound nSamplesPerSec=//p" "$trace" | head -1) Hz, $(sed -n "s/^$thread:trace:winmm:proc_PlaySound wBitsPerSample=\([0-9]*\).*/\1/p" "$trace" | head -1) bit"
}
check_wave() {
  local found
  found=$(wave_found "$1")
  if [ "$found" = "$2" ]; then echo "ok: $1: $found"; else echo "FAIL: $1: $found, expected $2" >&2; failed=1; fi
}
expect 'PlaySoundA ID_start -> 1' "PlaySoundA takes the start sound"
expect 'PlaySoundA ID_Finish -> 1' "PlaySoundA takes the finish sound"
check_wave ID_start "22050 Hz, 16 bit"
check_wave ID_Finish "22050 Hz, 8 bit"
check_wave ID_NONE "not among the resources"
expect 'LoadKeyboardLayoutA 00000409 -> [1-9][0-9]*' "the US English layout loads"
expect 'LoadKeyboardLayoutA 00000419 -> [1-9][0-9]*' "the Russian layout loads"
expect 'menu appended 1 separator 1 last 1025 "О программе" code page 1251' "the system menu ends with a separator and \"О программе\", command 1025"
# Where the system's code page is not 1251 (here 1252, as on an English workstation), the entry
# reads the same.
wine_locale en_US
menu=$(LANG=en_US.UTF-8 LC_ALL=en_US.UTF-8 wine "$probe" menu 2>/dev/null | tr -d '\r')
echo "$menu"
if [ "$menu" = 'menu appended 1 separator 1 last 1025 "О программе" code page 1252' ]; then
  echo "ok: the system menu's entry reads \"О программе\" with code page 1252 too"
else
  echo "FAIL: the system menu's entry with code page 1252: $menu" >&2; failed=1
fi
taskbar=$(sed '/^after a kill$/q' <<<"$out" | grep '^taskbar ' | tr '\n' ';')
if [ "$taskbar" = "taskbar visible, work area 1280x1004;taskbar hidden, work area 1280x1024;taskbar visible, work area 1280x1004;" ]; then
  echo "ok: the taskbar is hidden with the whole screen free, and shown again with its place kept"
else
  echo "FAIL: the taskbar and the work area: $taskbar" >&2; failed=1
fi
taskbar=$(sed '1,/^after a kill$/d' <<<"$out" | grep '^taskbar ' | tr '\n' ';')
if [ "$taskbar" = "taskbar hidden, work area 1280x1024;taskbar hidden, work area 1280x1024;taskbar visible, work area 1280x1004;" ]; then
  echo "ok: after a killed run the next run gives back the taskbar and its place"
else
  echo "FAIL: the taskbar and the work area after a killed run: $taskbar" >&2; failed=1
fi
expect 'cursor 100,200' "the pointer moves to the pixel asked for"
[ $failed -eq 0 ] && echo "PASS: the Windows workstation layer under wine"
exit $failed
