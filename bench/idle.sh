#!/usr/bin/env bash
# bench/idle.sh [SECONDS]: what the player's machine costs and how fast it shows, measured on
# the real program in a virtual X display (Xvfb, no GPU).
#
#  1. The game (build/lightrecall, in build/data) on its first screen, which waits with the
#     lights blinking: its processor time over SECONDS (default 60) from /proc, its threads and
#     resident memory, and from its timing log (LIGHTRECALL_TIMING_LOG) the time from each
#     palette write to the present that shows it.
#  2. A menu screen with the pointer shown (build/lightrecall-menu-probe), whose pointer is moved
#     every 30 to 70 ms: the time from each move to the present that shows it.
#
# Prints each figure against its goal. Installs Xvfb when it is missing, as the set-up script
# installs everything else; builds first with `make build` (BUILD names another build folder).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
build=${BUILD:-build}
probe_seconds=15
warm_up=3

bash tools/install-deps.sh xvfb xauth
# IDLE_BUILD=0 measures the build as it stands, without building first.
if [ "${IDLE_BUILD:-1}" != 0 ]; then make --no-print-directory build BUILD="$build" >/dev/null; fi

tmp=$(mktemp -d)
xvfb_pid=""
game_pid=""
cleanup() {
    [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$tmp"
}
trap cleanup EXIT

# A display of our own: Xvfb picks a free number and writes it to fd 3.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$tmp/display" >"$tmp/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$tmp/display" ] && break; sleep 0.1; done
[ -s "$tmp/display" ] || { echo "Xvfb did not start:"; cat "$tmp/xvfb.log"; exit 1; }
export DISPLAY=":$(head -n 1 "$tmp/display")"
unset WAYLAND_DISPLAY SDL_VIDEODRIVER

clk_tck=$(getconf CLK_TCK)
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
status_field() { awk -v f="$2:" '$1 == f { print $2 }' "/proc/$1/status"; }

# Latencies in ms from each "from" line to the first present at or after it, within the window.
latencies() {  # log from start_us end_us
    awk -v from="$2" -v start="$3" -v end="$4" '
        BEGIN { n = 0; done = 0 }
        $2 == from && $1 >= start && $1 <= end { pending[n++] = $1 }
        $2 == "present" {
            for (i = done; i < n; i++) printf "%.3f\n", ($1 - pending[i]) / 1000
            done = n
        }' "$1" | sort -n
}
median() { awk '{ v[NR] = $1 } END { if (NR == 0) print "-"; else if (NR % 2) print v[(NR + 1) / 2]; else printf "%.3f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
largest() { tail -n 1 | awk '{ print $1 } END { if (NR == 0) print "-" }'; }

# 1. The game, idle.
(cd "$build/data" && LIGHTRECALL_TIMING_LOG="$tmp/game.log" exec ../lightrecall) >"$tmp/game.out" 2>&1 &
game_pid=$!
sleep "$warm_up"
kill -0 "$game_pid" 2>/dev/null || { echo "the game stopped:"; cat "$tmp/game.out"; exit 1; }
start_line=$(wc -l <"$tmp/game.log")
t0=$(cpu_ticks "$game_pid")
sleep "$seconds"
t1=$(cpu_ticks "$game_pid")
threads=$(status_field "$game_pid" Threads)
rss_kb=$(status_field "$game_pid" VmRSS)
kill -TERM "$game_pid"
wait "$game_pid" || true
game_pid=""
tail -n +"$((start_line + 1))" "$tmp/game.log" >"$tmp/game.window"
latencies "$tmp/game.window" palette 0 999999999999999999 >"$tmp/palette.ms"
presents=$(awk '$2 == "present"' "$tmp/game.window" | wc -l)
renderer=$(awk '$2 == "renderer" { print $3; exit }' "$tmp/game.log")
cpu=$(awk -v d="$((t1 - t0))" -v hz="$clk_tck" -v s="$seconds" 'BEGIN { printf "%.2f", d / hz / s * 100 }')

# 2. A menu with the pointer moving.
(cd "$build/data" && LIGHTRECALL_TIMING_LOG="$tmp/probe.log" exec ../lightrecall-menu-probe "$probe_seconds") >"$tmp/probe.out" 2>&1 &
game_pid=$!
wait "$game_pid" || { echo "the menu probe failed:"; cat "$tmp/probe.out"; exit 1; }
game_pid=""
first=$(awk '$2 == "move" { print $1; exit }' "$tmp/probe.log")
latencies "$tmp/probe.log" move "$((first + warm_up * 1000000))" 999999999999999999 >"$tmp/pointer.ms"

verdict() { awk -v v="$1" -v g="$2" 'BEGIN { print (v != "-" && v + 0 <= g + 0) ? "ok" : "MISSED" }'; }
pal_median=$(median <"$tmp/palette.ms")
pal_max=$(largest <"$tmp/palette.ms")
ptr_median=$(median <"$tmp/pointer.ms")
ptr_max=$(largest <"$tmp/pointer.ms")

echo "The player's machine on Xvfb ($seconds s idle, $presents presents; pointer moved for $((probe_seconds - warm_up)) s)"
printf '  %-40s %10s   %-10s %s\n' "measure" "now" "goal" ""
printf '  %-40s %9s%%   %-10s %s\n' "CPU of the idle blinking screen" "$cpu" "<= 1 %" "$(verdict "$cpu" 1)"
printf '  %-40s %7s ms   %-10s %s\n' "palette write -> present, median" "$pal_median" "<= 8 ms" "$(verdict "$pal_median" 8)"
printf '  %-40s %7s ms   %-10s %s\n' "palette write -> present, max" "$pal_max" "<= 16.7 ms" "$(verdict "$pal_max" 16.7)"
printf '  %-40s %7s ms   %-10s %s\n' "pointer move -> present, median" "$ptr_median" "<= 8 ms" "$(verdict "$ptr_median" 8)"
printf '  %-40s %7s ms\n' "pointer move -> present, max" "$ptr_max"
printf '  %-40s %10s\n' "renderer" "$renderer"
printf '  %-40s %10s\n' "threads" "$threads"
printf '  %-40s %7s MB\n' "resident memory" "$((rss_kb / 1024))"
printf '  (%d palette writes, %d pointer moves measured)\n' "$(wc -l <"$tmp/palette.ms")" "$(wc -l <"$tmp/pointer.ms")"
