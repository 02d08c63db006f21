#!/usr/bin/env bash
# Proves the Windows chain end to end: SDL2 built for Windows (tools/windows/sdl2.sh), the smoke
# program cross-compiled against it and linked statically, run under Wine on an X server of
# its own, its window found with xdotool and looked at (the colour it shows), a key sent, and
# the exit status and both output streams read back; then another key, Alt+F4, and a run read
# through a pipe as CTest reads a test. Prints how long each part took.
#
#   tools/windows/smoke/run.sh BUILD_DIR [CACHE_DIR]
#
# Exit status 0 when every check holds, 1 when one fails, 77 (with one line) where Wine cannot
# run at all.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build=${1:?usage: run.sh BUILD_DIR [CACHE_DIR]}
cache=${2:-${WINDOWS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/lightrecall-windows}}
export WINDOWS_CACHE=$cache
source "$here/../wine.sh"

now() { date +%s%N; }
took() {
  local ms=$((($(now) - $1) / 1000000))
  printf '%d.%02d s' $((ms / 1000)) $((ms % 1000 / 10))
}
fail() {
  echo "smoke: FAILED: $*" >&2
  for f in "$work"/*.out "$work"/*.err; do [ -s "$f" ] && { echo "--- $f" >&2; cat "$f" >&2; }; done
  exit 1
}

wine_usable || wine_skip
for tool in Xvfb xdotool xwd xprop openbox python3; do
  command -v "$tool" >/dev/null || fail "$tool is missing"
done

work=$(mktemp -d)
trap 'wine_stop; wine_x_stop; rm -rf "$work"' EXIT

t=$(now)
sdl2_dir=$(bash "$here/../sdl2.sh" "$cache")
echo "smoke: SDL2 for Windows ready in $(took "$t")"
t=$(now)
cmake -S "$here" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$here/../mingw-w64.cmake" \
  -DSDL2_DIR="$sdl2_dir" -DCMAKE_BUILD_TYPE=Release >"$work/cmake.log" 2>&1 ||
  { cat "$work/cmake.log" >&2; fail "configure"; }
cmake --build "$build" >>"$work/cmake.log" 2>&1 || { cat "$work/cmake.log" >&2; fail "build"; }
exe="$build/lightrecall-smoke.exe"
echo "smoke: built $exe ($(stat -c %s "$exe") bytes) in $(took "$t")"
imports=$(x86_64-w64-mingw32-objdump -p "$exe" | awk '/DLL Name:/ {print $3}' | tr '\n' ' ')
for dll in $imports; do
  case ${dll,,} in
    sdl2.dll | libstdc++* | libgcc* | libwinpthread*) fail "the exe needs $dll beside it" ;;
  esac
done
echo "smoke: imports only $imports"

t=$(now)
wine_x_start "$work" || fail "no X server with a window manager"
wine_start "$work" || { wine_skip; }
echo "smoke: Wine prefix and server ready in $(took "$t")"

# The colour at the window's centre, as the X server shows it: xwd's dump of the window, its
# header read for the size and layout, one pixel of 32 bits.
centre_colour() {
  xwd -silent -id "$1" -out "$work/window.xwd" || return 1
  python3 - "$work/window.xwd" <<'EOF'
import struct, sys
data = open(sys.argv[1], "rb").read()
h = struct.unpack(">25I", data[:100])
header_size, width, height, bpp, bpl, ncolors = h[0], h[4], h[5], h[11], h[12], h[19]
assert bpp == 32, bpp
start = header_size + ncolors * 12
x, y = width // 2, height // 2
b, g, r, _ = data[start + y * bpl + x * 4:start + y * bpl + x * 4 + 4]
print(f"{r} {g} {b}")
EOF
}

# The window of the run started last, found by its title within 30 s: its id in $window.
find_window() {
  window=$(timeout 30 xdotool search --sync --onlyvisible --name '^lightrecall smoke$' | head -n1) ||
    fail "no window came up"
}

# A key: the window is shown, looks as it should, takes a key and ends with its status.
t=$(now)
wine_launch "$work/key.out" "$work/key.err" "$exe"
find_window
echo "smoke: window $window up $(took "$t") after the start"
colour=""
for _ in $(seq 50); do
  colour=$(centre_colour "$window") && [ "$colour" = "32 128 192" ] && break
  sleep 0.1
done
[ "$colour" = "32 128 192" ] || fail "the window shows $colour, not 32 128 192"
echo "smoke: the window shows the picture's colour ($colour)"
xdotool windowfocus --sync "$window" key q
k=$(now)
wine_wait
echo "smoke: exit status $wine_status $(took "$k") after the key, $(took "$t") after the start"
[ "$wine_status" = 42 ] || fail "exit status $wine_status after Q, not 42"
grep -q '^smoke: window shown with the .* renderer' "$work/key.out" ||
  fail "standard output: $(cat "$work/key.out")"
[ "$(tr -d '\r' <"$work/key.err")" = "smoke: key q" ] || fail "standard error: $(cat "$work/key.err")"
echo "smoke: $(tr -d '\r' <"$work/key.out") (standard output), $(tr -d '\r' <"$work/key.err") (standard error)"

# Another key gives the other status, so the status read back is the program's own.
wine_launch "$work/other.out" "$work/other.err" "$exe"
find_window
xdotool windowfocus --sync "$window" key space
wine_wait
[ "$wine_status" = 41 ] || fail "exit status $wine_status after Space, not 41"

# Alt+F4, which Windows turns into a close of the window: SDL_QUIT, status 0.
wine_launch "$work/close.out" "$work/close.err" "$exe"
find_window
xdotool windowfocus --sync "$window" key alt+F4
wine_wait
[ "$wine_status" = 0 ] || fail "exit status $wine_status after Alt+F4, not 0"

# Read through a pipe, as CTest reads a test: with the server started outside any pipe, the
# reader has the program's output as soon as the program ends.
(find_window && xdotool windowfocus --sync "$window" key q) >/dev/null 2>&1 &
keyer=$!
t=$(now)
piped=$(timeout 30 wine "$exe" </dev/null 2>&1; echo "status $?")
wait "$keyer" || fail "no window came up for the piped run"
piped=${piped//$'\r'/}
echo "smoke: through a pipe in $(took "$t"): ${piped//$'\n'/; }"
[ "${piped##*status }" = 42 ] || fail "through a pipe, ${piped##*$'\n'}, not status 42"

echo "smoke: passed"
