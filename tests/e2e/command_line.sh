#!/usr/bin/env bash
# The program's command line, case by case: the status, what reaches standard output and
# standard error, and that nothing was shown or heard.
#
# Every case runs twice. First with no display at all (no DISPLAY, no WAYLAND_DISPLAY, no SDL
# driver chosen), where a program that went on to play would say there is no display and end
# with status 1. Then on SDL's dummy display with its disk audio driver and the timing log on,
# where any fade of the console's colours shows in the log and any opened sound device leaves
# its file. The case with no argument, the game itself, shows that both would be seen.
#
# usage: command_line.sh PROGRAM VERSION LICENSE
set -euo pipefail

program=$1
version=$2
licence=$3
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

usage='usage: lightrecall [--help | --version]'
copyright=$(grep -m1 '^Copyright' "$licence")

# Runs the program with the arguments given, in the environment named by $1; leaves status,
# out, err, and whether the log and the sound device's file were written.
run() {
    local how=$1
    shift
    rm -f "$tmp/log" "$tmp/audio"
    local -a environment=(env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER -u SDL_AUDIODRIVER
        -u SDL_RENDER_DRIVER LIGHTRECALL_TIMING_LOG="$tmp/log")
    if [ "$how" = dummy ]; then
        environment+=(SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$tmp/audio")
    fi
    status=0
    (cd "$tmp" && "${environment[@]}" timeout --preserve-status -s TERM 3 "$program" "$@") \
        >"$tmp/out" 2>"$tmp/err" || status=$?
    out=$(cat "$tmp/out")
    err=$(cat "$tmp/err")
}

# Whether nothing was shown or heard in the last run.
quiet_run() { [ ! -e "$tmp/log" ] && [ ! -e "$tmp/audio" ]; }

# Checks of the output, by kind of case.
check_help() {
    [ "$(head -n1 <<<"$out")" = "$usage" ] || fail "$1: the help does not start with the usage"
    local part
    for part in 'memory game of lights and tones' '^Keys:' '^  B  ' '^  M  ' '^  Q  ' \
        '^Files:' 'scores\.dat' '\*\.pcx' '^Options:' '^  --help ' '^  --version ' \
        'man 6 lightrecall'; do
        grep -Eq -- "$part" <<<"$out" || fail "$1: the help has no \"$part\""
    done
    [ -z "$err" ] || fail "$1: the help wrote to standard error: $err"
}
check_version() {
    [ "$(sed -n 1p <<<"$out")" = "lightrecall $version" ] || fail "$1: version line \"$(sed -n 1p <<<"$out")\""
    [ "$(sed -n 2p <<<"$out")" = "$copyright" ] || fail "$1: the copyright is not LICENSE's \"$copyright\""
    grep -q 'MIT licence' <<<"$out" || fail "$1: the version does not name the MIT licence"
    [ -z "$err" ] || fail "$1: the version wrote to standard error: $err"
}
# A wrong command line: one line naming the argument, then the usage, and nothing else.
check_wrong() {
    local named=$2
    [ -z "$out" ] || fail "$1: wrote to standard output: $out"
    [ "$(wc -l <<<"$err")" -eq 2 ] || fail "$1: not two lines on standard error: $err"
    grep -qF -- "\"$named\"" <<<"$(head -n1 <<<"$err")" || fail "$1: the first line does not name \"$named\": $err"
    [ "$(sed -n 2p <<<"$err")" = "$usage" ] || fail "$1: no usage after the named argument: $err"
}

# name | arguments (one a line, in a here-string) | status | check and what it names
cases=(
    "help|--help|0|help"
    "version|--version|0|version"
    "unknown option|--halp|2|wrong --halp"
    "short option|-h|2|wrong -h"
    "a word|play|2|wrong play"
    "an empty argument||2|wrong "
    "two dashes alone|--|2|wrong --"
    "help with an extra word|--help\nnow|2|wrong now"
    "version then help|--version\n--help|2|wrong --help"
    "help then version|--help\n--version|2|wrong --version"
    "unknown then help|-x\n--help|2|wrong -x"
)

for how in none dummy; do
    for row in "${cases[@]}"; do
        IFS='|' read -r name arguments want check <<<"$row"
        mapfile -t args < <(printf '%b\n' "$arguments")
        label="$name ($how display)"
        run "$how" "${args[@]}"
        [ "$status" -eq "$want" ] || fail "$label: status $status, not $want: $err"
        read -r kind named <<<"$check"
        case $kind in
            help) check_help "$label" ;;
            version) check_version "$label" ;;
            wrong) check_wrong "$label" "${named:-}" ;;
        esac
        quiet_run || fail "$label: the console faded or a sound device opened"
    done
done

# Help and version that cannot reach standard output: status 1 and a message.
for option in --help --version; do
    status=0
    env -u DISPLAY "$program" "$option" >/dev/full 2>"$tmp/err" || status=$?
    [ "$status" -eq 1 ] || fail "$option to a full disk: status $status, not 1"
    grep -q 'cannot write' "$tmp/err" || fail "$option to a full disk: no message: $(cat "$tmp/err")"
done

# With no argument the game plays: without a display it says so, status 1; on the dummy display
# it fades the console and opens the sound device, which the checks above would have seen.
run none
[ "$status" -eq 1 ] && grep -q 'no display' <<<"$err" ||
    fail "no argument, no display: status $status, $err"
rm -f "$tmp/log" "$tmp/audio"
(cd "$tmp" && exec env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=disk \
    SDL_DISKAUDIOFILE="$tmp/audio" LIGHTRECALL_TIMING_LOG="$tmp/log" "$program") >/dev/null 2>&1 &
game=$!
for _ in $(seq 100); do
    [ -s "$tmp/log" ] && [ -e "$tmp/audio" ] && break
    sleep 0.05
done
[ -s "$tmp/log" ] && [ -e "$tmp/audio" ] ||
    fail "no argument, dummy display: the game's fade or its sound device was not seen"
kill -TERM "$game" 2>/dev/null || true
wait "$game" || fail "no argument, dummy display: the game ended with status $?"

[ "$failures" -eq 0 ] || exit 1
echo "the command line: ${#cases[@]} cases, twice, and the game with none"
