#!/usr/bin/env bash
# Installs the workstation's .deb and the analyst's on this machine with apt-get, starts the
# program through its desktop file's Exec line under a virtual X server and runs a whole
# assessment in the user's data folder, reads the result with the analyst's zorq-results and the
# analyst's key file (written from ZORQ_REPORT_KEY, the key the packages were built with), then
# removes both packages and checks that nothing of them is left.
# Changes the system: run it as root on a machine where neither package is installed.
#   ZORQ_REPORT_KEY='<16 characters>' tests/package/InstallDeb.sh \
#       build-release/packages/zorq-pair_<version>_amd64.deb build-release/packages/zorq-results_<version>_amd64.deb
set -euo pipefail
usage="usage: ZORQ_REPORT_KEY='<16 characters>' InstallDeb.sh <zorq-pair .deb> <zorq-results .deb>"
deb=$(realpath "${1:?$usage}")
analyst_deb=$(realpath "${2:?$usage}")
[ -n "${ZORQ_REPORT_KEY:-}" ] || { echo "$usage" >&2; exit 2; }
here=$(cd "$(dirname "$0")" && pwd)
[ "$(id -u)" -eq 0 ] || { echo "Run as root: the package is installed for the whole system." >&2; exit 2; }
for package in zorq-pair zorq-results; do
  if dpkg-query -W -f='${Status}' $package 2>/dev/null | grep -qv 'not-installed'; then
    echo "$package is already on this machine (dpkg -l $package): remove it first." >&2
    exit 2
  fi
done
fail() { echo "FAIL: $*"; exit 1; }

scratch=$(mktemp -d)
installed=""
cleanup() {
  [ -n "$installed" ] && apt-get remove -y -q zorq-pair zorq-results >/dev/null 2>&1
  rm -rf "$scratch"
}
trap cleanup EXIT

export DEBIAN_FRONTEND=noninteractive
apt-get install -y -q "$deb" "$analyst_deb" >"$scratch/install.log" 2>&1 || { cat "$scratch/install.log"; fail "apt-get install"; }
installed=yes
dpkg -L zorq-pair >"$scratch/files"
echo "Installed $(grep -c . "$scratch/files") paths of zorq-pair"
! grep -q zorq-results "$scratch/files" || fail "the workstation's package holds zorq-results: $(grep zorq-results "$scratch/files")"
dpkg -L zorq-results >>"$scratch/files"

desktop=/usr/share/applications/ru.zorq.Pair.desktop
[ -f "$desktop" ] || fail "no desktop file $desktop"
desktop-file-validate "$desktop" || fail "desktop-file-validate $desktop"
exec_line=$(sed -n 's/^Exec=//p' "$desktop")
read -r -a command <<<"$exec_line"
command -v "${command[0]}" >/dev/null || fail "the Exec line '$exec_line' names no program on the PATH"

zorq-results --help | grep -q "zorq-results summary" || fail "zorq-results --help"

# A user of the workstation: the roster from the package's example in ~/.local/share/zorq-pair;
# the same user is the analyst, with the key file in ~/.config/zorq-pair.
export HOME="$scratch/home"
unset XDG_DATA_HOME XDG_CONFIG_HOME ZORQ_PAIR_HOME
mkdir -p "$HOME/.config/zorq-pair"
(umask 077 && printf '%s\n' "$ZORQ_REPORT_KEY" >"$HOME/.config/zorq-pair/report-key")
work=$HOME/.local/share/zorq-pair
mkdir -p "$work/Input"
cp /usr/share/doc/zorq-pair/examples/Persons.txt.example "$work/Input/Persons.txt"
stored=$(bash "$here/../install/Assessment.sh" "$work" zorq-results "${command[@]}") || { echo "$stored"; fail "the assessment"; }
echo "The installed program stored $stored"

apt-get remove -y -q zorq-pair zorq-results >"$scratch/remove.log" 2>&1 || { cat "$scratch/remove.log"; fail "apt-get remove"; }
installed=""
for package in zorq-pair zorq-results; do
  state=$(dpkg-query -W -f='${db:Status-Abbrev}' $package 2>/dev/null || true)
  [ -z "$state" ] || [ "${state:0:2}" = "un" ] || fail "dpkg still knows $package after the removal: '$state'"
done
left=()
while IFS= read -r path; do
  [ -e "$path" ] || continue
  # A folder that other packages share (/usr/bin, /usr/share/man/man1) stays.
  if [ -d "$path" ] && dpkg -S "$path" >/dev/null 2>&1; then continue; fi
  left+=("$path")
done <"$scratch/files"
[ ${#left[@]} -eq 0 ] || fail "left behind by the removal: ${left[*]}"
# Where a package or its maintainer tools write: the files, dpkg's database, caches of icons,
# menus and manual pages.
found=$(find /usr /etc /var /opt -xdev -iname '*zorq*' -print 2>/dev/null)
[ -z "$found" ] || fail "files of the package are still there: $found"
echo "Removed: nothing of zorq-pair and zorq-results is left"
