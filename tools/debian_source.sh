# shellcheck shell=bash
# Sourced by the scripts that build a library from Debian's own source package (SDL2 for the
# page and for Windows), so that every build of it starts from the same source as the system's.
#
# debian_version PACKAGE        prints the version of PACKAGE installed, else the one apt would
#                               install
# debian_source PACKAGE VERSION WORK
#                               fetches the source package PACKAGE=VERSION with `apt-get source`
#                               into WORK/src and prints the folder it unpacked to. It goes
#                               through a private source list made from the machine's configured
#                               apt sources, kept under WORK/apt: nothing of the system's apt
#                               set-up is changed.

debian_version() {
  local version
  version=$(dpkg-query -W -f='${Version}' "$1" 2>/dev/null || true)
  [ -n "$version" ] || version=$(apt-cache policy "$1" | awk '/Candidate:/ {print $2}')
  echo "$version"
}

debian_source() {
  local package=$1 version=$2 work=$3 f src
  mkdir -p "$work/apt/sources.list.d" "$work/apt/lists/partial" \
    "$work/apt/cache/archives/partial" "$work/src"

  # The configured sources, each as a source-package source: one-line lists turn "deb" into
  # "deb-src", deb822 files get "Types: deb-src".
  {
    for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
      [ -f "$f" ] && sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$f"
    done
  } >"$work/apt/sources.list"
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    awk 'BEGIN { IGNORECASE = 1 }
         /^Types:/ { print "Types: deb-src"; next }
         /^Enabled:[[:space:]]*no/ { print; next }
         { print }' "$f" >"$work/apt/sources.list.d/$(basename "$f")"
  done

  local apt_private=(
    -o "Dir::Etc::SourceList=$work/apt/sources.list"
    -o "Dir::Etc::SourceParts=$work/apt/sources.list.d"
    -o "Dir::State::Lists=$work/apt/lists"
    -o "Dir::Cache=$work/apt/cache"
    -o "APT::Sandbox::User=$(id -un)"
  )
  echo "Fetching Debian's source of $package $version" >&2
  # A source without source packages only warns; apt-get source below says whether the package
  # was found.
  apt-get "${apt_private[@]}" -qq update >&2 || true
  (cd "$work/src" && apt-get "${apt_private[@]}" -qq source "$package=$version" >&2) || return 1
  src=$(find "$work/src" -mindepth 1 -maxdepth 1 -type d -name "$package-*" | head -n 1)
  [ -n "$src" ] || { echo "no $package source unpacked" >&2; return 1; }
  echo "$src"
}
