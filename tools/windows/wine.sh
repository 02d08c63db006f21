# shellcheck shell=bash
# Sourced by the scripts that run Windows programs under Wine, headless (the Windows tests, the
# benches, the smoke test). A script does, in order:
#
#   wine_usable || wine_skip            # exit 77 with one clear line where Wine cannot run
#   wine_start DIR                      # a prefix of its own in DIR/prefix, its server started
#   wine_x_start DIR                    # an X server of its own and a window manager, for a
#                                       # program with a window
#   wine_run OUT ERR PROGRAM.exe ARG... # status in $wine_status
#   wine_launch OUT ERR PROGRAM.exe ... # the same in the background: $wine_pid; then wine_wait
#   wine_stop; wine_x_stop              # on every way out (a trap)
#
# Wine's server and the services it starts inherit the standard output and error of the first
# Wine program: started under a pipe ($(...), | tee, CTest), the pipe's reader would wait until
# the server exits, long after the program. So wine_start brings them up once with all three
# at /dev/null, and every program after them has its own output and error captured, and its
# exit status (the low 8 bits of the Windows one) read back, as for a Linux program.
#
# A fresh prefix takes 7 to 11 s to make (wineboot): one is made once per Wine version in the
# cache (WINDOWS_CACHE, by default ~/.cache/lightrecall-windows) and copied for each run.

wine_dir=""
wine_pid=""
wine_status=""
wine_why=""

_wine_here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$_wine_here/../../tests/e2e/x_server.sh"

# What every Wine program here runs with: no debug lines, no installer dialogs for .NET and
# Gecko (a fresh prefix would offer to download them), and sound to ALSA's null device, which
# Wine's WASAPI opens as a real card (without it, with no sound card, every Windows sound API
# fails to open, and ALSA writes its complaints to standard error).
_wine_environment() {
  export WINEPREFIX=$1
  export WINEDEBUG=-all
  export WINEDLLOVERRIDES="mscoree=d;mshtml=d"
  export WINEARCH=win64
  export ALSA_CONFIG_PATH="$wine_dir/asound.conf"
  mkdir -p "$wine_dir"
  printf 'pcm.!default { type null }\nctl.!default { type hw card 0 }\n' >"$ALSA_CONFIG_PATH"
}

# Whether Wine can run 64-bit programs here at all; if not, the reason in $wine_why.
wine_usable() {
  if ! command -v wine >/dev/null || ! command -v wineserver >/dev/null; then
    wine_why="Wine is not installed (make windows-deps installs it)"
    return 1
  fi
  if ! wine --version >/dev/null 2>&1; then
    wine_why="wine --version fails: $(wine --version 2>&1 | tail -n 1)"
    return 1
  fi
  return 0
}

# One line on standard output, and exit status 77, which CTest counts as a skip.
wine_skip() {
  echo "SKIPPED: Wine cannot run here: ${wine_why:-unknown reason}"
  exit 77
}

# Boots a new prefix in $WINEPREFIX and waits until its server has gone, so that everything is
# written. wineboot starts the server itself: one started before the prefix exists finds no
# C: drive, and its services start again and again. Nothing it starts inherits a pipe or the
# lock of the cache (fd 9).
_wine_boot() {
  unset DISPLAY WAYLAND_DISPLAY
  wineboot -i </dev/null >"$wine_dir/wineboot.log" 2>&1 9>&- || return 1
  wineserver -w </dev/null >/dev/null 2>&1 9>&-
}

# The cache's ready prefix for this Wine, made once: a fresh one is booted beside it and moved
# into place when complete, so that a run that stops half way leaves nothing half made.
_wine_template() {
  local cache=${WINDOWS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/lightrecall-windows}
  local version template fresh
  version=$(wine --version 2>/dev/null)
  version=${version//[^A-Za-z0-9.]/_}
  template="$cache/wine-prefix-$version"
  mkdir -p "$cache"
  (
    flock 9
    [ -f "$template/.complete" ] && exit 0
    fresh="$template.new.$$"
    rm -rf "$template" "$fresh"
    (_wine_environment "$fresh" && _wine_boot) ||
      { cat "$wine_dir/wineboot.log" >&2; rm -rf "$fresh"; exit 1; }
    touch "$fresh/.complete"
    mv "$fresh" "$template"
  ) 9>"$cache/wine-prefix.lock" </dev/null >/dev/null || return 1
  echo "$template"
}

# A copy of the ready prefix FROM in TO. Nine tenths of a prefix (630 of 700 MB) are Wine's own
# DLLs in C:\windows, which Wine writes only when it updates a prefix to a new version (a new
# template here): they are hard links to the template's where the two folders share a file
# system. The registry and the user's folders, which programs write, are real copies.
_wine_copy() {
  local from=$1 to=$2 entry
  rm -rf "$to"
  mkdir -p "$to/drive_c"
  for entry in "$from"/.[!.]* "$from"/*; do
    [ "$(basename "$entry")" = drive_c ] || cp -a "$entry" "$to/"
  done
  for entry in "$from"/drive_c/*; do
    if [ "$(basename "$entry")" = windows ]; then
      cp -al "$entry" "$to/drive_c/" 2>/dev/null || { rm -rf "$to/drive_c/windows"; cp -a "$entry" "$to/drive_c/"; }
    else
      cp -a "$entry" "$to/drive_c/"
    fi
  done
}

# A prefix of this script's own in DIR/prefix (copied from the cache's ready one, or made fresh
# with WINE_FRESH_PREFIX=1), the environment set for it, and its server and services started
# outside any pipe. Returns 1, with the reason in $wine_why, when Wine cannot start there.
wine_start() {
  local dir=$1 template
  wine_dir="$dir/wine"
  mkdir -p "$wine_dir"
  if [ "${WINE_FRESH_PREFIX:-0}" = 1 ]; then
    rm -rf "$dir/prefix"
    _wine_environment "$dir/prefix"
    (_wine_boot) || { wine_why="wineboot fails: $(tail -n 1 "$wine_dir/wineboot.log")"; return 1; }
  else
    template=$(_wine_template) || { wine_why="no Wine prefix could be made (wineboot failed)"; return 1; }
    _wine_copy "$template" "$dir/prefix"
    _wine_environment "$dir/prefix"
  fi
  # The server stays for 120 s after its last program, so that each program does not wait for
  # a new one; wine_stop ends it.
  wineserver -p 120 </dev/null >/dev/null 2>&1
  if ! wine cmd /c exit </dev/null >/dev/null 2>"$wine_dir/start.log"; then
    wine_why="wine cmd /c exit fails: $(tail -n 1 "$wine_dir/start.log")"
    return 1
  fi
}

# An X server of its own, 1280x1024 unless SCREEN is given, DISPLAY naming it, with a window
# manager (openbox) on it, as a desktop has: without one, Wine's X11 driver waits 2 s for a
# window manager's answer each time a program destroys its window, and the program ends 2 s
# late. WINE_WM=none leaves it out.
wine_wm_pid=""
wine_x_start() {
  local _
  x_server_start_surely "$1" "${2:-1280x1024x24}" || return 1
  [ "${WINE_WM:-openbox}" = none ] && return 0
  openbox --sm-disable </dev/null >"$1/openbox.log" 2>&1 &
  wine_wm_pid=$!
  for _ in $(seq 200); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
    kill -0 "$wine_wm_pid" 2>/dev/null || break
    sleep 0.05
  done
  echo "openbox did not start: $(cat "$1/openbox.log")" >&2
  return 1
}

# The window manager and the X server go.
wine_x_stop() {
  if [ -n "$wine_wm_pid" ]; then
    kill "$wine_wm_pid" 2>/dev/null || true
    wait "$wine_wm_pid" 2>/dev/null || true
    wine_wm_pid=""
  fi
  x_server_stop "$@"
}

# PROGRAM under Wine in the background, its standard output in OUT and its error in ERR, no
# standard input: its process in $wine_pid.
wine_launch() {
  local out=$1 err=$2
  shift 2
  wine "$@" </dev/null >"$out" 2>"$err" &
  wine_pid=$!
  wine_status=""
}

# Waits for the program wine_launch started; its exit status in $wine_status.
wine_wait() {
  wine_status=0
  wait "$wine_pid" || wine_status=$?
  wine_pid=""
}

# PROGRAM under Wine to its end: its exit status in $wine_status.
wine_run() {
  wine_launch "$@"
  wine_wait
}

# Ends a program still running, then the server and every Wine process of the prefix.
wine_stop() {
  if [ -n "$wine_pid" ]; then
    kill -KILL "$wine_pid" 2>/dev/null || true
    wait "$wine_pid" 2>/dev/null || true
    wine_pid=""
  fi
  [ -n "${WINEPREFIX:-}" ] || return 0
  wineserver -k </dev/null >/dev/null 2>&1 || true
  wineserver -w </dev/null >/dev/null 2>&1 || true
}
