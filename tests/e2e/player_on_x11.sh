#!/usr/bin/env bash
# tests/e2e/player_on_x11.sh BUILD: the player's machine's own tests on an X server of their own
# (Xvfb), with SDL's X11 video driver. There the game draws straight into its window through
# Xlib, and what the window shows is read back from the server, so the tests see what a player
# sees. Left out: the resize and the pushed pointer moves, which race the server's own events
# (the window's real size, the real pointer) and are covered on the dummy driver.
set -euo pipefail
build=$1
for tool in Xvfb xdotool; do
    command -v "$tool" >/dev/null || { echo "$tool is missing: run tools/install-deps.sh"; exit 1; }
done
work=$(mktemp -d)
xvfb_pid=""
cleanup() {
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# A server of our own, and one the tests can reach: on a machine where other tests start and
# kill X servers at the same moment, a new one now and then loses its display to another, so
# it is asked once before the tests run, and started again if it does not answer.
start_x() {
    rm -f "$work/display"
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >/dev/null 2>"$work/xvfb.log" &
    xvfb_pid=$!
    for _ in $(seq 100); do
        [ -s "$work/display" ] && break
        sleep 0.1
    done
    [ -s "$work/display" ] || return 1
    export DISPLAY=":$(head -n1 "$work/display")"
    kill -0 "$xvfb_pid" 2>/dev/null && xdotool getdisplaygeometry >/dev/null 2>&1
}
for attempt in 1 2 3; do
    start_x && break
    kill "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=""
    [ "$attempt" = 3 ] && { echo "Xvfb did not start: $(cat "$work/xvfb.log")"; exit 1; }
done
# In the sanitizer build, the system libraries' own leaks on a real display are not the game's.
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/lsan.supp:print_suppressions=0"
unset WAYLAND_DISPLAY SDL_RENDER_DRIVER
export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy LIGHTRECALL_TEST_RENDERER=xlib
"$build/tests/lightrecall_player_tests" 3>&- \
    --gtest_filter='PlayerMachine.*:-PlayerMachine.ShowsTheFrameThroughThePaletteLetterboxed:PlayerMachine.MouseEventsReachTheDriver'
