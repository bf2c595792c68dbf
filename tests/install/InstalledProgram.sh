#!/usr/bin/env bash
# Installs the program into a fresh folder in one of the two layouts and starts it there: the
# installed program must load its own sound module (beside it in the portable folder, in
# lib/<multiarch>/zorq-pair/ in the system layout), and not one in the build tree; the system
# layout's program makes its Input/ and Output/ in the user's data folder at the first start,
# and the portable one, even with its Input/ taken away, makes nothing outside its folder.
#   InstalledProgram.sh <build folder> portable|system
set -euo pipefail
build=${1:?usage: InstalledProgram.sh <build folder> portable|system}
layout=${2:?usage: InstalledProgram.sh <build folder> portable|system}
prefix=$(mktemp -d)
program=""
trap '[ -n "$program" ] && kill "$program" 2>/dev/null; rm -rf "$prefix"' EXIT
case "$layout" in
  portable)
    cmake --install "$build" --prefix "$prefix" >/dev/null
    executable=$prefix/ZORQPairEval
    module=$prefix/libzorq_sound.so
    rm -r "$prefix/Input"
    ;;
  system)
    cmake --install "$build" --component system --prefix "$prefix" >/dev/null
    executable=$prefix/bin/ZORQPairEval
    module=$(find "$prefix/lib" -name libzorq_sound.so)
    ;;
  *) echo "unknown layout $layout" >&2; exit 2 ;;
esac
for file in "$executable" "$module"; do
  [ -f "$file" ] || { echo "FAIL: the $layout install holds no $file"; find "$prefix"; exit 1; }
done
# The user's folders of the system layout's program stay inside the test's own folder.
HOME=$prefix/home XDG_DATA_HOME="" QT_QPA_PLATFORM=offscreen "$executable" >"$prefix/out" 2>&1 &
program=$!
# The module loads a tenth of a second after the window appears.
for _ in $(seq 100); do
  grep -q libzorq_sound "/proc/$program/maps" 2>/dev/null && break
  sleep 0.05
done
loaded=$(grep -o '/.*libzorq_sound[^ ]*' "/proc/$program/maps" | sort -u || true)
if [ "$loaded" != "$module" ]; then
  echo "FAIL: the installed program loaded '${loaded:-no sound module}', expected $module"
  cat "$prefix/out"
  exit 1
fi
work=$prefix/home/.local/share/zorq-pair
case "$layout" in
  system)
    for folder in Input Output; do
      [ -d "$work/$folder" ] || { echo "FAIL: the system layout's program made no $work/$folder"; exit 1; }
    done
    ;;
  portable)
    made=$(find "$work" "$prefix/Input" "$prefix/Output" 2>/dev/null || true)
    [ -z "$made" ] || { echo "FAIL: the portable program made folders: $made"; exit 1; }
    ;;
esac
echo "The $layout program loaded its own $loaded"
