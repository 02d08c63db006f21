#!/usr/bin/env bash
# The game built for Windows, as a player unzips it, under Wine on an X server of its own with a
# window manager, driven by xdotool and compared with the desktop build's replay tool's shots.
#
#  1. The zip unpacked into a folder of its own and the game started from another folder (it
#     finds its pictures beside itself): the intro picture as the virtual machine shows it, the
#     second intro page after a key, the main menu after another with the game's arrow at the
#     pointer, a click on QUIT opens the quit screen, YES and two keys through the last pages:
#     status 0. The window is titled "Light Recall" and is 960 x 720.
#  2. B at the intro: status 0.
#  3. The window closed (Alt+F4, as the title bar's close button): status 0.
#  4. A picture missing from the folder (the main menu's): after the intro's two pages, the
#     message naming it on standard error and status 1.
#  5. The session ended (wineboot --end-session, as a logoff): status 0.
#
# Each window's look is kept in WINDOWS_BUILD/wine-game/ (PNG), for a look at what the player
# sees. Exit status 0 when every check holds, 1 when one fails, 77 (with one line) where Wine
# cannot run at all.
#
# usage: wine_game.sh DESKTOP_BUILD WINDOWS_BUILD
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:?usage: wine_game.sh DESKTOP_BUILD WINDOWS_BUILD}" && pwd)
windows=$(cd "${2:?usage: wine_game.sh DESKTOP_BUILD WINDOWS_BUILD}" && pwd)
source "$here/../../tools/windows/wine.sh"

wine_usable || wine_skip
work=$(mktemp -d "${TMPDIR:-/tmp}/lightrecall-wine-game.XXXXXX")
looks="$windows/wine-game"
trap 'wine_stop; wine_x_stop; rm -rf "$work"' EXIT

fail() {
  echo "wine game: $*" >&2
  for f in "$work"/*.err; do [ -s "$f" ] && { echo "--- $(basename "$f")" >&2; tr -d '\r' <"$f" >&2; }; done
  echo "wine game: the window's looks are in $looks" >&2
  exit 1
}
for tool in Xvfb xdotool xprop openbox unzip; do
  command -v "$tool" >/dev/null || fail "$tool is missing: make windows-deps installs it"
done
check="$build/lightrecall-windowcheck"
zip="$windows/lightrecall-windows.zip"
[ -f "$zip" ] || fail "$zip is missing: make windows builds it"
rm -rf "$looks"
mkdir -p "$looks"

# ---- The virtual machine's shots -------------------------------------------------------------
# As the desktop's window tour: driver coordinates have x doubled; after every click the pointer
# is parked at driver (21, 60), picture (10, 60), off every zone, which a 960 x 720 window shows
# at (31, 217).
cat >"$work/tour.script" <<SCRIPT
at 0 move 21 60
at 3000 shot $work/intro1.png
at 3000 key SPACE
at 6000 shot $work/intro2.png
at 6000 key ENTER
at 9000 shot $work/menu.png
at 9000 click 318 166
at 9200 move 21 60
at 12000 shot $work/quit.png
at 12000 click 318 97
at 12200 move 21 60
at 15000 key q
at 18000 key x
until 25000
SCRIPT
"$build/lightrecall-replay" --data "$build/data" "$work/tour.script" >"$work/tour.record" ||
  fail "the replay tool failed on the tour"
grep -q ' exit 0$' "$work/tour.record" || fail "the tour did not end the program on the machine"

# ---- The zip, as a player unpacks it ---------------------------------------------------------
unzip -q "$zip" -d "$work/unpacked"
game="$work/unpacked/lightrecall"
for f in lightrecall.exe SDL2.dll tqintro1.pcx scores.dat "How to play.txt"; do
  [ -f "$game/$f" ] || fail "the zip holds no lightrecall/$f"
done
# The same without the main menu's picture, which the game reads after the intro's two pages.
cp -r "$game" "$work/missing"
rm "$work/missing/tqmain.pcx"

wine_x_start "$work" || fail "no X server with a window manager"
wine_start "$work" || wine_skip
mkdir -p "$work/elsewhere"
cd "$work/elsewhere"

window=""
# Starts the game of FOLDER under Wine (its output in NAME.out and NAME.err) and waits up to 30 s
# for its window. Each search is made afresh: one that meets a window of Wine's as it goes (the
# last game's, a service's) ends with an X error, which is no answer.
start() {
  local deadline=$((SECONDS + 30))
  wine_launch "$work/$2.out" "$work/$2.err" "$1/lightrecall.exe"
  window=""
  while [ -z "$window" ] && [ "$SECONDS" -lt "$deadline" ]; do
    window=$(xdotool search --onlyvisible --name '^Light Recall$' 2>/dev/null | head -n1) || true
    [ -n "$window" ] || sleep 0.1
  done
  [ -n "$window" ] || fail "no window came up for $2"
  xdotool windowfocus --sync "$window"
  xdotool mousemove --window "$window" 31 217
}

# Waits for the window to show the screen of the shot NAME.png.
expect() {
  "$check" compare "$window" "$work/$1.png" --wait 20 --save "$looks/$1.png" ||
    fail "the window never showed the $1 screen"
  echo "wine game: the $1 screen agrees with the virtual machine's shot"
}

# A click at a picture pixel, held 100 ms, as a hand clicks; the pointer parked again after it.
click() {
  xdotool mousemove --window "$window" $((($1 * 2 + 1) * 3 / 2)) $((($2 * 2 + 1) * 18 / 10))
  xdotool mousedown 1 sleep 0.1 mouseup 1
  sleep 0.1
  xdotool mousemove --window "$window" 31 217
}

# Waits up to 15 s for the game to end, and checks its status.
ends_with() {
  local _
  for _ in $(seq 150); do kill -0 "$wine_pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$wine_pid" 2>/dev/null && fail "$2: the game is still running 15 s on"
  wine_wait
  [ "$wine_status" = "$1" ] || fail "$2: status $wine_status, not $1"
  echo "wine game: $2: status $1"
}

# 1. The tour.
start "$game" tour
size=$(xdotool getwindowgeometry "$window" | awk '/Geometry:/ { print $2 }')
[ "$size" = 960x720 ] || fail "the first window is $size, not 960x720"
expect intro1
xdotool key space
expect intro2
xdotool key Return
expect menu
"$check" arrow "$window" --wait 5 --save "$looks/menu-arrow.png" || fail "no arrow at the pointer on the menu"
click 159 166
expect quit
click 159 97
sleep 2
xdotool key q
sleep 2
xdotool key x
ends_with 0 "intro, menu, quit, YES and the last pages"

# 2. B.
start "$game" boss
expect intro1
xdotool key b
ends_with 0 "B at the intro"

# 3. The window closed.
start "$game" close
expect intro1
xdotool key alt+F4
ends_with 0 "the window closed"

# 4. A picture missing.
start "$work/missing" missing
expect intro1
xdotool key space
expect intro2
xdotool key space
ends_with 1 "a picture missing"
said=$(tr -d '\r' <"$work/missing.err")
[ "$said" = 'lightrecall: cannot open picture file "tqmain.pcx"' ] ||
  fail "a picture missing: standard error says: $said"
echo "wine game: a picture missing: $said"

# 5. The session ended, as a logoff ends it.
start "$game" logoff
expect intro1
timeout 30 wineboot --end-session </dev/null >"$work/wineboot.log" 2>&1 || true
ends_with 0 "the session ended"

echo "wine game: passed"
