# shellcheck shell=bash
# Sourced by the scripts that build libraries for Windows into a cache (SDL2, GoogleTest).
#
# mingw_toolchain_version prints a name for the compiler and the Windows headers and runtime it
# links against, as Debian's packages give their versions: a library built with one is never
# taken for one built with another. (The compiler's own -dumpversion says only "12-posix".)
mingw_toolchain_version() {
  local gxx crt
  gxx=$(dpkg-query -W -f='${Version}' g++-mingw-w64-x86-64-posix 2>/dev/null) ||
    { echo "the mingw-w64 C++ compiler is missing: run make windows-deps" >&2; return 1; }
  crt=$(dpkg-query -W -f='${Version}' mingw-w64-x86-64-dev 2>/dev/null) || crt=unknown
  gxx=${gxx//[^A-Za-z0-9.]/_}
  crt=${crt//[^A-Za-z0-9.]/_}
  echo "mingw-gcc$gxx-crt$crt"
}
