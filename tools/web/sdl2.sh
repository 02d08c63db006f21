#!/usr/bin/env bash
# Builds SDL2 for the page (WebAssembly, with emscripten) once, into a cache folder outside any
# build tree, and prints the folder to give CMake as SDL2_DIR. Later runs find it and only print.
#
# The source is Debian's own source package of libsdl2 (it keeps the emscripten video and audio
# drivers), fetched with `apt-get source` through a private source list made from the machine's
# configured apt sources; nothing of the system's apt set-up is changed.
#
#   tools/web/sdl2.sh CACHE_DIR      (CACHE_DIR is made if missing)
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
cache=${1:?usage: sdl2.sh CACHE_DIR}
jobs=${JOBS:-$(nproc)}
mkdir -p "$cache"
cache=$(cd "$cache" && pwd)
source "$here/../debian_source.sh"
source "$here/../cached_build.sh"

# One build per SDL2 source version and emscripten version.
sdl_version=$(debian_version libsdl2-dev)
em_version=$(emcc -dumpversion)
prefix="$cache/sdl2-${sdl_version//[^A-Za-z0-9.]/_}-em-$em_version"
cached_build_lock "$cache" sdl2
cached_build_found "$prefix" "$prefix/lib/cmake/SDL2"

work="$cache/sdl2-work"
rm -rf "$work" "$prefix"
src=$(debian_source libsdl2 "$sdl_version" "$work") || { echo "sdl2.sh: no libsdl2 source" >&2; exit 1; }

# Static, without the tests and the subsystems the game never starts.
cached_build "SDL2 for WebAssembly" "$work" "$prefix" \
  emcmake cmake -S "$src" -DCMAKE_BUILD_TYPE=Release \
  -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF \
  -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF -DSDL_SENSOR=OFF -DSDL_POWER=OFF -DSDL_HIDAPI=OFF \
  -DSDL_LOCALE=OFF -DSDL_MISC=OFF
echo "$prefix/lib/cmake/SDL2"
