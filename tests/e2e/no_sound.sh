#!/usr/bin/env bash
# Without a sound card or a sound server, the game says it has no sound in one line, and
# nothing else reaches the terminal (ALSA's library would write nine lines of its own). The
# game runs on SDL's dummy display for two and a half seconds, past its first picture, where
# the sound starts, and is then ended by SIGTERM as a desktop ends it.
#
#   tests/e2e/no_sound.sh BUILD_DIR
# Exit status 77 (a skip) where this machine has a sound card.
set -euo pipefail

build=$(cd "${1:?usage: no_sound.sh BUILD_DIR}" && pwd)
if [ -e /dev/snd ] && [ -n "$(ls -A /dev/snd 2>/dev/null)" ]; then
    echo "no_sound: this machine has a sound card; skipped"
    exit 77
fi
# In the sanitizer build, the system libraries' own leaks are not the game's (as in the other
# tests of the program on a display of its own).
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$(cd "$(dirname "$0")" && pwd)/lsan.supp:print_suppressions=0"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -m 700 "$work/runtime"

# No sound server to be found: a private runtime folder, and servers named where none is.
(cd "$build/data" && exec env -u SDL_AUDIODRIVER -u DBUS_SESSION_BUS_ADDRESS \
    SDL_VIDEODRIVER=dummy XDG_RUNTIME_DIR="$work/runtime" HOME="$work" \
    PULSE_SERVER="unix:$work/no-server" PIPEWIRE_REMOTE="$work/no-server" \
    --default-signal=TERM "$build/lightrecall") >"$work/out" 2>"$work/err" &
game=$!
sleep 2.5
kill -TERM "$game"
status=0
wait "$game" || status=$?

fail() {
    echo "no_sound: $*" >&2
    sed 's/^/  stderr: /' "$work/err" >&2
    exit 1
}
[ "$status" = 0 ] || fail "the game ended with status $status"
[ ! -s "$work/out" ] || fail "the game wrote to standard output: $(cat "$work/out")"
lines=$(wc -l <"$work/err")
[ "$lines" = 1 ] || fail "$lines lines on standard error, not one"
grep -q '^lightrecall: no sound' "$work/err" || fail "no line saying the game has no sound"
echo "ok: $(cat "$work/err")"
