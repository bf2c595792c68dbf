# Fetches and unpacks a Debian source package, with Debian's patches applied, through a private
# source list and private apt state, so that the system's own lists stay as they are. Source it:
#   debian_source WORK LOG PACKAGE VERSION FOLDER
# downloads into WORK/download, unpacks PACKAGE (whose version must contain VERSION) into FOLDER
# once (FOLDER/.unpacked marks it done), and writes what apt and dpkg-source say into LOG.
debian_source() {
  local work=$1 log=$2 package=$3 version=$4 src=$5
  [ -f "$src/.unpacked" ] && return 0
  local apt_dir="$work/apt"
  mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$work/download"
  # Every "deb" entry of the system's lists, as "deb-src".
  local list="$apt_dir/debian-src.sources"
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources > "$list"
  else
    list="$apt_dir/debian-src.list"
    sed -n 's/^deb /deb-src /p' /etc/apt/sources.list > "$list"
  fi
  local apt_opts=(-o "Dir::Etc::sourcelist=$list" -o "Dir::Etc::sourceparts=/dev/null"
                  -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache"
                  -o "Debug::NoLocking=1" -o "APT::Sandbox::User=$(id -un)")
  if [ ! -f "$apt_dir/.updated" ]; then
    apt-get "${apt_opts[@]}" update -q >>"$log" 2>&1 ||
      { echo "Updating the source lists failed; the end of $log:" >&2; tail -5 "$log" >&2; exit 1; }
    touch "$apt_dir/.updated"
  fi
  if ! (cd "$work/download" && apt-get "${apt_opts[@]}" source --download-only "$package") >>"$log" 2>&1; then
    echo "Fetching the $package source package failed; the end of $log:" >&2; tail -5 "$log" >&2; exit 1
  fi
  local dsc
  dsc="$(ls "$work/download/${package}_"*"$version"*.dsc 2>/dev/null | head -1)"
  [ -n "$dsc" ] || { echo "The $package source fetched is not $version: $(ls "$work/download")" >&2; exit 1; }
  rm -rf "$src"
  dpkg-source --no-check -x "$dsc" "$src" >>"$log" 2>&1
  touch "$src/.unpacked"
}
