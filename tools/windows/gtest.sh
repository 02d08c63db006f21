#!/usr/bin/env bash
# Builds GoogleTest and GoogleMock for 64-bit Windows (mingw-w64) once, into a cache folder
# outside any build tree, and prints the folder to give CMake as GTest_DIR. Later runs find it
# and only print.
#
# The source is the one Debian's googletest package installs in /usr/src/googletest (the same
# version the Linux build's tests link), built as static libraries with the compilers of
# tools/windows/mingw-w64.cmake, so that a test program is one executable.
#
#   tools/windows/gtest.sh CACHE_DIR      (CACHE_DIR is made if missing)
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
cache=${1:?usage: gtest.sh CACHE_DIR}
jobs=${JOBS:-$(nproc)}
src=/usr/src/googletest
[ -f "$src/CMakeLists.txt" ] ||
  { echo "gtest.sh: $src is missing: install Debian's googletest package" >&2; exit 1; }
mkdir -p "$cache"
cache=$(cd "$cache" && pwd)
source "$here/toolchain_version.sh"

# One build per GoogleTest version and compiler (with its Windows headers and runtime).
gtest_version=$(dpkg-query -W -f='${Version}' googletest)
prefix="$cache/gtest-${gtest_version//[^A-Za-z0-9.]/_}-$(mingw_toolchain_version)"
config_dir="$prefix/lib/cmake/GTest"
exec 9>"$cache/gtest.lock"
flock 9
if [ -f "$prefix/.complete" ]; then
  echo "$config_dir"
  exit 0
fi

work="$cache/gtest-work"
rm -rf "$work" "$prefix"
mkdir -p "$work"
echo "Building GoogleTest $gtest_version for Windows with $jobs jobs" >&2
cmake -S "$src" -B "$work/build" -DCMAKE_TOOLCHAIN_FILE="$here/mingw-w64.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF \
  -DBUILD_GMOCK=ON >"$work/configure.log" 2>&1 ||
  { tail -n 30 "$work/configure.log" >&2; exit 1; }
cmake --build "$work/build" -j "$jobs" >"$work/build.log" 2>&1 ||
  { tail -n 30 "$work/build.log" >&2; exit 1; }
cmake --install "$work/build" >/dev/null
touch "$prefix/.complete"
rm -rf "$work"
echo "$config_dir"
