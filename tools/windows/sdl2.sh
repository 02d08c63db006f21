#!/usr/bin/env bash
# Builds SDL2 for 64-bit Windows (mingw-w64) once, into a cache folder outside any build tree,
# and prints the folder to give CMake as SDL2_DIR. Later runs find it and only print.
#
# The source is Debian's own source package of libsdl2, the version the system's libsdl2-dev
# comes from, fetched with `apt-get source` through a private source list (tools/debian_source.sh);
# nothing of the system's apt set-up is changed. It is built with the compilers of
# tools/windows/mingw-w64.cmake, both as SDL2.dll (with its import library) and as a static
# library, so that a program can ship the DLL beside it or link SDL2 in.
#
#   tools/windows/sdl2.sh CACHE_DIR      (CACHE_DIR is made if missing)
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
cache=${1:?usage: sdl2.sh CACHE_DIR}
jobs=${JOBS:-$(nproc)}
mkdir -p "$cache"
cache=$(cd "$cache" && pwd)
source "$here/../debian_source.sh"
source "$here/toolchain_version.sh"

# One build per SDL2 source version and compiler (with its Windows headers and runtime).
sdl_version=$(debian_version libsdl2-dev)
prefix="$cache/sdl2-${sdl_version//[^A-Za-z0-9.]/_}-$(mingw_toolchain_version)"
config_dir="$prefix/lib/cmake/SDL2"
# Two builds at once (two worktrees, CI beside a developer) wait for each other: the second
# then finds the first one's build.
exec 9>"$cache/sdl2.lock"
flock 9
if [ -f "$prefix/.complete" ]; then
  echo "$config_dir"
  exit 0
fi

work="$cache/sdl2-work"
rm -rf "$work" "$prefix"
src=$(debian_source libsdl2 "$sdl_version" "$work") || { echo "sdl2.sh: no libsdl2 source" >&2; exit 1; }

# Without the tests and the subsystems the game never starts (joysticks, haptics, sensors,
# the battery, the locale, opening URLs).
echo "Building SDL2 for Windows with $jobs jobs" >&2
start=$(date +%s)
cmake -S "$src" -B "$work/build" -DCMAKE_TOOLCHAIN_FILE="$here/mingw-w64.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DSDL_SHARED=ON -DSDL_STATIC=ON \
  -DSDL_TEST=OFF -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF -DSDL_SENSOR=OFF -DSDL_POWER=OFF \
  -DSDL_HIDAPI=OFF -DSDL_LOCALE=OFF -DSDL_MISC=OFF >"$work/configure.log" 2>&1 ||
  { tail -n 30 "$work/configure.log" >&2; exit 1; }
configured=$(date +%s)
cmake --build "$work/build" -j "$jobs" >"$work/build.log" 2>&1 ||
  { tail -n 30 "$work/build.log" >&2; exit 1; }
cmake --install "$work/build" >/dev/null
echo "SDL2 for Windows: configured in $((configured - start)) s, built in $(($(date +%s) - configured)) s" >&2
touch "$prefix/.complete"
rm -rf "$work"
echo "$config_dir"
