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
#  6. Scaled displays (150 % and 200 %, Windows' DPI set in the prefix before the game starts),
#     and a laptop's 1366 x 768 less a panel, each on an X server of its own: the window as
#     Windows has it aware of each display's DPI, the display's DPI the one set, the window's size
#     in real pixels the first-window rule's for that screen with the frame Windows puts around
#     it (not scaled by the DPI, not smaller), centred frame and all and whole on the screen;
#     and every pixel of the window the virtual machine's shot scaled as the game's presenter
#     scales it, on the intro, on the main menu with the game's arrow at the pointer, and on the
#     quit screen after QUIT is clicked (held, or tapped): sharp at the real pixels.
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
panel_pid=""
trap '[ -z "$panel_pid" ] || kill "$panel_pid" 2>/dev/null; wine_stop; wine_x_stop; rm -rf "$work"' EXIT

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

# 6. Scaled displays. What Wine 8 does there (found by experiment and in its source), and so what
# this can show:
#  - Wine makes every program aware of each display's DPI (per monitor, version 1) before it
#    reads the program's manifest, unless its DPI scaling is switched on (DpiScalingVer in the
#    same registry key); switched on, it reads the manifest but knows no version 2 and stops at
#    that first name, leaving the game unaware, which Wine 8 then scales no more than an aware
#    one. So the window's awareness below is Wine's own, whatever the manifest says: the
#    manifest itself is tested as Windows reads it (tests/player/windows/manifest_test.cpp).
#  - Wine never stretches a window's picture as a bitmap; an unaware window only opens at the
#    size it asked for on a screen Wine tells it is smaller (1280 x 1024 at 200 % is 640 x 512
#    to it). So what fails here is the game's own doing: a window sized in scaled units (SDL's
#    DPI scaling, say), the frame left out, a picture scaled by anything but the game.
#  - Another program asking the window's own DPI (GetDpiForWindow) gets 96 for any window aware
#    of each display's DPI (Wine's server does not know the monitor's): the monitor's DPI is read.
# Each case: DPI, screen, a panel's height, the first window's size there, the presenter (the
# default, Direct3D, the GPU's under Wine; or SDL's software renderer, the game's own scaler),
# and how QUIT is clicked on the menu (held 100 ms as a hand clicks, or tapped with no hold).
# An unaware program would open 960 x 720 at 150 % on 1600 x 1200 (1067 x 800 to it), and
# 320 x 240 at 200 % on 1280 x 1024, both scaled by Windows (1440 x 1080, 640 x 480). With the
# frame at 200 % (5, 42, 5 and 5 pixels under Wine) 720 rows do not fit in 760; less a 40-pixel
# panel, a 1366 x 768 laptop has 728 rows, too few for 720 and the title bar.
#         dpi  screen     panel  window   presenter  click
dpi_cases=("144  1600x1200  0      960x720  gpu        held"
           "192  1280x1024  0      960x720  gpu        tapped"
           "192  1280x1024  0      960x720  software   held"
           "192  1280x760   0      640x480  gpu        held"
           "96   1366x768   40     640x480  gpu        tapped")

# The window at picture pixel (X, Y) of a WW x WH window, and at the driver's (21, 60), where
# the virtual machine's pointer is parked.
picture_at() { xdotool mousemove --window "$window" $(((2 * $1 + 1) * ww / 640)) $(((2 * $2 + 1) * wh / 400)); }
park() { xdotool mousemove --window "$window" $((43 * ww / 1280)) $((121 * wh / 400)); }

# Every pixel of the window is the shot NAME.png scaled by the case's presenter.
sharp() {
  "$check" sharp "$window" "$work/$1.png" --presenter "$presenter" --wait 20 \
    --save "$looks/dpi$n-$1.png" || fail "$name: the $1 screen is not the shot scaled sharp"
}

# The window as Windows has it: aware of each display's DPI, on a display of the DPI set, its
# size the expected one, centred on the usable area frame and all; and its frame, as the window
# manager drew it, whole on the screen less the panel.
windows_says() {
  local out="$work/dpi$n/windows.out" aware monitor_dpi cw ch wl wt wr wb kl kt kr kb
  local fx fy fw fh
  timeout 30 wine "$windows/lightrecall-windowdpi.exe" </dev/null >"$out" 2>"$work/dpi$n.err" ||
    fail "$name: Windows cannot say what the window is"
  read -r aware _ monitor_dpi cw ch wl wt wr wb kl kt kr kb < <(tr -d '\r' <"$out")
  case "$aware" in
    per-monitor | per-monitor-v2) ;;
    *) fail "$name: the window is $aware of the display's DPI, not aware of each display's" ;;
  esac
  [ "$monitor_dpi" = "$dpi" ] || fail "$name: the display's DPI is $monitor_dpi, not $dpi"
  [ "$cw x $ch" = "$ww x $wh" ] || fail "$name: Windows has the window $cw x $ch, not $ww x $wh"
  local rect="($wl, $wt to $wr, $wb)" area="($kl, $kt to $kr, $kb)"
  if [ "$wl" -lt "$kl" ] || [ "$wt" -lt "$kt" ] || [ "$wr" -gt "$kr" ] || [ "$wb" -gt "$kb" ]; then
    fail "$name: the window, frame and all $rect, is not all on the usable area $area"
  fi
  if [ $(((wl - kl) - (kr - wr))) -lt -1 ] || [ $(((wl - kl) - (kr - wr))) -gt 1 ] ||
    [ $(((wt - kt) - (kb - wb))) -lt -1 ] || [ $(((wt - kt) - (kb - wb))) -gt 1 ]; then
    fail "$name: the window, frame and all $rect, is not centred on the usable area $area"
  fi
  read -r fx fy fw fh _ <<<"$("$check" place "$window")" || fail "$name: the window's place unknown"
  if [ "$fx" -lt 0 ] || [ "$fy" -lt 0 ] || [ $((fx + fw)) -gt "$sw" ] ||
    [ $((fy + fh)) -gt $((sh - panel)) ]; then
    fail "$name: the frame $fw x $fh at $fx, $fy is not all on the screen's $sw x $((sh - panel))"
  fi
  echo "wine game: $name: $aware, $ww x $wh, frame $fw x $fh at $fx, $fy"
}

n=0
for c in "${dpi_cases[@]}"; do
  read -r dpi screen panel size presenter how <<<"$c"
  n=$((n + 1))
  name="$dpi dpi on $screen, panel $panel, $presenter presenter"
  read -r sw sh <<<"${screen/x/ }"
  read -r ww wh <<<"${size/x/ }"
  wine_stop
  wine_x_stop
  mkdir -p "$work/dpi$n"
  wine_x_start "$work/dpi$n" "${screen}x24" || fail "$name: no X server with a window manager"
  if [ "$panel" -gt 0 ]; then
    "$check" panel "$panel" >"$work/dpi$n/panel.out" &
    panel_pid=$!
    for _ in $(seq 100); do grep -q ready "$work/dpi$n/panel.out" && break; sleep 0.1; done
  fi
  wine_start "$work/dpi$n" || fail "$name: Wine does not start: $wine_why"
  timeout 30 wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f \
    </dev/null >"$work/dpi$n/reg.log" 2>&1 || fail "$name: the DPI cannot be set"
  if [ "$presenter" = software ]; then export SDL_RENDER_DRIVER=software; fi
  start "$game" "dpi$n"
  unset SDL_RENDER_DRIVER
  park
  geometry=$(xdotool getwindowgeometry "$window" | awk '/Geometry:/ { print $2 }')
  [ "$geometry" = "$size" ] || fail "$name: the window is $geometry, not $size"
  windows_says
  sharp intro1
  xdotool key space
  "$check" compare "$window" "$work/intro2.png" --wait 20 || fail "$name: no second intro page"
  xdotool key Return
  sharp menu
  picture_at 159 166
  if [ "$how" = held ]; then xdotool mousedown 1 sleep 0.1 mouseup 1; else xdotool click 1; fi
  sleep 0.1
  park
  sharp quit
  echo "wine game: $name: the intro, the menu and, QUIT $how, the quit screen sharp"
  xdotool key b
  ends_with 0 "$name: B"
  if [ -n "$panel_pid" ]; then
    kill "$panel_pid" 2>/dev/null || true
    wait "$panel_pid" 2>/dev/null || true
    panel_pid=""
  fi
done

echo "wine game: passed"
