#!/usr/bin/env bash
# bench/page_idle.sh [SECONDS] [--webgl]: the page at rest in headless Chromium next to the floor
# page (bench/page_idle.mjs says what it measures). Builds the page first (make web), then the
# floor page into the web build's floor/ folder, and installs Debian's Chromium and the driver
# for it (make web-test-deps); IDLE_BUILD=0 measures the builds as they stand. SECONDS (60 by
# default) each run, ROUNDS (3) runs of each page; --webgl gives the browser WebGL.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true
web=${WEB_BUILD:-build-web}

if [ "${IDLE_BUILD:-1}" != 0 ]; then
    make --no-print-directory web web-test-deps WEB_BUILD="$web" >/dev/null
fi
# Debian's emscripten runs its JavaScript tools on node, which finds Debian's acorn only here.
NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}" \
    cmake --build "$web" --target lightrecall-floor >/dev/null
exec node bench/page_idle.mjs --web "$web" --seconds "$seconds" --rounds "${ROUNDS:-3}" "$@"
