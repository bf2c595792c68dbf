#!/usr/bin/env bash
# Runs every fuzz target of a build at once, each for at most SECONDS, and fails when one finds
# a fault; the crash report is shown and the input that made it is kept in BUILD/artifacts/.
#   run.sh BUILD SECONDS          `make fuzz`: each target works on its copy of the seeds in
#                                 BUILD/corpus/, which keeps what it finds from run to run
#   run.sh --check BUILD SECONDS  `make test`: every seed, then a short bounded run from the
#                                 seeds alone, so that each run tries the same ground
# The seeds in the tree (tests/fuzz/corpus/) are only ever read.
set -euo pipefail

check=0
if [ "${1:-}" = --check ]; then check=1; shift; fi
build=$(cd "$1" && pwd)
seconds=$2
seeds=$(cd "$(dirname "$0")/corpus" && pwd)

# Inputs up to 40 KB: room for a roster of more than 255 names and a report of 255 (32,385 digits).
options=(-max_len=40000 -timeout=10 -max_total_time="$seconds" -print_final_stats=1)
# A bound on the runs as well as on the time, so that a slow machine does not run longer.
[ $check -eq 1 ] && options+=(-runs=300000)

mkdir -p "$build/artifacts" "$build/logs"
names=()
for exe in "$build"/*_fuzz; do
  name=$(basename "$exe" _fuzz)
  [ -d "$seeds/$name" ] || { echo "$name: no seeds in $seeds/$name" >&2; exit 1; }
  if [ $check -eq 1 ]; then
    work="$build/check/$name"
    rm -rf "$work"
  else
    work="$build/corpus/$name"
  fi
  mkdir -p "$work"
  # The first folder takes what the run finds; the seeds are read from the second.
  "$exe" "${options[@]}" -artifact_prefix="$build/artifacts/$name-" "$work" "$seeds/$name" \
    >"$build/logs/$name.log" 2>&1 &
  names+=("$name:$!")
done
[ ${#names[@]} -gt 0 ] || { echo "no fuzz targets in $build" >&2; exit 1; }

failed=0
for entry in "${names[@]}"; do
  name=${entry%%:*}
  if wait "${entry#*:}"; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$build/logs/$name.log")
    echo "$name: no fault in $runs runs ($(ls "$seeds/$name" | wc -l) seeds, at most $seconds s)"
  else
    failed=1
    echo "$name: FAULT FOUND; the report ($build/logs/$name.log):" >&2
    grep -v -E '^(#[0-9]+|INFO:|Loaded)' "$build/logs/$name.log" | tail -40 >&2
  fi
done
exit $failed
