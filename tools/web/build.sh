#!/usr/bin/env bash
# Builds the page: installs what is missing (emscripten and what fetches SDL2's source), builds
# SDL2 for WebAssembly once into the cache, then the game into the web build folder with the
# painted pictures packed beside it.
#
#   tools/web/build.sh NATIVE_BUILD WEB_BUILD CACHE_DIR [CMAKE_FLAG...]
#
# NATIVE_BUILD is the desktop build, whose painter has painted the pictures into its data folder
# and the icons into its icons folder. The site a server serves is WEB_BUILD/site.
set -euo pipefail
cd "$(dirname "$0")/../.."

native=${1:?usage: build.sh NATIVE_BUILD WEB_BUILD CACHE_DIR [CMAKE_FLAG...]}
out=${2:?}
cache=${3:?}
shift 3
jobs=${JOBS:-$(nproc)}

bash tools/install-deps.sh emscripten dpkg-dev python3
# Debian's emscripten runs its JavaScript tools on node, which finds Debian's acorn only here.
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"

sdl2_dir=$(JOBS=$jobs bash tools/web/sdl2.sh "$cache")
emcmake cmake -S . -B "$out" -DCMAKE_BUILD_TYPE=Release -DSDL2_DIR="$sdl2_dir" \
  -DLIGHTRECALL_WEB_DATA="$(cd "$native/data" && pwd)" \
  -DLIGHTRECALL_WEB_ICONS="$(cd "$native" && pwd)/icons/hicolor" "$@"
cmake --build "$out" -j "$jobs"

# What a server serves, and a player downloads.
total=0
for f in "$out"/site/*; do
  size=$(stat -c %s "$f")
  total=$((total + size))
  printf '  %-22s %8d bytes\n' "$(basename "$f")" "$size"
done
printf 'The page is in %s/site: %d bytes in all (make web-run serves it)\n' "$out" "$total"
