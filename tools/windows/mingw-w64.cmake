# CMake toolchain for 64-bit Windows with Debian's mingw-w64:
#
#   cmake -S SRC -B BUILD -DCMAKE_TOOLCHAIN_FILE=tools/windows/mingw-w64.cmake \
#     -DSDL2_DIR=<the folder tools/windows/sdl2.sh prints>
#
# The compilers are the "-posix" ones: the default (win32 thread model) g++ has no std::thread
# or std::mutex. Libraries, headers and CMake packages are looked for in the mingw-w64 sysroot
# only, never among the build machine's own; a package kept elsewhere (SDL2, GoogleTest, built
# into a cache) is named by its <Package>_DIR. Programs built here run through Wine, so that
# CMake and CTest (gtest_discover_tests, add_test) can start them.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${MINGW_TRIPLET}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

find_program(MINGW_WINE wine)
if(MINGW_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${MINGW_WINE})
endif()
