#!/usr/bin/env bash
# A whole assessment with the installed program (Assessment.sh), in the folder where the
# operator finds the results, read back by the analyst's program installed apart with the
# analyst's key file (~/.config/zorq-pair/report-key) holding the test build's key:
#   portable  the portable folder copied to a path with Cyrillic letters and spaces: the roster
#             and the result beside the program;
#   system    the system layout: the user's data folder (~/.local/share/zorq-pair);
#   home      the system layout with ZORQ_PAIR_HOME: the folder it names.
#   InstalledAssessment.sh <build folder> portable|system|home
set -euo pipefail
build=${1:?usage: InstalledAssessment.sh <build folder> portable|system|home}
mode=${2:?usage: InstalledAssessment.sh <build folder> portable|system|home}
here=$(dirname "$0")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

prefix="$scratch/Рабочее место оператора/ZORQ Pair"
analyst="$scratch/Аналитик/zorq results"
export HOME="$scratch/домашняя папка"
mkdir -p "$HOME"
unset XDG_DATA_HOME XDG_CONFIG_HOME ZORQ_PAIR_HOME
case "$mode" in
  portable)
    cmake --install "$build" --prefix "$prefix" >/dev/null
    cmake --install "$build" --component analyst --prefix "$analyst" >/dev/null
    program=$prefix/ZORQPairEval
    results=$analyst/zorq-results
    example=$prefix/Input/Persons.txt.example
    work=$prefix
    ;;
  system | home)
    cmake --install "$build" --component system --prefix "$prefix" >/dev/null
    [ ! -e "$prefix/bin/zorq-results" ] || { echo "FAIL: the workstation's layout holds zorq-results"; exit 1; }
    cmake --install "$build" --component analyst-system --prefix "$analyst" >/dev/null
    program=$prefix/bin/ZORQPairEval
    results=$analyst/bin/zorq-results
    example=$prefix/share/doc/zorq-pair/examples/Persons.txt.example
    work=$HOME/.local/share/zorq-pair
    if [ "$mode" = home ]; then
      work="$scratch/Оценка 2026"
      export ZORQ_PAIR_HOME=$work
    fi
    ;;
  *) echo "unknown mode $mode" >&2; exit 2 ;;
esac
found=$(find "$prefix" -name 'zorq-results*')
[ -z "$found" ] || { echo "FAIL: the workstation's layout holds the analyst's program: $found"; exit 1; }
# As the analyst's README says: the key in ~/.config/zorq-pair/report-key, the owner's alone.
mkdir -p "$HOME/.config/zorq-pair"
"$build/tests/zorq_write_key_file" "$HOME/.config/zorq-pair/report-key"
# As the operator's README says: the example roster copied to Input/Persons.txt.
mkdir -p "$work/Input"
cp "$example" "$work/Input/Persons.txt"
stored=$(bash "$here/Assessment.sh" "$work" "$results" "$program") || { status=$?; echo "$stored"; exit $status; }
case "$stored" in
  "$work/Output/ZORQ-"*.txt) ;;
  *) echo "FAIL: the result went to $stored, not into $work/Output"; exit 1 ;;
esac
others=$(find "$scratch" -name 'ZORQ-*.txt' ! -path "$stored")
[ -z "$others" ] || { echo "FAIL: results stored elsewhere too: $others"; exit 1; }
echo "The $mode program stored $stored"
