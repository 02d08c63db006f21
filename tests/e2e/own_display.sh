# Sourced by the tests that run the lightrecall program on an X server of their own (Xvfb, on a
# free display) and end it from outside: the server taken away, a signal sent. They set $build
# (the build folder) and $work (a folder of their own) first, and call fail() on an error.
#
# Every game started here carries a mark in its environment, which its child processes inherit,
# so that after it has gone the test can tell whether anything it started is still running.

xvfb_pid=""
game_pid=""
mkfifo "$work/tick"  # read with a time-out: a short sleep without a process
game_mark="LIGHTRECALL_TEST_RUN=$$-$RANDOM"
game_status=""
window=""

for tool in Xvfb xdotool; do
    command -v "$tool" >/dev/null || fail "$tool is missing: run tools/install-deps.sh"
done

# In the sanitizer build, the system libraries' own leaks are not the game's; the list of
# those left out is not printed, since the game must say nothing on a signal.
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/lsan.supp:print_suppressions=0"
export SDL_AUDIODRIVER=dummy
unset WAYLAND_DISPLAY SDL_VIDEODRIVER SDL_RENDER_DRIVER

# A new X server; DISPLAY names it.
start_x() {
    rm -f "$work/display"
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
    xvfb_pid=$!
    for _ in $(seq 100); do
        [ -s "$work/display" ] && break
        sleep 0.1
    done
    [ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
    export DISPLAY=":$(head -n1 "$work/display")"
}

# The server goes, by the signal given (KILL: it crashes; TERM: it shuts down).
stop_x() {
    kill "-$1" "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=""
}

# The game in the painted data folder, with the three stop signals as they are by default (a
# script's background job would otherwise start with SIGINT ignored, which the game respects).
start_game() {
    (cd "$build/data" && exec env "$game_mark" --default-signal=TERM,INT,HUP "$build/lightrecall") \
        >"$work/game.log" 2>&1 &
    game_pid=$!
    game_status=""
}

# Waits for the game's window to show; its id in $window.
wait_for_window() {
    window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Light Recall$' | head -n1) ||
        fail "no window came up: $(cat "$work/game.log")"
    xdotool windowfocus --sync "$window"
}

# Whether the game ends within $1 seconds; its status then in $game_status. Looked at every
# 10 ms, so that what it leaves behind is seen at once.
game_ends_within() {
    local i
    for i in $(seq $(($1 * 100))); do
        if ! kill -0 "$game_pid" 2>/dev/null; then
            game_status=0
            wait "$game_pid" || game_status=$?
            game_pid=""
            return 0
        fi
        read -r -t 0.01 <>"$work/tick" || true
    done
    return 1
}

# The processes still running that the game started (itself included), by their mark; one
# that has ended but is not yet reaped has no environment left, and is not counted.
left_behind() {
    local f
    for f in $(grep -lsxzF -- "$game_mark" /proc/[0-9]*/environ); do
        f=${f#/proc/}
        echo "${f%/environ}"
    done
}

cleanup_game() {
    local pid
    for pid in $(left_behind); do kill -9 "$pid" 2>/dev/null || true; done
    if [ -n "$xvfb_pid" ]; then stop_x TERM; fi
    game_pid=""
}
