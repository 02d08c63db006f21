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
source "$here/../cached_build.sh"
source "$here/toolchain_version.sh"

# One build per GoogleTest version and compiler (with its Windows headers and runtime).
gtest_version=$(dpkg-query -W -f='${Version}' googletest)
prefix="$cache/gtest-${gtest_version//[^A-Za-z0-9.]/_}-$(mingw_toolchain_version)"
cached_build_lock "$cache" gtest
cached_build_found "$prefix" "$prefix/lib/cmake/GTest"

work="$cache/gtest-work"
rm -rf "$work" "$prefix"
mkdir -p "$work"
cached_build "GoogleTest $gtest_version for Windows" "$work" "$prefix" \
  cmake -S "$src" -DCMAKE_TOOLCHAIN_FILE="$here/mingw-w64.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF -DBUILD_GMOCK=ON
echo "$prefix/lib/cmake/GTest"
