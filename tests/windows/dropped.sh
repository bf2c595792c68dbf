#!/usr/bin/env bash
# A folder dropped on zorq-results.exe under wine, as Explorer passes it (the folder alone): the
# report written into the folder and handed to the program .html files open with (a stand-in
# that records its command line), no window where nothing went wrong; then, with no key file, the
# message that asks for it and the file dialog, on a virtual screen, pictured.
#   tests/windows/dropped.sh STORE_RESULTS.exe ZORQ-RESULTS.exe BROWSER_STAND_IN.exe WORK_FOLDER
set -Eeuo pipefail
trap 'echo "dropped.sh: line $LINENO failed: $BASH_COMMAND"' ERR
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
store=$(realpath "$1") program=$(realpath "$2") standIn=$(realpath "$3") work=$(realpath -m "$4")
rm -rf "$work"
mkdir -p "$work/results"
bash "$here/wine-run.sh" "$store" "$work/results" 3 "$work/key" >/dev/null

# A prefix of the test's own, copied from the console tests' one: the association of .html, set
# in it machine-wide as wine reads it, touches nobody else's.
source "$here/wine-console.sh"
wine_console_prefix
cp -a "$WINEPREFIX" "$work/prefix"
export WINEPREFIX="$work/prefix" WINEDEBUG=-all
cp "$standIn" "$work/prefix/drive_c/stand-in.exe"
server() { wineserver -p30 </dev/null >/dev/null 2>&1 || true; }
trap 'wineserver -k >/dev/null 2>&1 || true' EXIT
server
DISPLAY= wine reg add 'HKLM\Software\Classes\.html' /ve /d zorq.stand-in /f >/dev/null 2>&1
DISPLAY= wine reg add 'HKLM\Software\Classes\zorq.stand-in\shell\open\command' /ve \
  /d '"C:\stand-in.exe" "%1"' /f >/dev/null 2>&1
appdata=$(ls -d "$WINEPREFIX"/drive_c/users/*/AppData/Roaming | head -1)
mkdir -p "$appdata/zorq-pair"
cp "$work/key" "$appdata/zorq-pair/report-key"
folder=$(DISPLAY= wine winepath -w "$work/results" 2>/dev/null | tr -d '\r')

status=0
DISPLAY= wine "$program" "$folder" >"$work/out.txt" 2>"$work/err.txt" </dev/null || status=$?
[ $status -eq 0 ] || { echo "zorq-results.exe FOLDER: status $status"; cat "$work/err.txt"; exit 1; }
pages=("$work"/results/ZORQ-отчёт-*.html)
[ ${#pages[@]} -eq 1 ] && [ -s "${pages[0]}" ] || { echo "no report in the folder: $(ls "$work/results")"; exit 1; }
for wait in $(seq 50); do [ -s "$work/prefix/drive_c/opened.txt" ] && break; sleep 0.2; done
opened=$(iconv -f UTF-16LE -t UTF-8 "$work/prefix/drive_c/opened.txt")
name=$(basename "${pages[0]}")
case "$opened" in
  *"$name"*) echo "the report $name was written and handed to the browser: $opened" ;;
  *) echo "the browser got \"$opened\", not the report $name"; exit 1 ;;
esac

# No key file: the program says why and asks for it with a file dialog.
rm "$appdata/zorq-pair/report-key"
Xvfb :87 -screen 0 1280x800x24 -noreset >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true; wineserver -k >/dev/null 2>&1 || true' EXIT
sleep 1
DISPLAY=:87 wine "$program" "$folder" >/dev/null 2>&1 </dev/null &
asking=$!
found=
for wait in $(seq 60); do
  if DISPLAY=:87 xdotool search --name "ZORQ.Pair: отчёт по результатам" >/dev/null 2>&1; then found=1; break; fi
  sleep 0.5
done
sleep 1
DISPLAY=:87 import -window root "$work/no-key.png"
[ -n "$found" ] || { echo "no window asks for the key file"; exit 1; }
# The message read, the file dialog follows.
message=$(DISPLAY=:87 xdotool search --name "ZORQ.Pair: отчёт по результатам" | head -1)
DISPLAY=:87 xdotool windowfocus --sync "$message" key Return
found=
for wait in $(seq 60); do
  if DISPLAY=:87 xdotool search --name "Файл ключа аналитика" >/dev/null 2>&1; then found=1; break; fi
  sleep 0.5
done
sleep 1
DISPLAY=:87 import -window root "$work/key-dialog.png"
kill $asking 2>/dev/null || true
[ -n "$found" ] || { echo "no file dialog for the key file"; exit 1; }
echo "the key file was asked for: $work/no-key.png, $work/key-dialog.png"
