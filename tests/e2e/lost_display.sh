#!/usr/bin/env bash
# The X server goes away under the game (a logout, a crashed Xwayland, a dropped remote
# connection): the game must end within 2 s, saying so, with status 1, every time. So must it
# when another client destroys the game's window, the server staying.
#
# The lightrecall program runs on an X server of its own (Xvfb), which is then killed (as in a
# crash) or shut down, by turns, at three moments: on the first intro page, during the
# transition to the second, and during the game, reached through the main menu and the board
# sizes by clicks (the game picture checked against the replay tool's shot of it). Each moment
# is tried ROUNDS times (default 4): an end that fails one time in two is seen every time.
# Then the window is destroyed from another connection (lightrecall-windowcheck destroy) on the
# first intro page, where the blinkers draw, and on the game screen waiting for the first
# answer, where nothing is drawn, with the focus and the pointer elsewhere: the game must say
# that its window has gone away, once, and nothing of the requests the server then refused.
#
# usage: lost_display.sh BUILD_DIR [ROUNDS] [SEED]
set -euo pipefail

build=$(cd "$1" && pwd)
rounds=${2:-4}
seed=${3:-$(($(date +%s) % 32768))}
RANDOM=$seed
work=$(mktemp -d "${TMPDIR:-/tmp}/lightrecall-lost-display.XXXXXX")

fail() {
    echo "lost display: $*" >&2
    exit 1
}
source "$(dirname "$0")/own_display.sh"
trap 'cleanup_game; rm -rf "$work"' EXIT

check=$build/lightrecall-windowcheck

# The game screen as the virtual machine shows it: the intro pages turned, NEW GAME and 4
# LIGHTS clicked (driver coordinates: picture x doubled). The pointer waits at driver (21, 60),
# off every zone and light, as the window's does at window (31, 217); the shot draws it there.
cat >"$work/game.script" <<EOF
at 0 move 21 60
at 3000 key SPACE
at 6000 key ENTER
at 9000 click 318 84
at 9200 move 21 60
at 12000 click 318 57
at 12200 move 21 60
at 15000 shot $work/game.png
until 15000
EOF
"$build/lightrecall-replay" --data "$build/data" "$work/game.script" >/dev/null ||
    fail "the replay tool failed on the way to the game"

park_pointer() { xdotool mousemove --window "$window" 31 217; }

# A click at a picture pixel in the 960 x 720 window, the button held a moment.
click() {
    local wx=$((($1 * 2 + 1) * 3 / 2)) wy=$((($2 * 2 + 1) * 18 / 10))
    sleep 1 # the screen is up
    xdotool mousemove --window "$window" "$wx" "$wy" mousedown 1 sleep 0.1 mouseup 1
    sleep 0.1
    park_pointer
}

seconds() { printf '%d.%03d' $(($1 / 1000)) $(($1 % 1000)); }

# Brings the game to the moment, then takes the server away.
lose_display_at() {
    case $1 in
        intro)
            sleep "$(seconds $((RANDOM % 1500)))"
            ;;
        transition)
            # The switch to the second page takes a second.
            sleep 1
            xdotool key space
            sleep "$(seconds $((100 + RANDOM % 700)))"
            ;;
        game)
            sleep 1
            xdotool key space
            sleep 2
            xdotool key Return
            sleep 2
            click 159 84
            click 159 57
            "$check" compare "$window" "$work/game.png" --wait 20 \
                --save "$work/window-game.png" || fail "the game screen never showed"
            sleep "$(seconds $((RANDOM % 2000)))"
            ;;
        answer)
            # The first turn's light has played by then. The focus and the pointer go
            # elsewhere first: losing them as the window goes makes SDL change the window, and
            # the server's refusal would tell the game before the news of the window's end does.
            # So only that news can end the game here.
            lose_display_at game
            sleep 3
            xdotool windowfocus --sync "$(xdotool search --maxdepth 0 --name '')" mousemove 5 5
            sleep 0.5
            ;;
    esac
}

trial=0
for round in $(seq "$rounds"); do
    for moment in intro transition game; do
        trial=$((trial + 1))
        how=KILL word=killed
        if [ $((trial % 2)) -eq 0 ]; then how=TERM word="shut down"; fi
        start_x
        start_game
        wait_for_window
        park_pointer
        lose_display_at "$moment"
        kill -0 "$game_pid" 2>/dev/null || fail "the game ended before the display went: $(cat "$work/game.log")"
        stop_x "$how"
        if ! game_ends_within 2; then
            state=$(awk '{ print "state " $3 }' "/proc/$game_pid/stat" 2>/dev/null || true)
            fail "trial $trial ($moment, server $word, seed $seed): the game is still running 2 s after the display went ($state)"
        fi
        [ "$game_status" -eq 1 ] ||
            fail "trial $trial ($moment): the game ended with status $game_status, not 1: $(cat "$work/game.log")"
        grep -q "lightrecall: the display has gone away" "$work/game.log" ||
            fail "trial $trial ($moment): the game did not say why it ended: $(cat "$work/game.log")"
        left=$(left_behind)
        [ -z "$left" ] || fail "trial $trial ($moment): processes left behind: $left"
        echo "lost display: trial $trial, $moment, server $word: the game ended with status 1"
    done
done
for moment in intro answer; do
    trial=$((trial + 1))
    start_x
    start_game
    wait_for_window
    park_pointer
    lose_display_at "$moment"
    kill -0 "$game_pid" 2>/dev/null || fail "the game ended before its window was destroyed: $(cat "$work/game.log")"
    "$check" destroy "$window" || fail "trial $trial ($moment): the window could not be destroyed"
    game_ends_within 2 || fail "trial $trial ($moment, window destroyed): the game is still running 2 s after: $(cat "$work/game.log")"
    [ "$game_status" -eq 1 ] ||
        fail "trial $trial ($moment, window destroyed): the game ended with status $game_status, not 1: $(cat "$work/game.log")"
    [ "$(cat "$work/game.log")" = "lightrecall: the window has gone away" ] ||
        fail "trial $trial ($moment, window destroyed): the game said: $(cat "$work/game.log")"
    left=$(left_behind)
    [ -z "$left" ] || fail "trial $trial ($moment, window destroyed): processes left behind: $left"
    stop_x TERM
    echo "lost display: trial $trial, $moment, window destroyed: the game ended with status 1"
done
echo "lost display: $trial trials (seed $seed), the game ended every time"
