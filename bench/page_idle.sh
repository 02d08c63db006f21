#!/usr/bin/env bash
# bench/page_idle.sh [SECONDS] [--webgl] [--parts ...] [--idles ...]: the page in headless
# Chromium next to the floor page (bench/page_idle.mjs says what it measures). Builds the page
# first (make web), then the floor page into the web build's floor/ folder, and installs
# Debian's Chromium and the driver for it (make web-test-deps) and PulseAudio; IDLE_BUILD=0
# measures the builds as they stand. SECONDS (60 by default) each idle run, ROUNDS (3) runs of
# each part; --webgl gives the browser WebGL. The sound plays into a sound server of the bench's
# own, as on a player's desktop: PulseAudio on a null sink, in a private runtime folder, ended
# with the bench.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true
web=${WEB_BUILD:-build-web}

if [ "${IDLE_BUILD:-1}" != 0 ]; then
    make --no-print-directory web web-test-deps WEB_BUILD="$web" >/dev/null
fi
bash tools/install-deps.sh pulseaudio
# Debian's emscripten runs its JavaScript tools on node, which finds Debian's acorn only here.
NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}" \
    cmake --build "$web" --target lightrecall-floor >/dev/null

sound=$(mktemp -d)
pulse_pid=""
cleanup() {
    [ -z "$pulse_pid" ] || kill "$pulse_pid" 2>/dev/null || true
    [ -z "$pulse_pid" ] || wait "$pulse_pid" 2>/dev/null || true
    rm -rf "$sound"
}
trap cleanup EXIT
export XDG_RUNTIME_DIR=$sound
export PULSE_SERVER="unix:$sound/pulse/native"
HOME=$sound pulseaudio --daemonize=no --exit-idle-time=-1 -n --load=module-null-sink \
    --load=module-native-protocol-unix --log-target=stderr --log-level=error 2>"$sound/log" &
pulse_pid=$!
for _ in $(seq 50); do
    HOME=$sound pactl info >/dev/null 2>&1 && break
    sleep 0.1
done
HOME=$sound pactl info >/dev/null 2>&1 || { echo "page_idle.sh: no sound server" >&2; cat "$sound/log" >&2; exit 1; }

node bench/page_idle.mjs --web "$web" --seconds "$seconds" --rounds "${ROUNDS:-3}" "$@"
