# A virtual X server for the scripts that drive the real program under X. Sourcing this file
# makes a scratch folder, $scratch, removed on exit together with the X server and the program
# (the process $program, once the script has started it). Then
#   virtual_display_start
# starts Xvfb, exports its DISPLAY and unsets QT_QPA_PLATFORM so that Qt shows on it; when the
# server does not start, it says so with the server's log and exits 1.
scratch=$(mktemp -d)
xvfb=""
program=""
# A process that has already ended must not stop the clean-up under `set -e`.
virtual_display_cleanup() {
  [ -z "$program" ] || kill "$program" 2>/dev/null || true
  [ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null || true
  rm -rf "$scratch"
}
trap virtual_display_cleanup EXIT

virtual_display_start() {
  # -noreset: the server keeps its keyboard set-up when a client disconnects.
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -noreset 3>"$scratch/display" >"$scratch/xvfb.log" 2>&1 &
  xvfb=$!
  local _
  for _ in $(seq 100); do [ -s "$scratch/display" ] && break; sleep 0.05; done
  [ -s "$scratch/display" ] || { echo "FAIL: Xvfb did not start"; cat "$scratch/xvfb.log"; exit 1; }
  export DISPLAY=":$(cat "$scratch/display")"
  unset QT_QPA_PLATFORM
}
