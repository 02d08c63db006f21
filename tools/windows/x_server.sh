# shellcheck shell=bash
# Sourced by tools/windows/wine.sh where tests/e2e/x_server.sh (the X server every window test
# starts) is not there: the same three functions, so that the Windows scripts use that one as
# soon as it is.
#
# x_server_start DIR [SCREEN [OPTION...]] starts Xvfb on a free display with the screen given
# (1280x1024x24 unless given) and any more of Xvfb's options, its log in DIR/xvfb.log;
# x_server_pid is the server's process and DISPLAY names it. Returns 1 when the server did not
# start or does not answer. The server never resets when its last client leaves (a client
# connecting during a reset would be refused).
x_server_pid=""

x_server_start() {
  local dir=$1 screen=${2:-1280x1024x24} _
  shift $(($# < 2 ? $# : 2))
  rm -f "$dir/display"
  Xvfb -displayfd 3 -noreset -screen 0 "$screen" "$@" -nolisten tcp 3>"$dir/display" \
    >/dev/null 2>"$dir/xvfb.log" &
  x_server_pid=$!
  for _ in $(seq 100); do
    [ -s "$dir/display" ] && break
    kill -0 "$x_server_pid" 2>/dev/null || break
    sleep 0.1
  done
  [ -s "$dir/display" ] || return 1
  export DISPLAY=":$(head -n1 "$dir/display")"
  kill -0 "$x_server_pid" 2>/dev/null || return 1
  if command -v xdotool >/dev/null; then xdotool getdisplaygeometry >/dev/null 2>&1 || return 1; fi
}

# The server goes, by the signal given (KILL: it crashes; TERM, the default: it shuts down).
x_server_stop() {
  [ -n "$x_server_pid" ] || return 0
  kill "-${1:-TERM}" "$x_server_pid" 2>/dev/null || true
  wait "$x_server_pid" 2>/dev/null || true
  x_server_pid=""
}

# x_server_start, tried three times; on the last failure the server's log on standard error.
x_server_start_surely() {
  local _
  for _ in 1 2 3; do
    x_server_start "$@" && return 0
    x_server_stop KILL
  done
  echo "Xvfb did not start: $(cat "$1/xvfb.log")" >&2
  return 1
}
