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

cache=${1:?usage: sdl2.sh CACHE_DIR}
jobs=${JOBS:-$(nproc)}
mkdir -p "$cache"
cache=$(cd "$cache" && pwd)

# One build per SDL2 source version and emscripten version.
source "$(dirname "${BASH_SOURCE[0]}")/../debian_source.sh"
sdl_version=$(debian_version libsdl2-dev)
em_version=$(emcc -dumpversion)
prefix="$cache/sdl2-${sdl_version//[^A-Za-z0-9.]/_}-em-$em_version"
config_dir="$prefix/lib/cmake/SDL2"
if [ -f "$prefix/.complete" ]; then
  echo "$config_dir"
  exit 0
fi

work="$cache/sdl2-work"
rm -rf "$work" "$prefix"
src=$(debian_source libsdl2 "$sdl_version" "$work") || { echo "sdl2.sh: no libsdl2 source" >&2; exit 1; }

# Static, without the tests and the subsystems the game never starts.
echo "Building SDL2 for WebAssembly with $jobs jobs" >&2
emcmake cmake -S "$src" -B "$work/build" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_INSTALL_PREFIX="$prefix" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF \
  -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF -DSDL_SENSOR=OFF -DSDL_POWER=OFF -DSDL_HIDAPI=OFF \
  -DSDL_LOCALE=OFF -DSDL_MISC=OFF >"$work/configure.log" 2>&1 ||
  { tail -n 30 "$work/configure.log" >&2; exit 1; }
cmake --build "$work/build" -j "$jobs" >"$work/build.log" 2>&1 ||
  { tail -n 30 "$work/build.log" >&2; exit 1; }
cmake --install "$work/build" >/dev/null
touch "$prefix/.complete"
rm -rf "$work"
echo "$config_dir"
