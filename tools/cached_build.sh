# shellcheck shell=bash
# Sourced by the scripts that build a library once into a cache folder outside any build tree and
# print the folder of its CMake package (SDL2 for the page, SDL2 and GoogleTest for Windows).
# A script does, in order:
#
#   cached_build_lock CACHE NAME     holds CACHE/NAME.lock until the script ends: two builds at
#                                    once (two worktrees, CI beside a developer) wait for each
#                                    other, and the second finds the first one's build
#   cached_build_found PREFIX DIR    when PREFIX holds a complete build, prints DIR and exits 0
#   ... fetch or find the source ...
#   cached_build LABEL WORK PREFIX CONFIGURE...
#                                    runs CONFIGURE (a CMake configure command without its build
#                                    folder and install prefix), builds with $jobs jobs, installs
#                                    into PREFIX, marks it complete and removes WORK; on a failure
#                                    shows the end of the step's log and exits 1
#
# A build that stops half way leaves PREFIX without its mark, and the next run builds it again.

cached_build_lock() {
  mkdir -p "$1"
  exec 9>"$1/$2.lock"
  flock 9
}

cached_build_found() {
  if [ -f "$1/.complete" ]; then
    echo "$2"
    exit 0
  fi
}

cached_build() {
  local label=$1 work=$2 prefix=$3 start configured
  shift 3
  echo "Building $label with ${jobs:?} jobs" >&2
  start=$(date +%s)
  "$@" -B "$work/build" -DCMAKE_INSTALL_PREFIX="$prefix" >"$work/configure.log" 2>&1 ||
    { tail -n 30 "$work/configure.log" >&2; exit 1; }
  configured=$(date +%s)
  cmake --build "$work/build" -j "$jobs" >"$work/build.log" 2>&1 ||
    { tail -n 30 "$work/build.log" >&2; exit 1; }
  cmake --install "$work/build" >/dev/null
  echo "$label: configured in $((configured - start)) s, built in $(($(date +%s) - configured)) s" >&2
  touch "$prefix/.complete"
  rm -rf "$work"
}
