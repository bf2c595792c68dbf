#!/usr/bin/env bash
# Runs the full-disk tests on real small volumes: two tmpfs mounted in a mount namespace of the
# test's own, so that they go with it whatever happens. Run by root the namespace is the
# system's kind; otherwise a user namespace gives the mount to an ordinary user. Exits 77
# (skipped) only where neither can be made.
#   FullDisk.sh <zorq_fault_tests>
set -euo pipefail
tests=${1:?usage: FullDisk.sh <zorq_fault_tests>}

if [ "${2:-}" = "--inside" ]; then
  work=$(mktemp -d "${TMPDIR:-/tmp}/zorq-full-XXXXXX")
  trap 'umount "$work/full" "$work/few" 2>/dev/null; rm -rf "$work"' EXIT
  mkdir "$work/full" "$work/few"
  mount -t tmpfs -o size=256k,mode=0755 zorq-full "$work/full"
  mount -t tmpfs -o size=1m,nr_inodes=16,mode=0755 zorq-few "$work/few"
  grep -E " $work/(full|few) " /proc/mounts
  ZORQ_TEST_FULL_VOLUME=$work/full ZORQ_TEST_FEW_FILES_VOLUME=$work/few "$tests" --gtest_filter='FullDisk.*'
  exit
fi

command -v unshare >/dev/null || { echo "SKIPPED: no unshare (util-linux): no volume of the test's own can be mounted"; exit 77; }
if [ "$(id -u)" -eq 0 ]; then
  namespace=(unshare --mount --propagation private)
else
  namespace=(unshare --user --map-root-user --mount --propagation private)
fi
if ! "${namespace[@]}" true 2>/dev/null; then
  echo "SKIPPED: ${namespace[*]} is refused here, so no tmpfs can be mounted for the test"
  exit 77
fi
exec "${namespace[@]}" bash "$0" "$tests" --inside
