#!/usr/bin/env bash
# tests/e2e/player_on_x11.sh BUILD [GTEST_ARGS...]: the player's machine's own tests on an X
# server of their own (Xvfb), with SDL's X11 video driver. There the game draws straight into
# its window through Xlib, and what the window shows is read back from the server, so the tests
# see what a player sees. They run on three screens: 24 bits, 30 bits (10 a component, which
# the game's drawing turns its pixels into) and 8 bits of grey (where the window takes a true
# colour visual of 32 bits, which the server shows in grey); and once more on 24 bits through
# SDL's OpenGL renderer, the path the game takes where there is a GPU. Left out: the resize and the
# pushed pointer moves, which race the server's own events (the window's real size, the real
# pointer) and are covered on the dummy driver.
# Any further arguments go to the test program (--gtest_repeat=3 --gtest_shuffle, say).
set -euo pipefail
build=$1
shift
for tool in Xvfb xdotool; do
    command -v "$tool" >/dev/null || { echo "$tool is missing: run tools/install-deps.sh"; exit 1; }
done
work=$(mktemp -d)
source "$(dirname "$0")/x_server.sh"
cleanup() {
    x_server_stop
    rm -rf "$work"
}
trap cleanup EXIT

# In the sanitizer build, the system libraries' own leaks on a real display are not the game's.
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/lsan.supp:print_suppressions=0"
unset WAYLAND_DISPLAY SDL_RENDER_DRIVER
export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy LIGHTRECALL_TEST_RENDERER=xlib
for screen in 1280x1024x24 1280x1024x30 "1280x1024x8 -cc 0"; do
    echo "player on x11: a screen of $screen"
    # shellcheck disable=SC2086 # the screen's size and its options
    x_server_start_surely "$work" $screen || exit 1
    "$build/tests/lightrecall_player_tests" \
        --gtest_filter='PlayerMachine.*:-PlayerMachine.ShowsTheFrameThroughThePaletteLetterboxed:PlayerMachine.MouseEventsReachTheDriver' "$@"
    x_server_stop
done

# The GPU path too, on the processor's OpenGL (Mesa's, standing in for a GPU): the game chooses
# it where OpenGL runs on a GPU, which no test machine has, so it is asked for by name.
echo "player on x11: the OpenGL renderer on a screen of 1280x1024x24"
x_server_start_surely "$work" 1280x1024x24 || exit 1
# Mesa's driver, unloaded at the end of the process, leaves a block that LeakSanitizer cannot
# name (an unknown module), so leaks are not looked for on this pass; the passes above look for
# them in all but the GPU presenter.
ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
    SDL_RENDER_DRIVER=opengl LIGHTRECALL_TEST_RENDERER=opengl "$build/tests/lightrecall_player_tests" \
        --gtest_filter='PlayerMachine.*:-PlayerMachine.ShowsTheFrameThroughThePaletteLetterboxed:PlayerMachine.MouseEventsReachTheDriver' "$@"
x_server_stop
