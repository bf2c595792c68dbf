#!/usr/bin/env bash
# Runs the Windows program under wine on a virtual desktop with a taskbar and goes through a
# whole assessment of four Cyrillic names, as an operator would: the system menu's last entry
# opens the About box, the expert types a code and a name, marks each of the six pairs and
# sees the closing screen. Checks that the taskbar is hidden while the program runs and back
# after it closes, that the window is maximised over the whole screen with a border that does
# not resize, that the roster loads, and that one enciphered result is stored in
# the program's Output folder; with a reader (ZORQ_E2E_READER, a Windows program that
# deciphers a stored result with the build's key) also that it deciphers into the report of
# this assessment, its date and times in the short date and long time formats of the Windows
# locale. Saves a screenshot of each step.
#   [ZORQ_E2E_FOLDER=folder under C:] [ZORQ_E2E_READER=reader .exe] \
#     tests/windows/e2e.sh [program .exe] [screenshot folder]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
exe=${1:-$root/build-windows/program/ZORQPairEval.exe}
shots=${2:-$root/build-windows/e2e}
[ -f "$exe" ] || { echo "No program at $exe: run make windows first." >&2; exit 1; }
mkdir -p "$shots"
exe=$(realpath "$exe") shots=$(realpath "$shots")
reader=${ZORQ_E2E_READER:+$(realpath "$ZORQ_E2E_READER")}
rm -f "$shots"/*.png

source "$root/scripts/wine-desktop.sh"
work=$(mktemp -d)
cleanup() { wine_desktop_stop; rm -rf "$work"; }
trap cleanup EXIT
wine_desktop_start "$work"

source "$here/driving.sh"
step=0
shot() { step=$((step + 1)); sleep 0.5; import -window root "$shots/$step-$1.png"; }

# The program folder, under C:\ (ZORQ_E2E_FOLDER, e.g. "Оценка/ZORQ Pair" for a Cyrillic one).
folder="$WINEPREFIX/drive_c/${ZORQ_E2E_FOLDER:-ZORQ Pair}"
rm -rf "$folder"
mkdir -p "$folder/Input"
cp "$exe" "$folder/ZORQPairEval.exe"
printf '%s\r\n' "Кто из сотрудников эффективнее?" "Андреева Мария" "Белов Игорь" "Васильева Ольга" "Григорьев Павел" |
  iconv -f UTF-8 -t WINDOWS-1251 >"$folder/Input/Persons.txt"

title="ZORQ.Pair - Парные сравнения"
taskbar_is() { [ "$(wininfo taskbar)" = "$1" ]; }
wait_for 20 taskbar_is visible || fail "the taskbar is not visible before the program starts"

(cd "$work" && wine "$folder/ZORQPairEval.exe" >"$shots/program.log" 2>&1) &
program=$!
wait_for 20 wininfo window "$title" || fail "the main window did not appear"
sleep 1
info=$(wininfo window "$title")
echo "main window: $info"
case "$info" in *"maximised 1 sizable 0 caption 1"*) ;; *) fail "the main window is not maximised with a fixed border: $info" ;; esac
# Over the whole screen, the hidden taskbar's place too.
read -r win_y win_h < <(sed -n 's/^rect [-0-9]*,\([-0-9]*\) [0-9]*x\([0-9]*\) .*/\1 \2/p' <<<"$info")
[ $((win_y + win_h)) -ge 1024 ] || fail "the main window leaves the hidden taskbar's place free: $info"
[ "$(wininfo taskbar)" = hidden ] || fail "the taskbar is visible while the program runs"
read -r client_x client_y < <(sed -n 's/.* client \([-0-9]*\),\([-0-9]*\) .*/\1 \2/p' <<<"$info")
shot start

# The system menu: its last entry is the program's own, "О программе", and opens the About box.
xdotool key alt+space
shot system-menu
xdotool key Up Return
wait_for 10 wininfo window About || fail "the system menu's last entry did not open the About box"
shot about
xdotool key Return
sleep 0.5
shot identification
# The error box is captioned with the application's title.
! wininfo window "ZORQ-KAV v.1.01" >/dev/null || fail "the roster did not load: the program shows an error box"
wininfo type "E-17"
xdotool key Return
wininfo type "Иванов И.И."
shot identification-filled
date_before=$(wininfo date) time_before=$(wininfo time)
xdotool key Return
sleep 0.5
shot first-pair

# The check boxes under the two names, in the window's designed places.
left_x=$((client_x + 220)) right_x=$((client_x + 803)) box_y=$((client_y + 583))
for pair in 1 2 3 4 5 6; do
  if [ $((pair % 2)) -eq 1 ]; then xdotool mousemove $left_x $box_y click 1; else xdotool mousemove $right_x $box_y click 1; fi
  [ $pair -eq 1 ] && shot first-pair-marked
  xdotool key Return
  sleep 0.3
done
shot closing
date_after=$(wininfo date) time_after=$(wininfo time)

result_exists() { compgen -G "$folder/Output/ZORQ-*.txt" >/dev/null; }
wait_for 10 result_exists || fail "no result was stored in Output"
results=("$folder"/Output/ZORQ-*.txt)
[ ${#results[@]} -eq 1 ] || fail "expected one stored result, found ${#results[@]}"
name=$(basename "${results[0]}")
[[ $name =~ ^ZORQ-[0-9]{8}-[0-9]{6}\.txt$ ]] || fail "the result's name $name is not ZORQ-YYYYMMDD-HHMMSS.txt"
[ -s "${results[0]}" ] || fail "the stored result is empty"
letters=$(LC_ALL=C tr -d '\r\n' <"${results[0]}")
[ -n "$letters" ] || fail "the stored result holds no letters"
[ -z "$(LC_ALL=C tr -d 'a-p' <<<"$letters")" ] || fail "the stored result holds characters other than the letters a to p"
echo "stored: Output\\$name (${#letters} letters)"

# The seconds of the day of a time of day written as H, M and S in some format.
seconds_of() { local f; read -ra f < <(grep -o '[0-9]\+' <<<"$1" | tr '\n' ' '); echo $((10#${f[0]} * 3600 + 10#${f[1]} * 60 + 10#${f[2]})); }
# The time of day `seconds` in the long time format.
time_of() { wininfo time $(($1 / 3600)) $(($1 / 60 % 60)) $(($1 % 60)); }
if [ -n "$reader" ]; then
  (cd "$folder/Output" && wine "$reader" "$name" "$(winepath -w "$work/report.bin")") >/dev/null 2>&1 ||
    fail "the stored result does not decipher"
  report=$(iconv -f WINDOWS-1251 -t UTF-8 "$work/report.bin")
  mapfile -t lines < <(tr -d '\r' <<<"$report")
  start=${lines[4]} finish=${lines[6]} elapsed=${lines[8]}
  # Each time is whole and in the locale's long time format, within the assessment's run.
  for t in "$start" "$finish"; do
    [ "$(time_of "$(seconds_of "$t")")" = "$t" ] || fail "the time $t is not in the long time format ($(wininfo time))"
  done
  s_before=$(seconds_of "$time_before") s_after=$(seconds_of "$time_after")
  s_start=$(seconds_of "$start") s_finish=$(seconds_of "$finish")
  if [ "$date_before" = "$date_after" ]; then
    [ "$s_before" -le "$s_start" ] && [ "$s_start" -le "$s_finish" ] && [ "$s_finish" -le "$s_after" ] ||
      fail "start $start and finish $finish are not within $time_before to $time_after"
  fi
  # The elapsed time is measured apart from the two times of day, so it may differ by a second.
  d=$((s_finish - s_start))
  [ "$elapsed" = "$(time_of $d)" ] || [ "$elapsed" = "$(time_of $((d + 1)))" ] || { [ $d -gt 0 ] && [ "$elapsed" = "$(time_of $((d - 1)))" ]; } ||
    fail "the elapsed time $elapsed is not $(time_of $d) in the long time format"
  [ "${lines[0]}" = "$date_before" ] || [ "${lines[0]}" = "$date_after" ] ||
    fail "the report's date ${lines[0]} is not today's in the short date format ($date_before)"
  printf '%s\r\n' "${lines[0]}" "E-17" "Иванов И.И." "Время начала теста" "$start" "Время окончания парных сравнений" \
    "$finish" "Время выполнения парных сравнений" "$elapsed" 4 6 "Андреева Мария" "Белов Игорь" "Васильева Ольга" \
    "Григорьев Павел" | iconv -f UTF-8 -t WINDOWS-1251 >"$work/expected.bin"
  printf '101010' >>"$work/expected.bin"
  cmp -s "$work/expected.bin" "$work/report.bin" ||
    fail "the deciphered report is not this assessment's:
$(diff <(iconv -f WINDOWS-1251 -t UTF-8 "$work/expected.bin" | cat -A) <(cat -A <<<"$report"))"
  echo "deciphered: the report of this assessment, dated ${lines[0]}, $start to $finish ($elapsed)"
fi

xdotool key alt+F4
wait_for 15 bash -c "! kill -0 $program" || fail "the program did not end after Alt+F4"
[ "$(wininfo taskbar)" = visible ] || fail "the taskbar is not visible again after the program closed"
echo "PASS: a whole assessment under wine; screenshots in $shots"
