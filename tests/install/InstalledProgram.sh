#!/usr/bin/env bash
# Installs the program into a fresh folder and starts it there: the installed program must load
# the sound module installed beside it, and not one in the build tree.
#   InstalledProgram.sh <build folder>
set -euo pipefail
build=${1:?usage: InstalledProgram.sh <build folder>}
prefix=$(mktemp -d)
program=""
trap '[ -n "$program" ] && kill "$program" 2>/dev/null; rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
for file in ZORQPairEval libzorq_sound.so; do
  [ -f "$prefix/$file" ] || { echo "FAIL: the install holds no $file"; ls -la "$prefix"; exit 1; }
done
QT_QPA_PLATFORM=offscreen "$prefix/ZORQPairEval" >"$prefix/out" 2>&1 &
program=$!
# The module loads a tenth of a second after the window appears.
for _ in $(seq 100); do
  grep -q libzorq_sound "/proc/$program/maps" 2>/dev/null && break
  sleep 0.05
done
loaded=$(grep -o '/.*libzorq_sound[^ ]*' "/proc/$program/maps" | sort -u || true)
if [ "$loaded" != "$prefix/libzorq_sound.so" ]; then
  echo "FAIL: the installed program loaded '${loaded:-no sound module}', expected $prefix/libzorq_sound.so"
  cat "$prefix/out"
  exit 1
fi
echo "The installed program loaded its own $loaded"
