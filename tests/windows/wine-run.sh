#!/usr/bin/env bash
# Runs a Windows console program under wine, for CTest: a prefix of its own under the cache
# (made once, about 6 s), no display, wine's own messages off, the program's exit status kept,
# and its output (standard error too) with Unix line ends, as CTest reads the list of tests.
#   tests/windows/wine-run.sh PROGRAM.exe [ARGS...]
# With ZORQ_WINE_RUSSIAN=1 the program runs on a Russian system (its language and code pages).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/wine-console.sh"
wine_console_prefix
[ "${ZORQ_WINE_RUSSIAN:-}" = 1 ] && wine_russian_locale
export WINEDEBUG=-all DISPLAY=
# One wine server for the whole run, kept 30 s after its last program: the one wine starts by
# itself ends 3 s after, and a program that starts just as it ends can fail. The server keeps
# the descriptors of its programs' standard handles while it runs, so the program writes to a
# file, not to CTest's pipe, which would stay open until the server ends.
output=$(mktemp)
trap 'rm -f "$output"' EXIT
run() {
  wineserver -p30 </dev/null >/dev/null 2>&1 || true
  status=0
  wine "$@" >"$output" 2>&1 </dev/null || status=$?
}
run "$@"
# Once in a few hundred parallel starts wine fails at once and says nothing, so the program never
# ran (a test program always prints, even when a test fails); that start is tried once more.
if [ $status -ne 0 ] && [ ! -s "$output" ]; then
  echo "wine-run.sh: wine ended with status $status before the program printed anything; starting it again" >&2
  run "$@"
fi
tr -d '\r' <"$output"
exit $status
