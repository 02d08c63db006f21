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
sdl_version=$(dpkg-query -W -f='${Version}' libsdl2-dev 2>/dev/null || true)
[ -n "$sdl_version" ] || sdl_version=$(apt-cache policy libsdl2-dev | awk '/Candidate:/ {print $2}')
em_version=$(emcc -dumpversion)
prefix="$cache/sdl2-${sdl_version//[^A-Za-z0-9.]/_}-em-$em_version"
config_dir="$prefix/lib/cmake/SDL2"
if [ -f "$prefix/.complete" ]; then
  echo "$config_dir"
  exit 0
fi

work="$cache/sdl2-work"
rm -rf "$work" "$prefix"
mkdir -p "$work/apt/sources.list.d" "$work/apt/lists/partial" "$work/apt/cache/archives/partial" \
  "$work/src"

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

apt_private=(
  -o "Dir::Etc::SourceList=$work/apt/sources.list"
  -o "Dir::Etc::SourceParts=$work/apt/sources.list.d"
  -o "Dir::State::Lists=$work/apt/lists"
  -o "Dir::Cache=$work/apt/cache"
  -o "APT::Sandbox::User=$(id -un)"
)
echo "Fetching Debian's source of libsdl2 $sdl_version" >&2
# A source without source packages only warns; apt-get source below says whether SDL2 was found.
apt-get "${apt_private[@]}" -qq update >&2 || true
(cd "$work/src" && apt-get "${apt_private[@]}" -qq source "libsdl2=$sdl_version" >&2)
src=$(find "$work/src" -mindepth 1 -maxdepth 1 -type d -name 'libsdl2-*' | head -n 1)
[ -n "$src" ] || { echo "sdl2.sh: no libsdl2 source unpacked" >&2; exit 1; }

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
