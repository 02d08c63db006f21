#!/usr/bin/env bash
# Builds the game for 64-bit Windows: SDL2 and GoogleTest for Windows once into the cache, then
# the game, its tests and the floor into the Windows build folder with the cross compiler, and
# the zip a player downloads, WINDOWS_BUILD/lightrecall-windows.zip.
#
#   tools/windows/build.sh NATIVE_BUILD WINDOWS_BUILD CACHE_DIR [CMAKE_FLAG...]
#
# NATIVE_BUILD is the desktop build, whose painter has painted the pictures into its data
# folder and the icon into its icons folder: the Windows build packs those (a painter built for
# Windows would have to run under Wine at build time).
set -euo pipefail
cd "$(dirname "$0")/../.."

native=${1:?usage: build.sh NATIVE_BUILD WINDOWS_BUILD CACHE_DIR [CMAKE_FLAG...]}
out=${2:?}
cache=${3:?}
shift 3
jobs=${JOBS:-$(nproc)}

sdl2_dir=$(JOBS=$jobs bash tools/windows/sdl2.sh "$cache")
gtest_dir=$(JOBS=$jobs bash tools/windows/gtest.sh "$cache")
cmake -S . -B "$out" -DCMAKE_TOOLCHAIN_FILE="$PWD/tools/windows/mingw-w64.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DSDL2_DIR="$sdl2_dir" -DGTest_DIR="$gtest_dir" \
  -DLIGHTRECALL_WINDOWS_DATA="$(cd "$native/data" && pwd)" \
  -DLIGHTRECALL_WINDOWS_ICON="$(cd "$native" && pwd)/icons/lightrecall.ico" "$@"
cmake --build "$out" -j "$jobs"

zip="$out/lightrecall-windows.zip"
printf 'The game for Windows is %s: %d bytes\n' "$zip" "$(stat -c %s "$zip")"
