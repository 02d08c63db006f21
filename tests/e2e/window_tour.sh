#!/usr/bin/env bash
# The real program in a real X server: lightrecall in its own window on Xvfb, driven by xdotool.
#
# First run: in the painted data folder, the two intro pages turned with keys, taps and clicks
# through the menus into the game and out, QUIT and YES clicked, the two last pages turned; the
# program must end with status 0. At each screen the window, scaled back to 320 x 200, must
# agree with the virtual machine's shot of the same screen (the replay tool's shots of the same
# tour), the game's pointer included, allowing only for the lights the blinkers light at random;
# on the main menu, the board sizes and the game the arrow must show at the pointer. On the main
# menu, Alt+Enter must fill the screen with the whole picture and a second one give the window
# back.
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
# Picture pixels to driver coordinates: x doubled. After every click the pointer is parked at
# driver (21, 60), picture (10, 60), off every zone and light; the window parks it at window
# (31, 217), the same driver position in a 960 x 720 window. The shots draw the game's pointer
# as the window does, so both must show it in the same place.
# The tour: the intro pages; a tap (no hold) on NEW GAME and on BACK; a 100 ms click on OPTIONS,
# which must stay on the options screen although its sound zone lies under the button; NORMAL
# PLAY held 300 ms, which must stay on the normal page although its OK lies under the button;
# OK; MAIN MENU; NEW GAME and 4 LIGHTS into the game; MENU; QUIT and YES; the two last pages.
park="move 21 60"
cat >"$work/tour.script" <<SCRIPT
at 0 $park
at 3000 shot $work/intro1.png
at 3000 key SPACE
at 6000 shot $work/intro2.png
at 6000 key ENTER
at 9000 shot $work/menu.png
at 9000 move 318 84
at 9000 down left
at 9000 up left
at 9100 $park
at 12000 shot $work/board.png
at 12000 move 318 161
at 12000 down left
at 12000 up left
at 12100 $park
at 15000 shot $work/menu2.png
at 15000 click 318 116
at 15200 $park
at 18000 shot $work/options.png
at 18000 move 318 60
at 18000 down left
at 18300 up left
at 18400 $park
at 21000 shot $work/normal.png
at 21000 click 318 60
at 21200 $park
at 24000 shot $work/options2.png
at 24000 click 318 157
at 24200 $park
at 27000 shot $work/menu3.png
at 27000 click 318 84
at 27200 $park
at 30000 shot $work/board2.png
at 30000 click 318 57
at 30200 $park
at 33000 shot $work/game.png
at 33000 click 578 75
at 33200 $park
at 36000 shot $work/menu4.png
at 36000 click 318 166
at 36200 $park
at 39000 shot $work/quit.png
at 39000 click 318 97
at 39200 $park
at 42000 shot $work/last1.png
at 42000 key q
at 45000 shot $work/last2.png
at 45000 key x
until 55000
SCRIPT
"$build/lightrecall-replay" --data "$data" "$work/tour.script" >"$work/tour.record" ||
    fail "the replay tool failed on the tour"
grep -q ' exit 0$' "$work/tour.record" || fail "the tour did not end the program on the machine"
# The pictures the machine opened from FROM ms up to TO ms, on one line.
opened() { awk -v from="$1" -v to="$2" '$2 == "open" && $1 >= from && $1 < to { printf "%s ", $3 }' \
    "$work/tour.record"; }
[ "$(opened 9000 12000)" = "tqdiff.pcx " ] || fail "the tap on NEW GAME did not choose it: $(opened 9000 12000)"
[ "$(opened 15000 18000)" = "tqoptns.pcx " ] ||
    fail "the click on OPTIONS did not choose once: $(opened 15000 18000)"
[ "$(opened 18000 21000)" = "norm.pcx " ] ||
    fail "the click held on NORMAL PLAY did not choose once: $(opened 18000 21000)"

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
    window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Light Recall$' | head -n1) ||
        fail "no window came up: $(cat "$work/game.log")"
    xdotool windowfocus --sync "$window"
    park_pointer
}

# The pointer off every zone and light, where the shots have it too.
park_pointer() { xdotool mousemove --window "$window" 31 217; }

# Waits for the window to show the screen of the shot NAME.png.
expect() {
    "$check" compare "$window" "$work/$1.png" --wait 20 --save "$work/window-$1.png" ||
        fail "the window never showed the $1 screen"
    echo "window tour: $1 agrees with the virtual machine's shot"
}

# The game's arrow is drawn at the pointer.
expect_arrow() {
    "$check" arrow "$window" --wait 5 --save "$work/window-arrow-$1.png" ||
        fail "no arrow at the pointer on the $1 screen"
    echo "window tour: the arrow shows on the $1 screen"
}

key() { xdotool key "$1"; }

# The window's size, as "WIDTHxHEIGHT".
window_size() { xdotool getwindowgeometry "$window" | awk '/Geometry:/ { print $2 }'; }

# Alt+Enter covers the whole X screen (there is no window manager here) with the whole picture,
# and a second Alt+Enter gives the window back; the screen of shot NAME shows all the while,
# and the arrow stays under the pointer, which the window moved under.
fullscreen_and_back() {
    xdotool key alt+Return
    for _ in $(seq 50); do [ "$(window_size)" = 1280x1024 ] && break; sleep 0.1; done
    [ "$(window_size)" = 1280x1024 ] || fail "Alt+Enter left the window at $(window_size)"
    expect_arrow "$1-fullscreen"
    # The parked place of the shots in a 1280 x 1024 window: the picture is 1280 x 960, 32 down.
    xdotool mousemove --window "$window" 42 322
    expect "$1"
    xdotool key alt+Return
    for _ in $(seq 50); do [ "$(window_size)" = 960x720 ] && break; sleep 0.1; done
    [ "$(window_size)" = 960x720 ] || fail "a second Alt+Enter left the window at $(window_size)"
    park_pointer
    expect "$1"
    echo "window tour: fullscreen and back"
}

# A click at a picture pixel with the button held HOLD ms (100 by default); 0 is a tap, the
# press and the release sent together. The pointer is parked again afterwards.
click() {
    local wx=$(( ($1 * 2 + 1) * 3 / 2 )) wy=$(( ($2 * 2 + 1) * 18 / 10 )) hold=${3:-100}
    xdotool mousemove --window "$window" "$wx" "$wy"
    if [ "$hold" -eq 0 ]; then
        xdotool click 1
    else
        xdotool mousedown 1 sleep "0.$(printf '%03d' "$hold")" mouseup 1
    fi
    sleep 0.1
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
        2) key Return; expect menu; expect_arrow menu; fullscreen_and_back menu ;;
        3) click 159 84 0; expect board; expect_arrow board ;;
        4) click 159 161 0; expect menu2 ;;
        # Still the same screen a second later: each click chose once.
        5) click 159 116 100; expect options; sleep 1; expect options ;;
        6) click 159 60 300; expect normal; sleep 1; expect normal ;;
        7) click 159 60; expect options2 ;;
        8) click 159 157; expect menu3 ;;
        9) click 159 84; expect board2 ;;
        10) click 159 57; expect game; expect_arrow game ;;
        11) click 289 75; expect menu4 ;;
        12) click 159 166; expect quit ;;
        13) click 159 97; expect last1 ;;
        14) key q; expect last2 ;;
        15) key x ;;
    esac
}
last_step=15

echo "window tour: on $DISPLAY, the whole tour"
start_game
for step in $(seq 0 "$last_step"); do tour_step "$step"; done
status=0
wait_for_game 20 || status=$?
[ "$status" -eq 0 ] || fail "the program ended with status $status: $(cat "$work/game.log")"
echo "window tour: the program ended with status 0"

close_after=$(( RANDOM % last_step ))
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
