#!/usr/bin/env bash
# bench/idle.sh [SECONDS]: what the player's machine costs and how fast it shows, measured on
# the real program in a virtual X display (Xvfb, no GPU), next to the floor: lightrecall-floor,
# the least SDL2 program that shows what the game shows while it waits (bench/floor/floor.cpp).
#
#  1. Idle: the game (build/lightrecall, in build/data) on its first screen, which waits with
#     the lights blinking; the floor; and the game with SDL_RENDER_DRIVER=software, one after
#     another, ROUNDS times (default 3), each for SECONDS (default 60) after a warm-up. Of each:
#     the processor time of all its threads and their wakeups (voluntary and involuntary
#     context switches), from /proc; the X server's processor time meanwhile; threads, resident
#     memory, presents; and from the timing log (LIGHTRECALL_TIMING_LOG) the time from each
#     palette write to the present that shows it.
#  2. Start-up, from every run of 1 and STARTS (default 4) more of the game and of the floor:
#     the time from the exec to the first present of a picture that is not all black, the
#     game's less its own 0.6 s fade; the fade itself; black presents before the picture.
#  3. The pointer: a menu screen (build/lightrecall-menu-probe) and the floor, each with its
#     pointer moved every 30 to 70 ms for 15 s: the time from each move to its present.
#  4. Tone onset (build/lightrecall-tone-probe): from the speaker's switching on to the first
#     audio buffer with the tone in it; with SDL's dummy audio driver where there is no sound
#     device.
#  5. With a sound server, as a desktop has one: a PulseAudio of the bench's own on a null sink
#     in a private runtime folder (and PipeWire with its PulseAudio server and WirePlumber, on a
#     private D-Bus, where they start): the game with its tones blinking (its first screen),
#     with the sound switched off by M on the blinking main menu, and on a silent screen (the
#     first instruction page), ROUNDS times each for SECONDS, the server's processor time and
#     wakeups counted beside the game's (and the server's own idle before); then the tone
#     probe through the server, its onsets soon after a tone and after a longer silence.
#     Sections 1 to 4 run with no sound server to be found (the case of a machine without
#     sound).
#
# Prints min/median/max of each figure for the game and the floor, the ratio of the medians,
# and the goal each figure answers to. Installs Xvfb when it is missing, as the set-up script
# installs everything else; builds first with `make build` (BUILD names another build folder,
# IDLE_BUILD=0 measures the build as it stands). `bash bench/idle.sh 10` is a quick run.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
rounds=${ROUNDS:-3}
starts=${STARTS:-4}
build=${BUILD:-build}
warm_up=3
probe_seconds=15
tone_seconds=6
design_fade_ms=600

bash tools/install-deps.sh xvfb xauth xdotool pulseaudio pulseaudio-utils pipewire pipewire-bin \
    pipewire-pulse wireplumber dbus
if [ "${IDLE_BUILD:-1}" != 0 ]; then make --no-print-directory build BUILD="$build" >/dev/null; fi
build=$(cd "$build" && pwd)

tmp=$(mktemp -d)
source tests/e2e/x_server.sh
run_pid=""
server_pids=()
cleanup() {
    [ -n "$run_pid" ] && kill "$run_pid" 2>/dev/null || true
    x_server_stop
    stop_server
    rm -rf "$tmp"
}
trap cleanup EXIT

# No sound server to be found unless a section starts one: a private runtime folder, and the
# servers named where none is.
mkdir -m 700 "$tmp/no-sound"
export XDG_RUNTIME_DIR="$tmp/no-sound" PULSE_SERVER="unix:$tmp/no-server" PIPEWIRE_REMOTE="$tmp/no-server"
unset DBUS_SESSION_BUS_ADDRESS

# A display of our own, on a free number.
x_server_start_surely "$tmp" || exit 1
xvfb_pid=$x_server_pid
unset WAYLAND_DISPLAY SDL_VIDEODRIVER SDL_RENDER_DRIVER SDL_FRAMEBUFFER_ACCELERATION SDL_AUDIODRIVER

source bench/figures.sh

# Latencies in ms from each "from" line to the first present at or after it.
latencies() {  # log from start_us
    awk -v from="$2" -v start="$3" '
        BEGIN { n = 0; done = 0 }
        $2 == from && $1 >= start { pending[n++] = $1 }
        $2 == "present" {
            for (i = done; i < n; i++) printf "%.3f\n", ($1 - pending[i]) / 1000
            done = n
        }' "$1"
}

# Start-up from the exec clock and the log: "startup_ms fade_ms black_presents exec_to_fade_ms
# fade_to_window_ms window_to_picture_ms"; the startup less the game's own fade.
# The fade runs from its first palette write to its last before the window opens. While the
# log is on, each of its 15,240 writes also writes a line, which lengthens the passes between
# its pauses by about 18 ms in all: the time within the passes is left out of both figures
# (without the log a pass takes microseconds).
startup_figures() {  # exec_file log is_game
    awk -v game="$3" -v fade="$design_fade_ms" '
        NR == FNR { exec_us = $1; next }
        $2 == "renderer" && !window { window = $1 }
        $2 == "palette" && !window {
            if (!first) first = $1
            if (last && $1 - last < 3000) passes += $1 - last
            last = $1
        }
        $2 == "present" && $3 == "black" && !picture { black++ }
        $2 == "present" && NF == 2 && !picture { picture = $1 }
        END {
            if (!picture) { print "-"; exit }
            total = (picture - exec_us - passes) / 1000
            if (game) {
                printf "%.1f %.1f %d %.1f %.1f %.1f\n", total - fade, (last - first - passes) / 1000,
                       black, (first - exec_us) / 1000, (window - last) / 1000, (picture - window) / 1000
            } else {
                printf "%.1f - %d - - %.1f\n", total, black, (picture - window) / 1000
            }
        }' "$1" "$2"
}

# Starts a program with its timing log and the exec clock; sets run_pid.
start_program() {  # who log clock
    local who=$1 log=$2 clock=$3
    case "$who" in
        game | forced)
            local forced=()
            [ "$who" = forced ] && forced=(SDL_RENDER_DRIVER=software)
            (cd "$build/data" && exec env "${forced[@]}" LIGHTRECALL_TIMING_LOG="$log" \
                "$build/lightrecall-exec-clock" "$clock" "$build/lightrecall") >"$tmp/$who.out" 2>&1 &
            ;;
        floor)
            LIGHTRECALL_TIMING_LOG="$log" "$build/lightrecall-exec-clock" "$clock" \
                "$build/lightrecall-floor" >"$tmp/$who.out" 2>&1 &
            ;;
    esac
    run_pid=$!
}
stop_program() {
    kill -TERM "$run_pid" 2>/dev/null || true
    wait "$run_pid" 2>/dev/null || true
    run_pid=""
}
take_startup() {  # who clock log
    local figures
    figures=$(startup_figures "$2" "$3" "$([ "$1" = floor ] && echo 0 || echo 1)")
    [ "$figures" = "-" ] && { echo "no picture from $1 within the time given:"; cat "$tmp/$1.out"; exit 1; }
    read -r total fade black to_fade to_window to_picture <<<"$figures"
    note "$1" startup "$total"
    note "$1" black "$black"
    note "$1" to_picture "$to_picture"
    if [ "$1" != floor ]; then
        note "$1" fade "$fade"
        note "$1" to_fade "$to_fade"
        note "$1" to_window "$to_window"
    fi
}

# A sound server of the bench's own, in a runtime folder of its own; server_env holds what a
# client needs to find it, server_pids its processes.
server_env=()
stop_server() {
    local pid
    for pid in "${server_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${server_pids[@]}"; do wait "$pid" 2>/dev/null || true; done
    server_pids=()
    server_env=()
}
wait_for_pulse() {  # seconds: whether a PulseAudio server answers through server_env
    local i
    for i in $(seq $(($1 * 10))); do
        env "${server_env[@]}" timeout 2 pactl info >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    return 1
}
start_pulseaudio() {
    local dir="$tmp/pulseaudio"
    mkdir -m 700 -p "$dir"
    cat >"$dir/server.pa" <<'PA'
load-module module-null-sink sink_name=bench
set-default-sink bench
load-module module-native-protocol-unix
PA
    server_env=(XDG_RUNTIME_DIR="$dir" PULSE_SERVER="unix:$dir/pulse/native" HOME="$dir"
        PIPEWIRE_REMOTE="$tmp/no-server")
    env "${server_env[@]}" pulseaudio -n -F "$dir/server.pa" --daemonize=no --exit-idle-time=-1 \
        --use-pid-file=no >"$dir/log" 2>&1 &
    server_pids=($!)
    wait_for_pulse 10 || { echo "PulseAudio did not start:"; cat "$dir/log"; stop_server; return 1; }
}
start_pipewire() {
    local dir="$tmp/pipewire" bus
    mkdir -m 700 -p "$dir"
    bus=$(dbus-daemon --session --fork --print-address=1 --print-pid=1 2>/dev/null) || return 1
    server_pids=("$(sed -n 2p <<<"$bus")")
    server_env=(-u PIPEWIRE_REMOTE XDG_RUNTIME_DIR="$dir" HOME="$dir"
        DBUS_SESSION_BUS_ADDRESS="$(head -n 1 <<<"$bus")" PULSE_SERVER="unix:$dir/pulse/native")
    local program
    for program in pipewire wireplumber pipewire-pulse; do
        env "${server_env[@]}" "$program" >"$dir/$program.log" 2>&1 &
        server_pids+=($!)
        sleep 0.5
    done
    if ! wait_for_pulse 10 || ! env "${server_env[@]}" timeout 2 \
        pactl load-module module-null-sink sink_name=bench >/dev/null 2>&1 ||
        ! env "${server_env[@]}" timeout 2 pactl set-default-sink bench >/dev/null 2>&1; then
        echo "PipeWire did not start headless; its rows are left out" >&2
        stop_server
        return 1
    fi
}

# 1. Idle, and a start-up from each run.
idle_run() {  # who
    local who=$1 log="$tmp/$1.log" clock="$tmp/$1.clock"
    start_program "$who" "$log" "$clock"
    sleep "$warm_up"
    kill -0 "$run_pid" 2>/dev/null || { echo "$who stopped:"; cat "$tmp/$who.out"; exit 1; }
    take_startup "$who" "$clock" "$log"
    local from_line t0 t1 x0 x1
    from_line=$(wc -l <"$log")
    task_sample "$run_pid" >"$tmp/s0"
    task_sample "$xvfb_pid" >"$tmp/x0"
    t0=$(now_s)
    sleep "$seconds"
    task_sample "$run_pid" >"$tmp/s1"
    task_sample "$xvfb_pid" >"$tmp/x1"
    t1=$(now_s)
    local span
    span=$(awk -v a="$t0" -v b="$t1" 'BEGIN { print b - a }')
    read -r cpu wakeups main_wakeups < <(task_delta "$tmp/s0" "$tmp/s1" "$run_pid" "$span")
    read -r x_cpu _ < <(task_delta "$tmp/x0" "$tmp/x1" "$xvfb_pid" "$span")
    note "$who" cpu "$cpu"
    note "$who" wakeups "$wakeups"
    note "$who" main_wakeups "$main_wakeups"
    note "$who" x_cpu "$x_cpu"
    note_process "$who" "$run_pid" "$log"
    stop_program
    tail -n +"$((from_line + 1))" "$log" >"$tmp/window"
    note_presents "$who" "$span" "$tmp/window"
    latencies "$tmp/window" palette 0 >>"$tmp/lat.$who.palette"
}
for round in $(seq "$rounds"); do
    echo "round $round of $rounds: the game, the floor, the game with SDL_RENDER_DRIVER=software, ${seconds} s each" >&2
    for who in game floor forced; do idle_run "$who"; done
done

# 2. More start-ups, alternately.
for _ in $(seq "$starts"); do
    for who in game floor; do
        log="$tmp/$who.start.log"
        clock="$tmp/$who.start.clock"
        : >"$log"
        start_program "$who" "$log" "$clock"
        for _ in $(seq 200); do
            awk '$2 == "present" && NF == 2 { found = 1; exit } END { exit !found }' "$log" && break
            sleep 0.05
        done
        stop_program
        take_startup "$who" "$clock" "$log"
    done
done

# 3. The pointer.
echo "the pointer moved on a menu screen and on the floor, ${probe_seconds} s each" >&2
(cd "$build/data" && LIGHTRECALL_TIMING_LOG="$tmp/probe.log" exec ../lightrecall-menu-probe "$probe_seconds") >"$tmp/probe.out" 2>&1 &
run_pid=$!
wait "$run_pid" || { echo "the menu probe failed:"; cat "$tmp/probe.out"; exit 1; }
LIGHTRECALL_TIMING_LOG="$tmp/floor.probe.log" "$build/lightrecall-floor" "$probe_seconds" --move-pointer >"$tmp/floor.out" 2>&1 &
run_pid=$!
wait "$run_pid" || { echo "the floor failed:"; cat "$tmp/floor.out"; exit 1; }
run_pid=""
for who in game floor; do
    log="$tmp/probe.log"
    [ "$who" = floor ] && log="$tmp/floor.probe.log"
    first=$(awk '$2 == "move" { print $1; exit }' "$log")
    latencies "$log" move "$((first + warm_up * 1000000))" >"$tmp/lat.$who.pointer"
done

# 4. Tone onset.
audio_driver=()
if [ -e /dev/snd ]; then
    audio="the sound device"
else
    audio="SDL's dummy audio driver, no sound device here"
    audio_driver=(SDL_AUDIODRIVER=dummy)
fi
(cd "$build/data" && exec env "${audio_driver[@]}" LIGHTRECALL_TIMING_LOG="$tmp/tone.log" \
    ../lightrecall-tone-probe "$tone_seconds") >"$tmp/tone.out" 2>&1 || true
awk '$2 == "tone" { t = $1 } $2 == "sound" && t { printf "%.3f\n", ($1 - t) / 1000; t = 0 }' \
    "$tmp/tone.log" 2>/dev/null >"$tmp/lat.game.tone" || true

# 5. With a sound server.
servers=()
sound_sample() {  # file: the game's threads, then every server process's
    { task_sample "$run_pid"; for p in "${server_pids[@]}"; do task_sample "$p"; done; } >"$1"
}
# Each process's share, from two samples: "cpu wakeups" over the span, for pids given.
share() {  # start end seconds pid...
    local a=$1 b=$2 span=$3 tids
    shift 3
    tids=$(for p in "$@"; do ls "/proc/$p/task" 2>/dev/null; done | tr '\n' ' ')
    awk -v s="$span" -v tids=" $tids " 'NR == FNR { ns[$1] = $2; sw[$1] = $3; next }
        index(tids, " " $1 " ") { cpu += $2 - ns[$1]; wk += $3 - sw[$1] }
        END { printf "%.3f %.1f\n", cpu / 1e9 / s * 100, wk / s }' "$a" "$b"
}
server_idle() {  # name
    local t0 t1 span
    run_pid=$$
    sound_sample "$tmp/i0"
    t0=$(now_s)
    sleep "$seconds"
    sound_sample "$tmp/i1"
    t1=$(now_s)
    run_pid=""
    span=$(awk -v a="$t0" -v b="$t1" 'BEGIN { print b - a }')
    read -r cpu wakeups < <(share "$tmp/i0" "$tmp/i1" "$span" "${server_pids[@]}")
    note "$1" server_idle_cpu "$cpu"
    note "$1" server_idle_wakeups "$wakeups"
}
game_window() {
    timeout 20 xdotool search --sync --onlyvisible --name '^Light Recall$' | head -n 1
}
# The game with the server, on one of three screens: its first, with the tones blinking
# (tones); the main menu with the sound switched off by M (muted); the first instruction page,
# which is silent (silent).
sound_run() {  # server scenario
    local name=$1 scenario=$2 window t0 t1 span
    (cd "$build/data" && exec env "${server_env[@]}" "$build/lightrecall") >"$tmp/sound.out" 2>&1 &
    run_pid=$!
    window=$(game_window) || { echo "no window with $name:"; cat "$tmp/sound.out"; exit 1; }
    sleep 1
    case "$scenario" in
        muted | silent)
            xdotool key --window "$window" space
            sleep 1.5
            xdotool key --window "$window" space
            sleep 2
            if [ "$scenario" = muted ]; then
                xdotool key --window "$window" m
            else
                # INSTRUCTIONS, at picture (159, 100) of the 960 x 720 window.
                xdotool mousemove --window "$window" 478 361 click 1
                xdotool mousemove --window "$window" 10 10
            fi
            ;;
    esac
    sleep "$warm_up"
    kill -0 "$run_pid" 2>/dev/null || { echo "the game stopped with $name:"; cat "$tmp/sound.out"; exit 1; }
    sound_sample "$tmp/g0"
    t0=$(now_s)
    sleep "$seconds"
    sound_sample "$tmp/g1"
    t1=$(now_s)
    span=$(awk -v a="$t0" -v b="$t1" 'BEGIN { print b - a }')
    read -r cpu wakeups < <(share "$tmp/g0" "$tmp/g1" "$span" "$run_pid")
    read -r s_cpu s_wakeups < <(share "$tmp/g0" "$tmp/g1" "$span" "${server_pids[@]}")
    note "$name" "${scenario}_cpu" "$cpu"
    note "$name" "${scenario}_wakeups" "$wakeups"
    note "$name" "${scenario}_server_cpu" "$s_cpu"
    note "$name" "${scenario}_server_wakeups" "$s_wakeups"
    note "$name" "${scenario}_sum_cpu" "$(awk -v a="$cpu" -v b="$s_cpu" 'BEGIN { print a + b }')"
    note "$name" "${scenario}_sum_wakeups" "$(awk -v a="$wakeups" -v b="$s_wakeups" 'BEGIN { print a + b }')"
    note "$name" "${scenario}_threads" "$(status_field "$run_pid" Threads)"
    stop_program
}
for name in pulseaudio pipewire; do
    "start_$name" || continue
    servers+=("$name")
    echo "with $name: the server idle, then the game's tones, the sound off and a silent screen, ${seconds} s each" >&2
    server_idle "$name"
    for round in $(seq "$rounds"); do
        for scenario in tones muted silent; do sound_run "$name" "$scenario"; done
    done
    (cd "$build/data" && exec env "${server_env[@]}" LIGHTRECALL_TIMING_LOG="$tmp/tone.$name.log" \
        ../lightrecall-tone-probe "$((tone_seconds * 4))") >"$tmp/tone.$name.out" 2>&1 || true
    for kind in near far; do
        awk -v k="$kind" '$2 == "tone" { t = $1; w = $3 } $2 == "sound" && t { if (w == k) printf "%.3f\n", ($1 - t) / 1000; t = 0 }' \
            "$tmp/tone.$name.log" 2>/dev/null >"$tmp/lat.$name.tone_$kind" || true
    done
    stop_server
done

# The report.
median_of() { stats "$1" | awk '{ print $2 }'; }
# One row: what, unit, the game's file, the floor's file ("" for none), goal, verdict.
row() {
    local a b ratio="" floor_shown=""
    a=$(stats "$3")
    if [ -n "$4" ]; then
        b=$(stats "$4")
        floor_shown=$(shown "$b" "$2")
        ratio=$(ratio_of "$a" "$b")
    fi
    printf '  %-34s %-24s %-24s %7s   %-24s %s\n' "$1" "$(shown "$a" "$2")" "$floor_shown" "$ratio" "$5" "$6"
}
header() { printf '  %-34s %-24s %-24s %7s   %-24s\n' "measure" "$1" "$2" "ratio" "goal"; }
# "ok" or "MISSED" by an awk condition on a and b; "-" when a figure is missing.
verdict() {  # condition a [b]
    local v
    for v in "$2" "${3:-0}"; do [[ "$v" =~ ^-?[0-9.]+$ ]] || { echo "-"; return; }; done
    awk -v a="$2" -v b="${3:-0}" "BEGIN { print ($1) ? \"ok\" : \"MISSED\" }"
}
lat_stat() { # file which (median|max)
    stats "$1" | awk -v w="$2" '{ print (w == "median") ? $2 : $3 }'
}
for who in game floor forced; do
    for kind in palette pointer tone; do
        f="$tmp/lat.$who.$kind"
        [ -s "$f" ] || continue
        lat_stat "$f" median >"$tmp/fig.$who.${kind}_median"
        lat_stat "$f" max >"$tmp/fig.$who.${kind}_max"
    done
done
g() { median_of "$tmp/fig.game.$1"; }
fl() { median_of "$tmp/fig.floor.$1"; }
fo() { median_of "$tmp/fig.forced.$1"; }
# The game's highest run: two runs of one program differ by a few per cent on a shared machine,
# so the forced renderer, now on the game's own path, is held to the game's spread.
gx() { stats "$tmp/fig.game.$1" | awk '{ print $3 }'; }

echo
echo "The player's machine against the floor on Xvfb, idle $seconds s at a time, rounds: $rounds;"
echo "median (min-max) over the runs, ratio of the medians. The game on its first screen; the renderer"
echo "it chose: $(cat "$tmp/renderer.game"), the floor's: $(cat "$tmp/renderer.floor"). Sound: $( [ -e /dev/snd ] && echo "a sound device" || echo "no sound device")."
header "the game" "the floor"
row "CPU, idle blinking screen" "%" "$tmp/fig.game.cpu" "$tmp/fig.floor.cpu" "<= 1.5x the floor" \
    "$(verdict "a <= 1.5 * b" "$(g cpu)" "$(fl cpu)")"
row "wakeups a second, all threads" "/s" "$tmp/fig.game.wakeups" "$tmp/fig.floor.wakeups" "<= 20 /s" \
    "$(verdict "a <= 20" "$(g wakeups)")"
row "wakeups a second, main thread" "/s" "$tmp/fig.game.main_wakeups" "$tmp/fig.floor.main_wakeups" "" ""
row "X server's CPU meanwhile" "%" "$tmp/fig.game.x_cpu" "$tmp/fig.floor.x_cpu" "" ""
row "presents a second" "/s" "$tmp/fig.game.presents" "$tmp/fig.floor.presents" "" ""
row "threads" "" "$tmp/fig.game.threads" "$tmp/fig.floor.threads" "" ""
row "resident memory" "MB" "$tmp/fig.game.rss" "$tmp/fig.floor.rss" "" ""
row "palette write -> present, median" "ms" "$tmp/fig.game.palette_median" "$tmp/fig.floor.palette_median" \
    "<= 2 ms" "$(verdict "a <= 2" "$(g palette_median)")"
row "palette write -> present, max" "ms" "$tmp/fig.game.palette_max" "$tmp/fig.floor.palette_max" \
    "<= 16.7 ms" "$(verdict "a <= 16.7" "$(g palette_max)")"
row "pointer move -> present, median" "ms" "$tmp/fig.game.pointer_median" "$tmp/fig.floor.pointer_median" \
    "<= 8 ms" "$(verdict "a <= 8" "$(g pointer_median)")"
row "pointer move -> present, max" "ms" "$tmp/fig.game.pointer_max" "$tmp/fig.floor.pointer_max" "" ""
row "exec -> first picture, less fade" "ms" "$tmp/fig.game.startup" "$tmp/fig.floor.startup" \
    "<= the floor + 60 ms" "$(verdict "a <= b + 60" "$(g startup)" "$(fl startup)")"
row "  exec -> the fade's first write" "ms" "$tmp/fig.game.to_fade" "" "" ""
row "  the fade's end -> window open" "ms" "$tmp/fig.game.to_window" "" "" ""
row "  window open -> first picture" "ms" "$tmp/fig.game.to_picture" "$tmp/fig.floor.to_picture" "" ""
row "black presents before the picture" "" "$tmp/fig.game.black" "$tmp/fig.floor.black" "none" \
    "$(verdict "a == 0" "$(g black)")"
row "the fade" "ms" "$tmp/fig.game.fade" "" "600 ms +- 1 %" \
    "$(verdict "a >= 594 && a <= 606" "$(g fade)")"
if [ -s "$tmp/lat.game.tone" ]; then
    row "tone onset, median" "ms" "$tmp/fig.game.tone_median" "" "" ""
    row "tone onset, max" "ms" "$tmp/fig.game.tone_max" "" "<= 10 ms" "$(verdict "a <= 10" "$(g tone_max)")"
else
    printf '  %-34s %s\n' "tone onset" "not measured: $(tail -n 1 "$tmp/tone.out" 2>/dev/null)"
fi
echo
echo "The game with SDL_RENDER_DRIVER=software against the game as it chooses (renderer: $(cat "$tmp/renderer.forced")):"
header "forced" "the game's choice"
row "CPU, idle blinking screen" "%" "$tmp/fig.forced.cpu" "$tmp/fig.game.cpu" "<= the game's runs" \
    "$(verdict "a <= b" "$(fo cpu)" "$(gx cpu)")"
row "wakeups a second, all threads" "/s" "$tmp/fig.forced.wakeups" "$tmp/fig.game.wakeups" "" ""
row "X server's CPU meanwhile" "%" "$tmp/fig.forced.x_cpu" "$tmp/fig.game.x_cpu" "" ""
row "threads" "" "$tmp/fig.forced.threads" "$tmp/fig.game.threads" "" ""
row "resident memory" "MB" "$tmp/fig.forced.rss" "$tmp/fig.game.rss" "<= the game's runs" \
    "$(verdict "a <= b" "$(fo rss)" "$(gx rss)")"
row "palette write -> present, median" "ms" "$tmp/fig.forced.palette_median" "$tmp/fig.game.palette_median" "" ""
row "exec -> first picture, less fade" "ms" "$tmp/fig.forced.startup" "$tmp/fig.game.startup" "" ""
echo
printf '  (%d palette writes of the game and %d of the floor measured; pointer moves: %d and %d;\n' \
    "$(wc -l <"$tmp/lat.game.palette")" "$(wc -l <"$tmp/lat.floor.palette")" \
    "$(wc -l <"$tmp/lat.game.pointer")" "$(wc -l <"$tmp/lat.floor.pointer")"
printf '   %d start-ups of each; tones: %d, %s)\n' "$(wc -l <"$tmp/fig.game.startup")" \
    "$(wc -l <"$tmp/lat.game.tone" 2>/dev/null || echo 0)" "$audio"

for name in "${servers[@]}"; do
    sv() { median_of "$tmp/fig.$name.$1"; }
    echo
    echo "With $name (the bench's own, on a null sink): the game and the server side by side, median (min-max)"
    echo "over $rounds rounds of $seconds s. The server idle: $(shown "$(stats "$tmp/fig.$name.server_idle_cpu")" "%") CPU,"
    echo "$(shown "$(stats "$tmp/fig.$name.server_idle_wakeups")" "/s") wakeups. The floor's CPU (no sound): $(shown "$(stats "$tmp/fig.floor.cpu")" "%")."
    header "the game" "the server"
    for scenario in tones muted silent; do
        case "$scenario" in
            tones) what="tones blinking" ;;
            muted) what="sound off (M), blinking" ;;
            silent) what="a silent screen" ;;
        esac
        f="$tmp/fig.$name.$scenario"
        row "$what: CPU" "%" "${f}_cpu" "${f}_server_cpu" "" ""
        row "$what: wakeups" "/s" "${f}_wakeups" "${f}_server_wakeups" "" ""
        row "$what: threads" "" "${f}_threads" "" "" ""
        if [ "$scenario" = tones ]; then
            row "  game + server, CPU" "%" "${f}_sum_cpu" "" "<= 3x the floor" \
                "$(verdict "a <= 3 * b" "$(sv tones_sum_cpu)" "$(fl cpu)")"
            row "  game + server, wakeups" "/s" "${f}_sum_wakeups" "" "<= 250 /s" \
                "$(verdict "a <= 250" "$(sv tones_sum_wakeups)")"
        else
            row "  game + server, CPU" "%" "${f}_sum_cpu" "" "<= 1.5x floor + server" \
                "$(verdict "a <= 1.5 * b" "$(sv "${scenario}_sum_cpu")" \
                    "$(awk -v a="$(fl cpu)" -v b="$(sv server_idle_cpu)" 'BEGIN { print a + b }')")"
            row "  the game's wakeups" "/s" "${f}_wakeups" "" "<= 20 /s" \
                "$(verdict "a <= 20" "$(sv "${scenario}_wakeups")")"
            row "  the server's, above its idle" "/s" "${f}_server_wakeups" "" "<= idle + 5 /s" \
                "$(verdict "a <= b + 5" "$(sv "${scenario}_server_wakeups")" "$(sv server_idle_wakeups)")"
        fi
    done
    for kind in near far; do
        f="$tmp/lat.$name.tone_$kind"
        [ -s "$f" ] || { printf '  %-34s %s\n' "tone onset ($kind)" "not measured: $(tail -n 1 "$tmp/tone.$name.out" 2>/dev/null)"; continue; }
        goal=10
        label="a tone within a second of the last"
        [ "$kind" = far ] && goal=25 && label="a tone after a longer silence"
        lat_stat "$f" median >"$tmp/fig.$name.tone_${kind}_median"
        lat_stat "$f" max >"$tmp/fig.$name.tone_${kind}_max"
        row "onset, $label, median" "ms" "$tmp/fig.$name.tone_${kind}_median" "" "<= $goal ms" \
            "$(verdict "a <= $goal" "$(sv "tone_${kind}_median")")"
        row "onset, $label, max" "ms" "$tmp/fig.$name.tone_${kind}_max" "" "" ""
    done
    printf '  (tones measured: %d soon after another, %d after a longer silence)\n' \
        "$(wc -l <"$tmp/lat.$name.tone_near")" "$(wc -l <"$tmp/lat.$name.tone_far")"
done
