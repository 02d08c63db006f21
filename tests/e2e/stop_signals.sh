#!/usr/bin/env bash
# SIGTERM, SIGINT and SIGHUP end the game as the B key does, at any moment: with status 0,
# nothing said, and no process of the game's left behind (the OpenGL probe's child included).
#
# The lightrecall program runs on an X server of its own (Xvfb) and gets each signal at five
# moments: at once (as soon as its own code runs and has caught the signals), during the fade
# before the window opens, while the child process that asks about OpenGL runs, on the first
# intro page, and on the main menu.
#
# usage: stop_signals.sh BUILD_DIR
set -euo pipefail

build=$(cd "$1" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/lightrecall-signals.XXXXXX")

fail() {
    echo "stop signals: $*" >&2
    exit 1
}
source "$(dirname "$0")/own_display.sh"
trap 'cleanup_game; rm -rf "$work"' EXIT

# Whether the game has caught SIGTERM, SIGINT and SIGHUP (bits 14, 1 and 0 of the mask of
# caught signals in /proc).
caught() {
    local mask
    mask=$(awk '$1 == "SigCgt:" { print $2 }' "/proc/$game_pid/status" 2>/dev/null) || return 1
    [ -n "$mask" ] && [ $((0x$mask & 0x4003)) -eq $((0x4003)) ]
}

# The OpenGL probe's child: a process whose parent is the game.
probe_runs() {
    local children
    children=$(cat "/proc/$game_pid/task/$game_pid/children" 2>/dev/null) || return 1
    [ -n "$children" ]
}

# Brings the game to the moment, then returns; fails if the moment never comes.
reach() {
    local i
    case $1 in
        "at once")
            for i in $(seq 5000); do
                caught && return
            done
            fail "the game never caught the signals"
            ;;
        "in the fade") sleep 0.3 ;;
        "while the OpenGL probe runs")
            for i in $(seq 5000); do
                probe_runs && return
                kill -0 "$game_pid" 2>/dev/null || break
            done
            fail "the OpenGL probe's child never showed"
            ;;
        "on the first page")
            wait_for_window
            sleep 1
            ;;
        "on the main menu")
            wait_for_window
            sleep 1
            xdotool key space
            sleep 2
            xdotool key Return
            sleep 2
            ;;
    esac
}

trials=0
start_x
for moment in "at once" "in the fade" "while the OpenGL probe runs" "on the first page" \
    "on the main menu"; do
    for sig in TERM INT HUP; do
        trials=$((trials + 1))
        start_game
        reach "$moment"
        kill -0 "$game_pid" 2>/dev/null || fail "SIG$sig $moment: the game ended before the signal: $(cat "$work/game.log")"
        kill "-$sig" "$game_pid"
        game_ends_within 2 || fail "SIG$sig $moment: the game is still running 2 s after the signal"
        [ "$game_status" -eq 0 ] ||
            fail "SIG$sig $moment: the game ended with status $game_status, not 0: $(cat "$work/game.log")"
        [ ! -s "$work/game.log" ] || fail "SIG$sig $moment: the game said: $(cat "$work/game.log")"
        left=$(left_behind)
        [ -z "$left" ] || fail "SIG$sig $moment: processes left behind: $left"
        echo "stop signals: SIG$sig $moment: status 0, nothing left behind"
    done
done
echo "stop signals: $trials signals, each ended the game as B does"
