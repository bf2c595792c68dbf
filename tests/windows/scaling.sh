#!/usr/bin/env bash
# Runs the Windows program under wine with the display scaling set (LogPixels) on a screen of a
# given size and goes through an assessment of three names with the mouse alone: a check box of
# each pair, left and right in turn, then the Continue button, clicked where the layout puts them at
# the factor the program is expected to use. Checks that those places are on the screen, that
# the clicks work (the closing screen comes and a result is stored), and saves screenshots.
#   tests/windows/scaling.sh PROGRAM.exe LOGPIXELS WIDTHxHEIGHT EXPECTED_FACTOR SHOT_FOLDER
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
exe=$(realpath "$1") dpi=$2 screen=$3 factor=$4 shots=$5
mkdir -p "$shots"
shots=$(realpath "$shots")
rm -f "$shots"/*.png
source "$root/scripts/wine-desktop.sh"
work=$(mktemp -d)
trap 'wine_desktop_stop; rm -rf "$work"' EXIT
ZORQ_WINE_SCREEN=$screen ZORQ_WINE_LOGPIXELS=$dpi wine_desktop_start "$work"
source "$here/driving.sh"
shot() { sleep 0.5; import -window root "$shots/$1.png"; }

folder="$WINEPREFIX/drive_c/ZORQ Pair"
mkdir -p "$folder/Input"
cp "$exe" "$folder/ZORQPairEval.exe"
printf '%s\r\n' "Кто из сотрудников эффективнее?" "Андреева Мария" "Белов Игорь" "Васильева Ольга" |
  iconv -f UTF-8 -t WINDOWS-1251 >"$folder/Input/Persons.txt"
title="ZORQ.Pair - Парные сравнения"
wait_for 20 bash -c "[ \"\$(wine '$work/wininfo.exe' taskbar 2>/dev/null | tr -d '\r')\" = visible ]" ||
  fail "the taskbar did not appear"
(cd "$work" && wine "$folder/ZORQPairEval.exe" >"$work/program.log" 2>&1) &
program=$!
wait_for 20 wininfo window "$title" || fail "the main window did not appear"
sleep 1
info=$(wininfo window "$title")
echo "LogPixels $dpi on $screen, main window: $info"
read -r client_x client_y < <(sed -n 's/.* client \([-0-9]*\),\([-0-9]*\) .*/\1 \2/p' <<<"$info")
width=${screen%x*} height=${screen#*x}

# A designed client point at the expected factor, in screen pixels; it must be on the screen,
# clear of the status bar (the bottom 22 designed pixels of the window).
place() {
  local x y
  x=$(awk -v c="$client_x" -v d="$1" -v f="$factor" 'BEGIN { printf "%d", c + d * f }')
  y=$(awk -v c="$client_y" -v d="$2" -v f="$factor" 'BEGIN { printf "%d", c + d * f }')
  local bottom
  bottom=$(awk -v h="$height" -v f="$factor" 'BEGIN { printf "%d", h - 22 * f }')
  [ "$x" -ge 0 ] && [ "$x" -lt "$width" ] && [ "$y" -ge 0 ] && [ "$y" -lt "$bottom" ] ||
    fail "$3 at $x,$y is not on the $screen screen above the status bar"
  echo "$x $y"
}
read -r box_x box_y < <(place 220 583 "the left check box")
read -r continue_x continue_y < <(place 511 682 "the Continue button")
read -r right_x right_y < <(place 803 583 "the right check box")
echo "left check box at $box_x,$box_y, right at $right_x,$right_y, Continue at $continue_x,$continue_y"

xdotool key alt+space
sleep 0.5
xdotool key Up Return
wait_for 10 wininfo window About || fail "the system menu's last entry did not open the About box"
shot about
xdotool key Return
sleep 0.5
wininfo type "E-17"
xdotool key Return
wininfo type "Иванов И.И."
xdotool key Return
sleep 0.5
shot first-pair
for pair in 1 2 3; do
  if [ $((pair % 2)) -eq 1 ]; then xdotool mousemove "$box_x" "$box_y" click 1; else xdotool mousemove "$right_x" "$right_y" click 1; fi
  [ $pair -eq 1 ] && shot first-pair-marked
  xdotool mousemove "$continue_x" "$continue_y" click 1
  sleep 0.5
done
shot closing
result_exists() { compgen -G "$folder/Output/ZORQ-*.txt" >/dev/null; }
wait_for 10 result_exists || fail "the clicks did not go through the three pairs: no result was stored"
xdotool key alt+F4
wait_for 15 bash -c "! kill -0 $program" || fail "the program did not end after Alt+F4"
echo "PASS: at LogPixels $dpi on $screen the check boxes and Continue are on the screen at factor $factor and work; screenshots in $shots"
