#!/usr/bin/env bash
# Installs the system layout into a fresh folder and checks its desktop files as the desktop
# and the software centres read them: the desktop file (desktop-file-validate), the AppStream
# metainfo with the desktop file and icon it names (appstreamcli validate-tree), and each
# icon's size against its folder in the hicolor theme.
#   SystemLayout.sh <build folder>
set -euo pipefail
build=${1:?usage: SystemLayout.sh <build folder>}
for tool in desktop-file-validate appstreamcli file; do
  command -v "$tool" >/dev/null || { echo "$tool is missing: run scripts/install-deps.sh" >&2; exit 1; }
done
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --component system --prefix "$prefix/usr" >/dev/null

desktop-file-validate "$prefix/usr/share/applications/ru.zorq.Pair.desktop"
appstreamcli validate-tree --no-net --explain "$prefix"
icons=0
for icon in "$prefix"/usr/share/icons/hicolor/*/apps/ru.zorq.Pair.png; do
  size=$(basename "$(dirname "$(dirname "$icon")")")
  file "$icon" | grep -q "PNG image data, ${size/x/ x }," || { echo "FAIL: $icon is not a $size PNG: $(file -b "$icon")"; exit 1; }
  icons=$((icons + 1))
done
[ "$icons" -ge 5 ] || { echo "FAIL: only $icons icon sizes installed"; exit 1; }
echo "The system layout's desktop file, metainfo and $icons icons are valid"
