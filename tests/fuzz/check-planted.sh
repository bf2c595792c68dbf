#!/usr/bin/env bash
# Shows that the fuzz targets find real faults: each patch in planted/ plants one fault in a copy
# of the sources (its first lines say which), the target its name begins with is built from the
# copy and run from the seeds for at most SECONDS, and the time until it reports the fault is
# printed. Fails when a fault is not found in time. Nothing in the tree is changed.
#   check-planted.sh BUILD SECONDS
set -euo pipefail

build=$(mkdir -p "$1" && cd "$1" && pwd)/planted
seconds=$2
root=$(cd "$(dirname "$0")/../.." && pwd)

failed=0
for patch in "$root"/tests/fuzz/planted/*.patch; do
  name=$(basename "$patch" .patch)
  target=${name%%-*}
  copy="$build/$name"
  rm -rf "$copy"
  mkdir -p "$copy/src" "$copy/corpus"
  (cd "$root" && cp -r --parents assessment cipher platform analysis tests/fuzz "$copy/src")
  patch -s -d "$copy/src" -p1 <"$patch"
  cmake -S "$copy/src/tests/fuzz" -B "$copy/build" -DCMAKE_CXX_COMPILER=clang++ >"$copy/build.log"
  cmake --build "$copy/build" -j "$(nproc)" --target "${target}_fuzz" >>"$copy/build.log"

  start=$(date +%s%N)
  if "$copy/build/${target}_fuzz" -max_len=40000 -timeout=10 -max_total_time="$seconds" -print_final_stats=1 \
      -artifact_prefix="$copy/" "$copy/corpus" "$root/tests/fuzz/corpus/$target" >"$copy/fuzz.log" 2>&1; then
    echo "$name: NOT FOUND in $seconds s" >&2
    failed=1
    continue
  fi
  elapsed=$(( ($(date +%s%N) - start) / 1000000 ))
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$copy/fuzz.log")
  what=$(grep -m1 -E "^${target}_fuzz: |^SUMMARY: " "$copy/fuzz.log" || echo "a crash")
  printf '%s: found after %d.%03d s, %s runs: %s\n' "$name" $((elapsed / 1000)) $((elapsed % 1000)) \
    "${runs:-?}" "$what"
done
exit $failed
