#!/usr/bin/env bash
# Starts the real program on virtual X screens of several sizes with several scale factors
# (QT_SCALE_FACTOR, as a desktop sets it) and checks the factor the window is shown at: the
# system's where the designed 1024 x 768 fits the screen there, else the largest whole factor
# below it that fits; and that the Continue button lies on the screen above the status bar.
#   Scaling.sh <scale probe>
# Exit 77 (skipped) only when Xvfb is not installed.
set -euo pipefail
probe=${1:?usage: Scaling.sh <scale probe>}
command -v Xvfb >/dev/null || { echo "SKIP: Xvfb is missing (apt-get install xvfb)"; exit 77; }
export LC_ALL=C.UTF-8
source "$(dirname "${BASH_SOURCE[0]}")/VirtualDisplay.sh"
cp "$probe" "$(dirname "$probe")/libzorq_sound.so" "$scratch/"

status=0
# screen, system factor, expected factor
while read -r screen system expected; do
  Xvfb -displayfd 3 -screen 0 "${screen}x24" -noreset 3>"$scratch/display" >"$scratch/xvfb.log" 2>&1 &
  xvfb=$!
  for _ in $(seq 100); do [ -s "$scratch/display" ] && break; sleep 0.05; done
  [ -s "$scratch/display" ] || { echo "FAIL: Xvfb did not start"; cat "$scratch/xvfb.log"; exit 1; }
  line=$(DISPLAY=":$(cat "$scratch/display")" QT_SCALE_FACTOR=$system QT_QPA_PLATFORM= timeout 20 "$scratch/zorq_scale_probe" 2>"$scratch/err" || true)
  kill "$xvfb"; wait "$xvfb" 2>/dev/null || true; xvfb=""; : >"$scratch/display"
  read -r _ factor _ size _ place button <<<"$line" || true
  height=${size#*x} top=${place#*,} rows=${button#*x}
  if [ "$factor" != "$expected" ]; then
    echo "FAIL: $screen at $system: shown at factor '${factor:-}', expected $expected ($line)"; cat "$scratch/err"; status=1
  elif [ $((top + rows)) -gt $((height - 22)) ]; then
    echo "FAIL: $screen at $system: the Continue button reaches past the status bar ($line)"; status=1
  else
    echo "ok: $screen at $system: factor $factor, Continue at $place on a ${size} screen"
  fi
done <<'CASES'
1920x1080 1.5 1
1920x1080 2 1
1280x1024 1.25 1.25
3840x2160 2 2
3840x2160 3 2
CASES
exit $status
