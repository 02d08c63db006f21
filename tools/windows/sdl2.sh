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
source "$here/../cached_build.sh"
source "$here/toolchain_version.sh"

# One build per SDL2 source version and compiler (with its Windows headers and runtime).
sdl_version=$(debian_version libsdl2-dev)
prefix="$cache/sdl2-${sdl_version//[^A-Za-z0-9.]/_}-$(mingw_toolchain_version)"
cached_build_lock "$cache" sdl2
cached_build_found "$prefix" "$prefix/lib/cmake/SDL2"

work="$cache/sdl2-work"
rm -rf "$work" "$prefix"
src=$(debian_source libsdl2 "$sdl_version" "$work") || { echo "sdl2.sh: no libsdl2 source" >&2; exit 1; }

# Without the tests and the subsystems the game never starts (joysticks, haptics, sensors,
# the battery, the locale, opening URLs).
cached_build "SDL2 for Windows" "$work" "$prefix" \
  cmake -S "$src" -DCMAKE_TOOLCHAIN_FILE="$here/mingw-w64.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DSDL_SHARED=ON -DSDL_STATIC=ON \
  -DSDL_TEST=OFF -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF -DSDL_SENSOR=OFF -DSDL_POWER=OFF \
  -DSDL_HIDAPI=OFF -DSDL_LOCALE=OFF -DSDL_MISC=OFF
echo "$prefix/lib/cmake/SDL2"
