#!/usr/bin/env bash
# bench/pace.sh [TURNS]: the game's pace in the real window (see bench/pace.py): each playback
# step's length in ticks, at the fast and the slow speed, against 11 and 29. Installs Xvfb,
# xdotool and Python when they are missing, builds first (BUILD names another build folder;
# PACE_BUILD=0 measures the build as it stands) and plays on an X server of its own.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD:-build}
bash tools/install-deps.sh xvfb xdotool python3
if [ "${PACE_BUILD:-1}" != 0 ]; then make --no-print-directory build BUILD="$build" >/dev/null; fi

tmp=$(mktemp -d)
source tests/e2e/x_server.sh
trap 'x_server_stop; rm -rf "$tmp"' EXIT
x_server_start_surely "$tmp" || exit 1
BUILD="$build" python3 bench/pace.py "$@"
