#!/usr/bin/env bash
# The first window on the screens players have: a small laptop's 1024 x 600, 1366 x 768 with a
# panel, and an old 640 x 480, each on a bare X server and under a window manager (openbox).
# The window must open whole on the screen, frame and title bar included and off the panel, at
# the largest of 960 x 720, 640 x 480 and 320 x 240 that fits, titled "Light Recall"; Alt+Enter
# must cover the screen and bring the same window back.
#
#   tests/e2e/first_window.sh BUILD_DIR
set -euo pipefail

build=$(cd "${1:?usage: first_window.sh BUILD_DIR}" && pwd)
check="$build/lightrecall-windowcheck"
work=$(mktemp -d)
wm_pid=""
panel_pid=""
fail() {
    echo "first_window: $*" >&2
    [ -f "$work/game.log" ] && sed 's/^/  game: /' "$work/game.log" >&2
    exit 1
}
. "$(dirname "$0")/own_display.sh"
command -v openbox >/dev/null || fail "openbox is missing: run tools/install-deps.sh"
end_case() {
    for pid in $panel_pid $wm_pid; do kill "$pid" 2>/dev/null || true; done
    for pid in $panel_pid $wm_pid; do wait "$pid" 2>/dev/null || true; done
    panel_pid=""
    wm_pid=""
    cleanup_game
}
trap 'end_case; rm -rf "$work"' EXIT

# Where the window stands: frame x y w h, window x y w h, screen w h.
place() { "$check" place "$window"; }

# Waits until the window's place is $1 (a pattern of the place's fields), for 5 s at most.
wait_for_place() {
    local i now=""
    for i in $(seq 50); do
        now=$(place) || true
        # shellcheck disable=SC2053
        [[ $now == $1 ]] && return 0
        read -r -t 0.1 <>"$work/tick" || true
    done
    fail "$2: the window stands at '$now', not '$1'"
}

#       screen    window manager  panel  window
cases=("640x480   none            0      640x480"
       "640x480   openbox         0      320x240"
       "1024x600  none            0      640x480"
       "1024x600  openbox         0      640x480"
       "1366x768  none            0      960x720"
       "1366x768  openbox         0      960x720"
       "1366x768  openbox         32     640x480")
for c in "${cases[@]}"; do
    read -r screen manager panel size <<<"$c"
    name="$screen, $manager, panel $panel"
    start_x "${screen}x24"
    if [ "$manager" = openbox ]; then
        openbox --sm-disable >/dev/null 2>&1 &
        wm_pid=$!
        "$check" wm 10 || fail "$name: openbox did not start"
    fi
    if [ "$panel" -gt 0 ]; then
        "$check" panel "$panel" >"$work/panel.out" &
        panel_pid=$!
        # The window manager takes the strut in.
        for _ in $(seq 100); do
            grep -q ready "$work/panel.out" && break
            read -r -t 0.1 <>"$work/tick" || true
        done
    fi
    start_game
    wait_for_window
    read -r sw sh <<<"${screen/x/ }"
    read -r ww wh <<<"${size/x/ }"
    # Frame and window settle once the window manager has framed it.
    read -r -t 0.5 <>"$work/tick" || true
    read -r fx fy fw fh x y w h _ _ <<<"$(place)" || fail "$name: the window's place unknown"
    [ "$w x $h" = "$ww x $wh" ] || fail "$name: the window is $w x $h, not $ww x $wh"
    usable_h=$((sh - panel))
    if [ "$fx" -lt 0 ] || [ "$fy" -lt 0 ] || [ $((fx + fw)) -gt "$sw" ] ||
        [ $((fy + fh)) -gt "$usable_h" ]; then
        fail "$name: the frame $fw x $fh at $fx, $fy is not all on the screen's $sw x $usable_h"
    fi
    # Centred, to a pixel, frame and all.
    if [ $((2 * fx + fw - sw)) -lt -1 ] || [ $((2 * fx + fw - sw)) -gt 1 ] ||
        [ $((2 * fy + fh - usable_h)) -lt -1 ] || [ $((2 * fy + fh - usable_h)) -gt 1 ]; then
        fail "$name: the frame $fw x $fh at $fx, $fy is not centred on $sw x $usable_h"
    fi
    windowed="$(place)"
    # Fullscreen covers the whole screen, and the second Alt+Enter brings the window back.
    xdotool key --window "$window" alt+Return
    wait_for_place "* * * * 0 0 $sw $sh *" "$name: fullscreen"
    xdotool key --window "$window" alt+Return
    wait_for_place "$windowed" "$name: back from fullscreen"
    echo "ok: $name: $w x $h, frame $fw x $fh at $fx, $fy"
    end_case
done
