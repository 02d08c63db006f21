#!/usr/bin/env bash
# The unit tests built for Windows, under Wine: the game's tests on the virtual machine
# (lightrecall_tests.exe) and the player's machine's on SDL's dummy drivers
# (lightrecall_player_tests.exe), each in a shuffled order, in a Wine prefix and on an X server of
# their own. Exit status 0 when both pass, 1 when either fails, 77 (with one line) where Wine
# cannot run at all.
#
# usage: wine_unit_tests.sh WINDOWS_BUILD
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
windows=$(cd "${1:?usage: wine_unit_tests.sh WINDOWS_BUILD}" && pwd)
source "$here/../../tools/windows/wine.sh"

wine_usable || wine_skip
work=$(mktemp -d "${TMPDIR:-/tmp}/lightrecall-wine-units.XXXXXX")
trap 'wine_stop; wine_x_stop; rm -rf "$work"' EXIT
wine_x_start "$work" || { echo "wine unit tests: no X server" >&2; exit 1; }
wine_start "$work" || wine_skip

export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
cd "$windows"
failed=0
for program in lightrecall_tests lightrecall_player_tests; do
  exe="$windows/$program.exe"
  [ -f "$exe" ] || { echo "wine unit tests: $exe is missing: make windows builds it" >&2; exit 1; }
  wine_run "$work/$program.out" "$work/$program.err" "$exe" --gtest_shuffle --gtest_brief=1
  tr -d '\r' <"$work/$program.out"
  if [ "$wine_status" != 0 ]; then
    echo "wine unit tests: $program.exe ended with status $wine_status" >&2
    tr -d '\r' <"$work/$program.err" >&2
    failed=1
  fi
done
exit "$failed"
