#!/usr/bin/env bash
# The game on screens of other depths and kinds, each on an X server of its own (Xvfb): where
# OpenGL draws with the processor, the game must draw its picture itself, straight into the
# window through Xlib, on a screen of 24 bits, of 30 bits (10 a component) and of 8 bits of grey
# (where its window takes a true colour visual of 32 bits, which the server shows in grey), and
# the window must show the first intro page as the virtual machine does; B then ends the game
# with status 0. On a screen of 8 bits with a palette, where nothing of the game's can show its
# colours, the game must end at once with status 1 and say that it has no window.
#
# usage: screen_depths.sh BUILD_DIR
set -euo pipefail

build=$(cd "$1" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/lightrecall-depths.XXXXXX")

fail() {
    echo "screen depths: $*" >&2
    exit 1
}
source "$(dirname "$0")/own_display.sh"
trap 'cleanup_game; rm -rf "$work"' EXIT

check=$build/lightrecall-windowcheck
printf 'at 3000 shot %s/intro1.png\nuntil 3000\n' "$work" >"$work/intro.script"
"$build/lightrecall-replay" --data "$build/data" "$work/intro.script" >/dev/null ||
    fail "the replay tool failed on the intro"
export LIGHTRECALL_TIMING_LOG=$work/timing.log

for screen in 1280x1024x24 1280x1024x30 "1280x1024x8 -cc 0"; do
    # shellcheck disable=SC2086 # the screen's size and its options
    start_x $screen
    rm -f "$work/timing.log"
    start_game
    wait_for_window
    "$check" compare "$window" "$work/intro1.png" --wait 20 --save "$work/window.png" ||
        fail "$screen: the window never showed the first intro page"
    renderer=$(awk '$2 == "renderer" { print $3; exit }' "$work/timing.log")
    [ "$renderer" = xlib ] || fail "$screen: the game draws with \"$renderer\", not through Xlib"
    xdotool key b
    game_ends_within 5 || fail "$screen: B did not end the game"
    [ "$game_status" -eq 0 ] || fail "$screen: the game ended with status $game_status: $(cat "$work/game.log")"
    stop_x TERM
    echo "screen depths: $screen: drawn through Xlib, the first page as on the virtual machine"
done

screen="1280x1024x8 -cc 3"
# shellcheck disable=SC2086
start_x $screen
start_game
game_ends_within 10 || fail "$screen: the game is still running"
[ "$game_status" -eq 1 ] || fail "$screen: the game ended with status $game_status, not 1"
grep -q '^lightrecall: no window (' "$work/game.log" ||
    fail "$screen: the game did not say why it ended: $(cat "$work/game.log")"
left=$(left_behind)
[ -z "$left" ] || fail "$screen: processes left behind: $left"
stop_x TERM
echo "screen depths: $screen: status 1, \"$(cat "$work/game.log")\""
