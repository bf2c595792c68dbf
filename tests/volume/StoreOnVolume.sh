#!/usr/bin/env bash
# Makes a small exFAT or FAT image, mounts it through FUSE (no kernel module needed) and runs
# the volume tests on it. Usage: StoreOnVolume.sh exfat|fat TEST-PROGRAM
# Exits 77 (skipped) only where FUSE itself is not available.
set -euo pipefail
kind=$1
tests=$2
skip() { echo "SKIPPED: $*"; exit 77; }

[ -c /dev/fuse ] || skip "no /dev/fuse here: FUSE is not available, so no $kind volume can be mounted"
if ! { exec 3<>/dev/fuse; } 2>/dev/null; then
  skip "/dev/fuse cannot be opened by this user: FUSE is not available"
fi
exec 3>&-

case "$kind" in
  exfat) tools=(mkfs.exfat mount.exfat-fuse) ;;
  fat) tools=(mkfs.fat fusefat) ;;
  *) echo "unknown volume kind $kind" >&2; exit 2 ;;
esac
for tool in "${tools[@]}"; do
  command -v "$tool" >/dev/null || { echo "$tool is missing: run scripts/install-deps.sh" >&2; exit 1; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/zorq-volume-XXXXXX")
image=$work/volume.img
mnt=$work/mnt
loop=
cleanup() {
  if mountpoint -q "$mnt" 2>/dev/null; then
    umount "$mnt" 2>/dev/null || fusermount -u "$mnt" 2>/dev/null || true
  fi
  [ -n "$loop" ] && losetup -d "$loop" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
mkdir "$mnt"
truncate -s 16M "$image"

case "$kind" in
  exfat)
    mkfs.exfat "$image" >/dev/null
    device=$image
    # Run by root, exfat-fuse mounts a block device only (fuseblk): a loop device stands in.
    if [ "$(id -u)" -eq 0 ]; then
      loop=$(losetup -f --show "$image" 2>/dev/null) ||
        skip "FUSE block-device mounts need a loop device when run as root, and none could be attached"
      device=$loop
    fi
    mount.exfat-fuse "$device" "$mnt" >/dev/null
    ;;
  fat)
    mkfs.fat "$image" >/dev/null
    fusefat -o rw+ "$image" "$mnt" >/dev/null
    ;;
esac
for _ in $(seq 50); do mountpoint -q "$mnt" && break; sleep 0.1; done
mountpoint -q "$mnt" || { echo "the $kind image did not mount" >&2; exit 1; }
grep " $mnt " /proc/mounts

ZORQ_TEST_VOLUME=$mnt "$tests"
