#!/usr/bin/env bash
# The real program in a real X server: lightrecall in its own window on Xvfb, driven by xdotool.
#
# First run: in the painted data folder, the two intro pages turned with keys, the main menu,
# QUIT and YES clicked, the two last pages turned; the program must end with status 0. At each
# screen the window, scaled back to 320 x 200, must agree with the virtual machine's shot of the
# same screen (the replay tool's shots of the same tour), allowing for the lights the blinkers
# light at random and for the game's pointer (parked in the window's bottom-right corner, and
# its box left out of the comparison).
# Second run: the window is closed, as a window manager's close button does (WM_DELETE_WINDOW),
# at a random moment of the same tour; the program must end with status 0.
#
# usage: window_tour.sh BUILD_DIR [SEED]     (SEED picks the moment of the close)
set -euo pipefail

build=$(cd "$1" && pwd)
seed=${2:-$(( $(date +%s) % 32768 ))}
RANDOM=$seed
data=$build/data
work=$(mktemp -d "${TMPDIR:-/tmp}/lightrecall-window.XXXXXX")
xvfb_pid=""
game_pid=""

cleanup() {
    if [ -n "$game_pid" ] && kill -0 "$game_pid" 2>/dev/null; then kill "$game_pid"; fi
    if [ -n "$xvfb_pid" ] && kill -0 "$xvfb_pid" 2>/dev/null; then kill "$xvfb_pid"; fi
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "window tour: $*" >&2
    # What the window showed last, kept for a look.
    if ls "$work"/window-*.png >/dev/null 2>&1; then
        mkdir -p "$build/window-tour-failed"
        cp "$work"/*.png "$build/window-tour-failed/"
        echo "window tour: the shots and the window's looks are in $build/window-tour-failed" >&2
    fi
    exit 1
}

for tool in Xvfb xdotool; do
    command -v "$tool" >/dev/null || fail "$tool is missing: run tools/install-deps.sh"
done
check=$build/lightrecall-windowcheck

# ---- The virtual machine's shots of the tour --------------------------------------------------
# Picture pixels to driver coordinates: x doubled. QUIT on the main menu, YES on the quit screen.
cat >"$work/tour.script" <<EOF
at 3000 shot $work/intro1.png
at 3000 key SPACE
at 6000 shot $work/intro2.png
at 6000 key ENTER
at 9000 shot $work/menu.png
at 9000 click 318 166
at 12000 shot $work/quit.png
at 12000 click 318 97
at 15000 shot $work/last1.png
at 15000 key q
at 18000 shot $work/last2.png
at 18000 key x
until 30000
EOF
"$build/lightrecall-replay" --data "$data" "$work/tour.script" >"$work/tour.record" ||
    fail "the replay tool failed on the tour"
grep -q ' exit 0$' "$work/tour.record" || fail "the tour did not end the program on the machine"

# ---- The X server ----------------------------------------------------------------------------
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
done
[ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=":$(head -n1 "$work/display")"
export SDL_AUDIODRIVER=dummy
# In the sanitizer build, the system libraries' own leaks are not the game's.
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$(cd "$(dirname "$0")" && pwd)/lsan.supp"

# ---- Driving the game ------------------------------------------------------------------------
window=""

start_game() {
    (cd "$data" && exec "$build/lightrecall") >"$work/game.log" 2>&1 &
    game_pid=$!
    window=$(timeout 20 xdotool search --sync --onlyvisible --name '^lightrecall$' | head -n1) ||
        fail "no window came up: $(cat "$work/game.log")"
    xdotool windowfocus --sync "$window"
    park_pointer
}

# The pointer in the window's bottom-right corner: the game's arrow then covers one pixel.
park_pointer() { xdotool mousemove --window "$window" 959 719; }

# Waits for the window to show the screen of the shot NAME.png.
expect() {
    "$check" compare "$window" "$work/$1.png" --wait 20 --save "$work/window-$1.png" ||
        fail "the window never showed the $1 screen"
    echo "window tour: $1 agrees with the virtual machine's shot"
}

key() { xdotool key "$1"; }

# A click at a picture pixel, the button held a moment (the game looks at the button as it is).
click() {
    local wx=$(( ($1 * 2 + 1) * 3 / 2 )) wy=$(( ($2 * 2 + 1) * 18 / 10 ))
    sleep 1  # the menus wait half a second for a button still held
    xdotool mousemove --window "$window" "$wx" "$wy" mousedown 1 sleep 0.2 mouseup 1
    park_pointer
}

# Waits up to $1 seconds for the game to end; its status, or 124 when it has not ended.
wait_for_game() {
    for _ in $(seq $(( $1 * 10 ))); do
        if ! kill -0 "$game_pid" 2>/dev/null; then
            local status=0
            wait "$game_pid" || status=$?
            game_pid=""
            return "$status"
        fi
        sleep 0.1
    done
    return 124
}

# The tour, step by step; step n ends once the screen of step n is up.
tour_step() {
    case $1 in
        0) expect intro1 ;;
        1) key space; expect intro2 ;;
        2) key Return; expect menu ;;
        3) click 159 166; expect quit ;;
        4) click 159 97; expect last1 ;;
        5) key q; expect last2 ;;
        6) key x ;;
    esac
}

echo "window tour: on $DISPLAY, the whole tour"
start_game
for step in 0 1 2 3 4 5 6; do tour_step "$step"; done
status=0
wait_for_game 20 || status=$?
[ "$status" -eq 0 ] || fail "the program ended with status $status: $(cat "$work/game.log")"
echo "window tour: the program ended with status 0"

close_after=$(( RANDOM % 6 ))
close_delay_ms=$(( RANDOM % 1500 ))
echo "window tour: closing the window $close_delay_ms ms after step $close_after (seed $seed)"
start_game
for step in $(seq 0 "$close_after"); do tour_step "$step"; done
sleep "$(( close_delay_ms / 1000 )).$(printf '%03d' $(( close_delay_ms % 1000 )))"
"$check" close "$window" || fail "the window could not be asked to close"
status=0
wait_for_game 20 || status=$?
[ "$status" -eq 0 ] || fail "closing the window ended the program with status $status: $(cat "$work/game.log")"
echo "window tour: closing the window ended the program with status 0"
