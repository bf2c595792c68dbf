#!/usr/bin/env bash
# Runs the built program in a virtual X server and saves what the user sees at each step of a
# short assessment: start screen, About box, identification, first pair, a marked pair and the
# closing screen. Needs xvfb, xdotool, x11-xkb-utils and imagemagick.
#   tools/screenshots.sh [build folder] [output folder]
set -euo pipefail
build=${1:-build}
out=${2:-$build/screenshots}
program="$build/program/ZORQPairEval"
[ -x "$program" ] || { echo "No program at $program: run make build first." >&2; exit 1; }
for tool in Xvfb xdotool setxkbmap import; do
  command -v "$tool" >/dev/null || { echo "$tool is missing: apt-get install xvfb xdotool x11-xkb-utils imagemagick" >&2; exit 1; }
done
mkdir -p "$out"
bash "$(dirname "$0")/demo-roster.sh" "$build/program"

display=:$((90 + RANDOM % 9))
Xvfb "$display" -screen 0 1280x1024x24 -noreset >/dev/null 2>&1 &
xvfb=$!
trap 'kill $program_pid $xvfb 2>/dev/null || true' EXIT
export DISPLAY=$display
sleep 1
setxkbmap -layout us,ru
"$program" >/dev/null 2>&1 &
program_pid=$!
sleep 2
shot() { sleep 0.6; import -window root "$out/$1.png"; echo "$out/$1.png"; }

shot 1-start
xdotool mousemove 600 500 click 3; sleep 0.4
shot 2-system-menu
xdotool key Down Down Return
shot 3-about
xdotool key Return
shot 4-identification
xdotool type --delay 40 "E-17"; xdotool key Return
xdotool type --delay 40 "Иванов И.И."
shot 5-identification-filled
xdotool key Return
shot 6-first-pair
xdotool mousemove 220 583 click 1
shot 7-left-marked
xdotool key Return
# The remaining 27 pairs of the demo roster: mark the right person and go on.
for _ in $(seq 27); do xdotool mousemove 803 583 click 1 key Return; sleep 0.05; done
shot 8-closing
