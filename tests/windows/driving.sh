# What the tests that drive the Windows program on a wine desktop share. Source it after
# wine_desktop_start, with `here` (this folder), `work` (a scratch folder) and `shots` (where the
# screenshots go) set: it builds the window probe and defines
#   wininfo ARGS...              the probe's answer (tests/windows/wininfo.c)
#   fail MESSAGE                 says what failed, keeps a screenshot and stops the test
#   wait_for SECONDS COMMAND...  waits up to SECONDS for COMMAND to succeed
x86_64-w64-mingw32-gcc-posix -O2 -Wall -municode -o "$work/wininfo.exe" "$here/wininfo.c"
wininfo() { wine "$work/wininfo.exe" "$@" 2>/dev/null | tr -d '\r'; }
fail() { echo "FAIL: $*" >&2; import -window root "$shots/failure.png" || true; exit 1; }
wait_for() {
  local seconds=$1; shift
  local end=$((SECONDS + seconds))
  until "$@" >/dev/null 2>&1; do
    [ $SECONDS -lt $end ] || return 1
    sleep 0.2
  done
}
