#!/usr/bin/env bash
# Installs the Debian packages the build, the game and the tests need, when any is missing.
# Does nothing, and asks nothing, when all are present. Packages named as arguments are
# installed the same way (bench/idle.sh asks for xvfb).
set -euo pipefail

packages=(
  build-essential cmake make pkg-config
  libsdl2-dev          # the game's window, input and sound
  libsdl2-image-dev    # tests and benchmarks compare our picture reader with SDL2_image
  zlib1g-dev           # PNG output of the tools
  libgtest-dev libgmock-dev  # unit tests
  libbenchmark-dev     # benchmarks
  clang libclang-rt-dev  # the sanitizer build and the fuzz targets (libFuzzer, ASan, UBSan)
  libx11-dev           # the game asks whether a window manager runs (fullscreen without one)
  xvfb xdotool         # the real window's test: an X server, input to it
  openbox              # the first window's test: a window manager that frames the window
  dpkg-dev             # Debian's build flags (dpkg-buildflags); make package: the
                       # package's library dependencies (dpkg-shlibdeps)
  desktop-file-utils appstream lintian  # the package's test: Debian's validators and lintian
)
packages+=("$@")

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
$sudo apt-get update
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
