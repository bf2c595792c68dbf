#!/usr/bin/env bash
# zorq-results.exe under wine with a Russian locale (ANSI code page 1251, the console's 866) on
# Cyrillic paths given as Windows paths: `read` of a file with a Cyrillic name and `summary` of
# the folder C:\Анализ\Результаты, writing --csv-excel and --xlsx to Cyrillic names beside it.
# Each output is compared with the Linux build's over the same files (the folder's name aside),
# once written to files and once to a console, where the Russian text must read as it is.
#   tests/windows/cyrillic.sh STORE_RESULTS.exe ZORQ-RESULTS.exe LINUX-ZORQ-RESULTS WORK_FOLDER
set -Eeuo pipefail
trap 'echo "cyrillic.sh: line $LINENO failed: $BASH_COMMAND"' ERR
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
store=$(realpath "$1") windows=$(realpath "$2") linux=$(realpath -m "$3") work=$(realpath -m "$4")
if [ ! -x "$linux" ]; then
  echo "No Linux zorq-results at $linux to compare with: build it first (make build), or set ZORQ_HOST_RESULTS."
  exit 77
fi
rm -rf "$work"
mkdir -p "$work/results" "$work/linux"
bash "$here/wine-run.sh" "$store" "$work/results" 3 "$work/key"
chmod 600 "$work/key"

source "$here/wine-console.sh"
wine_console_prefix
wine_russian_locale
export WINEDEBUG=-all DISPLAY=
# The folder on wine's drive C:, and the same files seen from Linux.
analysis="$WINEPREFIX/drive_c/Анализ"
rm -rf "$analysis"
mkdir -p "$analysis/Результаты"
cp "$work"/results/ZORQ-*.txt "$analysis/Результаты/"
cp "$work/key" "$analysis/ключ.txt"
first=$(cd "$work/results" && ls ZORQ-*.txt | head -1)
cp "$work/results/$first" "$analysis/Результаты/Результат Иванова.txt"
folder='C:\Анализ\Результаты'

problems=()
check() { "$@" || problems+=("$(printf '%s ' "$@")"); }
# The Windows program's output with the Windows folder's name as the Linux build's folder has it.
as_linux() { sed "s|C:\\\\Анализ\\\\Результаты\\\\|$work/results/|g; s|\\\\|/|g"; }
run() {  # OUT ERR ARGS...: the exit status in $status
  local out=$1 err=$2
  shift 2
  wineserver -p30 </dev/null >/dev/null 2>&1 || true
  status=0
  wine "$windows" "$@" >"$out" 2>"$err" </dev/null || status=$?
}

# read: a Cyrillic file name, the report exactly as the Linux build prints it.
"$linux" read --key-file "$work/key" "$analysis/Результаты/Результат Иванова.txt" >"$work/linux/read.txt"
run "$work/read.txt" "$work/read.err" read --key-file 'C:\Анализ\ключ.txt' "$folder\\Результат Иванова.txt"
check [ $status -eq 0 ]
check cmp "$work/linux/read.txt" "$work/read.txt"
check grep -q "Эксперт" "$work/read.txt"

# summary of the folder, with a CSV for a spreadsheet and a workbook at Cyrillic names.
(cd "$work" && "$linux" summary --key-file key results --csv-excel linux/Итоги.csv --xlsx linux/Итоги.xlsx \
   >linux/summary.txt)
run "$work/summary.txt" "$work/summary.err" summary --key-file 'C:\Анализ\ключ.txt' "$folder" \
  --csv-excel 'C:\Анализ\Итоги.csv' --xlsx 'C:\Анализ\Итоги.xlsx'
check [ $status -eq 0 ]
check grep -qF "Файл: $folder\\$first" "$work/summary.txt"
check [ "$(tail -n1 "$work/summary.txt")" = "Прочитано файлов: 3 / 3" ]
sed "s|^Файл: results/|Файл: $work/results/|" "$work/linux/summary.txt" >"$work/linux/summary-paths.txt"
as_linux <"$work/summary.txt" >"$work/summary-paths.txt"
check cmp "$work/linux/summary-paths.txt" "$work/summary-paths.txt"
# The spreadsheet's CSV: the same cells but for the folder's name, its numbers to 1e-8: the joint
# scale's fit stops once no step moves a strength by 1e-10, and the two builds' system libraries
# can take it there a step apart.
same_but_numbers() { python3 "$(dirname "${BASH_SOURCE[0]}")/same-but-numbers.py" 1e-8 "$@"; }
if [ -f "$analysis/Итоги.csv" ]; then
  sed "s|;results/|;$work/results/|" "$work/linux/Итоги.csv" >"$work/linux/csv-paths.csv"
  as_linux <"$analysis/Итоги.csv" >"$work/csv-paths.csv"
  check same_but_numbers "$work/linux/csv-paths.csv" "$work/csv-paths.csv"
else
  problems+=("no C:\Анализ\Итоги.csv")
fi
# The workbook: the same sheets and strings, the numbers to 1e-8.
if [ -f "$analysis/Итоги.xlsx" ]; then
  sheets() { unzip -Z1 "$1" | grep -E '^xl/(worksheets/.*|sharedStrings|workbook)\.xml$' | sort; }
  parts=$(sheets "$work/linux/Итоги.xlsx")
  check [ "$(sheets "$analysis/Итоги.xlsx")" = "$parts" ]
  for part in $parts; do
    unzip -p "$work/linux/Итоги.xlsx" "$part" | sed "s|>results/|>$work/results/|g" >"$work/linux/part.xml"
    unzip -p "$analysis/Итоги.xlsx" "$part" | as_linux >"$work/part.xml"
    check same_but_numbers "$work/linux/part.xml" "$work/part.xml"
  done
else
  problems+=("no C:\Анализ\Итоги.xlsx")
fi

# To a console: wine's console on a terminal shows what the program wrote to it, through the
# console's code page unless it came as UTF-16. The typescript holds the terminal's UTF-8.
console() {  # OUT ARGS...
  local out=$1
  shift
  local command
  command="stty cols 1000; wine $(printf '%q ' "$windows" "$@")"
  wineserver -p30 </dev/null >/dev/null 2>&1 || true
  # The program's exit status is checked on the runs to files.
  { SHELL=/bin/bash script -qec "$command" /dev/null </dev/null || true; } |
    sed -E 's/\x1b\[[0-9;?]*[A-Za-z]//g' | tr -d '\r' >"$out"
}
console "$work/read-console.txt" read --key-file 'C:\Анализ\ключ.txt' "$folder\\Результат Иванова.txt"
check cmp "$work/read.txt" "$work/read-console.txt"
console "$work/summary-console.txt" summary --key-file 'C:\Анализ\ключ.txt' "$folder"
check cmp "$work/summary.txt" "$work/summary-console.txt"

if [ ${#problems[@]} -gt 0 ]; then
  printf 'failed: %s\n' "${problems[@]}"
  for f in read.err summary.err; do [ -s "$work/$f" ] && { echo "$f:"; cat "$work/$f"; }; done
  exit 1
fi
echo "read and summary on $folder: the Linux build's output, to files and to a console"
