#!/usr/bin/env bash
# zorq-results.exe summary under wine over 100 stored results, against the Linux build's
# zorq-results over the same files: the whole output, the joint analysis included, byte for byte,
# five times over (a thread's clean-up once crashed it now and then after the experts were
# written). A run fails on a crash whatever wine's exit status says: the output must end with
# the count of files read, and wine must report no fault.
#   tests/windows/summary.sh STORE_RESULTS.exe ZORQ-RESULTS.exe LINUX-ZORQ-RESULTS WORK_FOLDER
set -Eeuo pipefail
trap 'echo "summary.sh: line $LINENO failed: $BASH_COMMAND"' ERR
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
store=$(realpath "$1") windows=$(realpath "$2") linux=$(realpath -m "$3") work=$(realpath -m "$4")
runs=5 count=100
if [ ! -x "$linux" ]; then
  echo "No Linux zorq-results at $linux to compare with: build it first (make build), or set ZORQ_HOST_RESULTS."
  exit 77
fi
rm -rf "$work"
mkdir -p "$work/results"
bash "$here/wine-run.sh" "$store" "$work/results" "$count" "$work/key"
chmod 600 "$work/key"
cd "$work/results"
files=(ZORQ-*.txt)
[ ${#files[@]} -eq $count ] || { echo "the generator stored ${#files[@]} results, not $count"; exit 1; }
"$linux" summary --key-file ../key "${files[@]}" >../expected.txt
last="Прочитано файлов: $count / $count"
[ "$(tail -n1 ../expected.txt)" = "$last" ] || { echo "the Linux build's summary does not end with \"$last\""; exit 1; }

source "$here/wine-console.sh"
wine_console_prefix
wine_russian_locale
# wine's own errors are wanted here: a fault in the program is reported as "Unhandled page fault"
# and through the "seh" channel.
export WINEDEBUG=err+all,fixme-all DISPLAY=
failed=0
for run in $(seq $runs); do
  wineserver -p30 </dev/null >/dev/null 2>&1 || true
  status=0
  wine "$windows" summary --key-file ../key "${files[@]}" >../out.txt 2>../err.txt </dev/null || status=$?
  problems=()
  [ $status -eq 0 ] || problems+=("exit status $status")
  grep -Eq "Unhandled (page fault|exception)|err:seh" ../err.txt && problems+=("wine reports a fault: $(grep -Em1 "Unhandled|err:seh" ../err.txt)")
  [ "$(tail -n1 ../out.txt)" = "$last" ] || problems+=("the output does not end with \"$last\" (last line: \"$(tail -n1 ../out.txt)\")")
  cmp -s ../expected.txt ../out.txt || problems+=("the output differs from the Linux build's: $(cmp ../expected.txt ../out.txt 2>&1 | head -1 || true)")
  if [ ${#problems[@]} -gt 0 ]; then
    failed=1
    for problem in "${problems[@]}"; do echo "run $run: $problem"; done
  else
    echo "run $run: $(wc -c <../out.txt) bytes, the same as the Linux build's"
  fi
done
exit $failed
