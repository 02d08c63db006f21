#!/usr/bin/env bash
# SIGTERM, SIGINT and SIGHUP end the game as the B key does, at any moment: with status 0,
# nothing said, and no process of the game's left behind (the OpenGL probe's child included).
#
# The lightrecall program runs on an X server of its own (Xvfb) and gets each signal at five
# moments: at once (as soon as its own code runs and has caught the signals), during the fade
# before the window opens, while the child process that asks about OpenGL runs, on the first
# intro page, and on the main menu.
#
# Then, in data folders of their own where one file is huge, SIGTERM while a file is read: the
# first picture as 512 MB of empty runs (which the reader decodes to the end of the file, some
# 0.4 s), once 64 MB of it have been read; and the hall of fame's scores.dat as a name followed
# by 256 MB of blanks, as soon as the screen's picture has been read. The game must end there,
# not read on: less than 8 MB may be read after the signal (a piece is 64 KB), counted by the
# bytes the game has read as /proc shows them until it has gone, which no load of the machine
# changes. The time it took is shown. A game still running 5 s after the signal fails.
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

# ---- While a huge file is read -----------------------------------------------------------

# A data folder of its own: the painted files, one of them replaced by the file on standard
# input.
folder_with() {  # name file
    local dir=$work/$1
    mkdir -p "$dir"
    ln -sf "$build/data"/* "$dir/"
    rm "$dir/$2"
    cat >"$dir/$2"
}

# A mebibyte of the two bytes given, n times.
repeated() {  # n bytes
    local i
    printf "$2" >"$work/unit"
    for i in $(seq 19); do cat "$work/unit" "$work/unit" >"$work/unit2" && mv "$work/unit2" "$work/unit"; done
    for i in $(seq "$1"); do cat "$work/unit"; done
    rm "$work/unit"
}

{ head -c 128 "$build/data/tqintro1.pcx"; repeated 512 '\300\000'; } | folder_with huge-picture tqintro1.pcx
{ printf '%-24s' Mo; repeated 256 '  '; } | folder_with huge-scores scores.dat

# The bytes the game has read so far, from files and its X connection alike.
bytes_read() { awk '$1 == "rchar:" { print $2 }' "/proc/$game_pid/io" 2>/dev/null || echo 0; }

# Waits until the game has read $1 bytes more than $2; fails if it ends first.
wait_for_reading() {
    while [ "$(bytes_read)" -lt $(($2 + $1)) ]; do
        kill -0 "$game_pid" 2>/dev/null || fail "the game ended before it read the file: $(cat "$work/game.log")"
    done
}

# SIGTERM now: the game must end at once, not read on, with status 0, saying nothing and
# leaving nothing behind. What it reads is watched until it has gone (for 5 s at most).
term_ends_the_reading() {
    local start end before most=0 now
    start=${EPOCHREALTIME/./}
    kill -TERM "$game_pid"
    before=$(bytes_read)  # from when the signal has come: later than that can only count less
    while kill -0 "$game_pid" 2>/dev/null; do
        now=$(bytes_read)
        [ "$now" -gt "$most" ] && most=$now
        if [ $((${EPOCHREALTIME/./} - start)) -gt 5000000 ]; then
            kill -KILL "$game_pid" 2>/dev/null || true
            fail "SIGTERM $1: the game is still running 5 s after the signal"
        fi
    done
    end=${EPOCHREALTIME/./}
    game_status=0
    wait "$game_pid" || game_status=$?
    game_pid=""
    trials=$((trials + 1))
    local after=$((most > before ? most - before : 0))
    [ "$after" -lt $((8 << 20)) ] ||
        fail "SIGTERM $1: the game read on, $((after >> 20)) MB after the signal ($(((end - start) / 1000)) ms)"
    [ "$game_status" -eq 0 ] || fail "SIGTERM $1: the game ended with status $game_status, not 0: $(cat "$work/game.log")"
    [ ! -s "$work/game.log" ] || fail "SIGTERM $1: the game said: $(cat "$work/game.log")"
    left=$(left_behind)
    [ -z "$left" ] || fail "SIGTERM $1: processes left behind: $left"
    echo "stop signals: SIGTERM $1: ended $(((end - start) / 1000)) ms after the signal, $((after >> 10)) KB read meanwhile, status 0"
}

start_game "$work/huge-picture"
wait_for_reading $((64 << 20)) 0
term_ends_the_reading "while 512 MB of empty runs are read"

start_game "$work/huge-scores"
reach "on the main menu"
before=$(bytes_read)
# HALL OF FAME, picture (159, 150), in the 960 x 720 window.
xdotool mousemove --window "$window" 478 541 mousedown 1 sleep 0.1 mouseup 1
wait_for_reading "$(stat -c %s "$build/data/lumofame.pcx")" "$before"
term_ends_the_reading "as the hall of fame reads a name and 256 MB of blanks"

echo "stop signals: $trials signals, each ended the game as B does"
