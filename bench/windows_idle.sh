#!/usr/bin/env bash
# bench/windows_idle.sh [SECONDS]: what the game built for Windows costs under Wine, idle, beside
# the floor built for Windows (bench/floor/floor.cpp, the least SDL2 program that shows what the
# game shows while it waits), in one run, on an X server of the bench's own (Xvfb, no GPU, a
# window manager) and a Wine prefix of its own, with a sound server as a desktop has one (a
# PulseAudio of the bench's own on a null sink in a private runtime folder, which Wine's own
# sound driver plays to).
#
#  1. Idle: the game on its first screen, which waits with the lights blinking and their tones
#     sounding; the floor; and the game with SDL_RENDER_DRIVER=software, one after another,
#     ROUNDS times (default 3), each for SECONDS (default 30) after a warm-up. Of each: the
#     processor time of all its threads and their wakeups (voluntary and involuntary context
#     switches), from /proc (a Windows program under Wine is a Linux process, its threads
#     Linux threads); the processor time of Wine's server, the X server and the sound server
#     meanwhile; threads, resident memory, presents, and from the timing log
#     (LIGHTRECALL_TIMING_LOG) the time from each palette write to the present that shows it,
#     and how late each of the game's timed waits ended (the machine's waits to the millisecond:
#     a high-resolution waitable timer, or the system's timer period set to 1 ms).
#  2. Start-up, from every run of 1 and STARTS (default 3) more of each: the time from the exec
#     of wine to the first present of a picture that is not all black (for the game less the
#     design's 0.6 s fade), and from the window's opening to that picture.
#
# The timing log's clock on Windows is the performance counter, which Wine reads from Linux's
# CLOCK_MONOTONIC_RAW: the exec is timed on that clock.
#
# Prints min/median/max of each figure for the game and the floor and the ratio of the medians.
# Builds first with `make windows` (WINDOWS_BUILD names the folder, BUILD the desktop build,
# IDLE_BUILD=0 measures the builds as they stand). `bash bench/windows_idle.sh 10` is a quick run.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-30}
rounds=${ROUNDS:-3}
starts=${STARTS:-3}
build=${BUILD:-build}
windows=${WINDOWS_BUILD:-build-windows}
warm_up=4
design_fade_ms=600

if [ "${IDLE_BUILD:-1}" != 0 ]; then
    make --no-print-directory windows BUILD="$build" WINDOWS_BUILD="$windows" >/dev/null
fi
bash tools/install-deps.sh pulseaudio pulseaudio-utils
windows=$(cd "$windows" && pwd)
source tools/windows/wine.sh
wine_usable || wine_skip

tmp=$(mktemp -d)
pulse_pid=""
cleanup() {
    wine_stop
    wine_x_stop
    [ -n "$pulse_pid" ] && { kill "$pulse_pid" 2>/dev/null || true; wait "$pulse_pid" 2>/dev/null || true; }
    rm -rf "$tmp"
}
trap cleanup EXIT

# The sound server, as a desktop has one.
mkdir -m 700 -p "$tmp/pulse"
cat >"$tmp/pulse/server.pa" <<'PA'
load-module module-null-sink sink_name=bench
set-default-sink bench
load-module module-native-protocol-unix
PA
export XDG_RUNTIME_DIR="$tmp/pulse" PULSE_SERVER="unix:$tmp/pulse/pulse/native"
HOME="$tmp/pulse" pulseaudio -n -F "$tmp/pulse/server.pa" --daemonize=no --exit-idle-time=-1 \
    --use-pid-file=no >"$tmp/pulse/log" 2>&1 &
pulse_pid=$!
for _ in $(seq 100); do timeout 2 pactl info >/dev/null 2>&1 && break; sleep 0.1; done
timeout 2 pactl info >/dev/null 2>&1 || { echo "PulseAudio did not start:"; cat "$tmp/pulse/log"; exit 1; }
# Wine's ALSA driver, set to the null device by wine.sh, is its second choice: its PulseAudio
# driver, its first, plays to the bench's server.

wine_x_start "$tmp" || exit 1
xvfb_pid=$x_server_pid
wine_start "$tmp" || wine_skip
# The prefix's own server: the one whose folder is named after the prefix's device and inode.
server_dir="server-$(stat -c %D "$WINEPREFIX")-$(printf %x "$(stat -c %i "$WINEPREFIX")")"
wineserver_pid=""
for p in $(pgrep wineserver); do
    [ "$(basename "$(readlink "/proc/$p/cwd" 2>/dev/null)")" = "$server_dir" ] && wineserver_pid=$p
done
[ -n "$wineserver_pid" ] || { echo "no Wine server found for the bench's prefix" >&2; exit 1; }
unset SDL_VIDEODRIVER SDL_RENDER_DRIVER SDL_AUDIODRIVER

source bench/figures.sh
raw_clock_us() { python3 -c 'import time; print(time.clock_gettime_ns(time.CLOCK_MONOTONIC_RAW) // 1000)'; }

latencies() {  # log from: ms from each "from" line to the first present at or after it
    awk -v from="$2" '
        BEGIN { n = 0; done = 0 }
        $2 == from && NF >= 3 { pending[n++] = $1 }
        $2 == "present" && NF <= 3 {
            for (i = done; i < n; i++) printf "%.3f\n", ($1 - pending[i]) / 1000
            done = n
        }' "$1"
}

# ms by which each timed wait of the game (a delay, or a step of one) ended after the moment it
# was asked to end at: its timing log line is "<us> wait <asked_us> <started_us>".
waits_late() {  # log
    awk '$2 == "wait" && NF >= 4 { printf "%.3f\n", ($1 - $4 - $3) / 1000 }' "$1"
}

# "startup_ms window_to_picture_ms": from the exec to the first picture not all black, less the
# fade for the game; from the window's opening (its renderer line) to that picture.
startup_figures() {  # exec_us log is_game
    awk -v exec_us="$1" -v game="$3" -v fade="$design_fade_ms" '
        $2 == "renderer" && !window { window = $1 }
        $2 == "present" && NF == 2 && !picture { picture = $1 }
        END {
            if (!picture) { print "-"; exit }
            printf "%.1f %.1f\n", (picture - exec_us) / 1000 - (game ? fade : 0), (picture - window) / 1000
        }' "$2"
}

run_pid=""
start_program() {  # who log
    local who=$1 exe="$windows/lightrecall.exe" env=()
    [ "$who" = floor ] && exe="$windows/lightrecall-floor.exe"
    [ "$who" = forced ] && env=(SDL_RENDER_DRIVER=software)
    exec_us=$(raw_clock_us)
    env "${env[@]}" LIGHTRECALL_TIMING_LOG="$2" wine "$exe" </dev/null >"$tmp/$who.out" 2>"$tmp/$who.err" &
    run_pid=$!
}
stop_program() {
    kill -KILL "$run_pid" 2>/dev/null || true
    wait "$run_pid" 2>/dev/null || true
    run_pid=""
}
take_startup() {  # who exec_us log
    local figures total to_picture
    figures=$(startup_figures "$2" "$3" "$([ "$1" = floor ] && echo 0 || echo 1)")
    [ "$figures" = "-" ] && { echo "no picture from $1:"; tr -d '\r' <"$tmp/$1.err"; tail -3 "$3"; exit 1; }
    read -r total to_picture <<<"$figures"
    note "$1" startup "$total"
    note "$1" to_picture "$to_picture"
}

others() { echo "$xvfb_pid $wineserver_pid $pulse_pid"; }
idle_run() {  # who
    local who=$1 log="$tmp/$1.log" t0 t1 span from_line p
    : >"$log"
    start_program "$who" "$log"
    local started=$exec_us
    sleep "$warm_up"
    kill -0 "$run_pid" 2>/dev/null || { echo "$who stopped:"; tr -d '\r' <"$tmp/$who.err"; exit 1; }
    take_startup "$who" "$started" "$log"
    from_line=$(wc -l <"$log")
    task_sample "$run_pid" >"$tmp/s0"
    for p in $(others); do task_sample "$p"; done >"$tmp/o0"
    t0=$(now_s)
    sleep "$seconds"
    task_sample "$run_pid" >"$tmp/s1"
    for p in $(others); do task_sample "$p"; done >"$tmp/o1"
    t1=$(now_s)
    span=$(awk -v a="$t0" -v b="$t1" 'BEGIN { print b - a }')
    read -r cpu wakeups _ < <(task_delta "$tmp/s0" "$tmp/s1" "$run_pid" "$span")
    read -r o_cpu _ < <(task_delta "$tmp/o0" "$tmp/o1" 0 "$span")
    note "$who" cpu "$cpu"
    note "$who" wakeups "$wakeups"
    note "$who" others_cpu "$o_cpu"
    note_process "$who" "$run_pid" "$log"
    stop_program
    tail -n +"$((from_line + 1))" "$log" >"$tmp/window"
    note_presents "$who" "$span" "$tmp/window"
    latencies "$tmp/window" palette >>"$tmp/lat.$who.palette"
    waits_late "$tmp/window" >>"$tmp/late.$who"
}

for round in $(seq "$rounds"); do
    echo "round $round of $rounds: the game, the floor, the game with SDL_RENDER_DRIVER=software, ${seconds} s each" >&2
    for who in game floor forced; do idle_run "$who"; done
done
for _ in $(seq "$starts"); do
    for who in game floor; do
        log="$tmp/$who.start.log"
        : >"$log"
        start_program "$who" "$log"
        started=$exec_us
        for _ in $(seq 200); do
            awk '$2 == "present" && NF == 2 { found = 1; exit } END { exit !found }' "$log" && break
            sleep 0.05
        done
        stop_program
        take_startup "$who" "$started" "$log"
    done
done

# The report.
row() {  # what unit file_a file_b
    local a b ratio
    a=$(stats "$3")
    b=$(stats "$4")
    ratio=$(ratio_of "$a" "$b")
    printf '  %-40s %-24s %-24s %7s\n' "$1" "$(shown "$a" "$2")" "$(shown "$b" "$2")" "$ratio"
}
for who in game floor forced; do
    f="$tmp/lat.$who.palette"
    [ -s "$f" ] || continue
    stats "$f" | awk '{ print $2 }' >"$tmp/fig.$who.palette_median"
    stats "$f" | awk '{ print $3 }' >"$tmp/fig.$who.palette_max"
    f="$tmp/late.$who"
    [ -s "$f" ] || continue
    stats "$f" | awk '{ print $2 }' >"$tmp/fig.$who.late_median"
    sort -g "$f" | awk '{ v[NR] = $1 } END { i = int(NR * 0.99); if (i < 1) i = 1; print v[i] }' >"$tmp/fig.$who.late_99"
    stats "$f" | awk '{ print $3 }' >"$tmp/fig.$who.late_max"
done
f() { echo "$tmp/fig.$1.$2"; }

echo
echo "The game built for Windows against the floor built for Windows, both under $(wine --version) on"
echo "Xvfb with openbox, a PulseAudio of the bench's own; idle $seconds s at a time, rounds: $rounds;"
echo "median (min-max) over the runs, ratio of the medians. The game on its first screen (lights"
echo "blinking with their tones); its renderer: $(cat "$tmp/renderer.game"), the floor's: $(cat "$tmp/renderer.floor")."
printf '  %-40s %-24s %-24s %7s\n' "measure" "the game" "the floor" "ratio"
row "CPU, idle blinking screen" "%" "$(f game cpu)" "$(f floor cpu)"
row "wakeups a second, all threads" "/s" "$(f game wakeups)" "$(f floor wakeups)"
row "Wine's, X's and sound servers' CPU" "%" "$(f game others_cpu)" "$(f floor others_cpu)"
row "presents a second" "/s" "$(f game presents)" "$(f floor presents)"
row "threads" "" "$(f game threads)" "$(f floor threads)"
row "resident memory" "MB" "$(f game rss)" "$(f floor rss)"
row "palette write -> present, median" "ms" "$(f game palette_median)" "$(f floor palette_median)"
row "palette write -> present, max" "ms" "$(f game palette_max)" "$(f floor palette_max)"
row "timed waits: late by, median" "ms" "$(f game late_median)" "$(f floor late_median)"
row "timed waits: late by, 99th percentile" "ms" "$(f game late_99)" "$(f floor late_99)"
row "timed waits: late by, max" "ms" "$(f game late_max)" "$(f floor late_max)"
row "exec -> first picture (game: less fade)" "ms" "$(f game startup)" "$(f floor startup)"
row "  window open -> first picture" "ms" "$(f game to_picture)" "$(f floor to_picture)"
echo
echo "The game with SDL_RENDER_DRIVER=software (renderer: $(cat "$tmp/renderer.forced")) against the game as it chooses:"
printf '  %-40s %-24s %-24s %7s\n' "measure" "forced" "the game's choice" "ratio"
row "CPU, idle blinking screen" "%" "$(f forced cpu)" "$(f game cpu)"
row "wakeups a second, all threads" "/s" "$(f forced wakeups)" "$(f game wakeups)"
row "Wine's, X's and sound servers' CPU" "%" "$(f forced others_cpu)" "$(f game others_cpu)"
row "resident memory" "MB" "$(f forced rss)" "$(f game rss)"
row "palette write -> present, median" "ms" "$(f forced palette_median)" "$(f game palette_median)"
row "timed waits: late by, 99th percentile" "ms" "$(f forced late_99)" "$(f game late_99)"
echo
echo "  (timed waits: how long after its asked end each of the game's $(wc -l <"$tmp/late.game") waits ended; the floor"
echo "  keeps no log of its waits)"
echo
printf '  (%d start-ups of each)\n' "$(wc -l <"$(f game startup)")"
