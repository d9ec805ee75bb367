# Sourced by the scripts that need a virtual X server (the Xvfb test, the frame benchmarks).
#
#   start_xvfb DIR [WIDTHxHEIGHT]   starts Xvfb on a display number it picks itself, waits until it
#                                   takes connections (a client is answered), exports DISPLAY and sets
#                                   XVFB_PID; its log is DIR/xvfb.log. A server that dies or answers no
#                                   client is started again, three times in all; returns 1 (with its
#                                   log) when none did.
#   xvfb_alive                      true while the server runs and answers.
#   stop_xvfb                       ends it (harmless when it is not running).
#
# -displayfd makes the server choose a free number and write it once it is ready, so parallel runs
# never share a display and nothing starts before the server can be reached. -noreset keeps what
# clients set (a key bound with xmodmap) when the last of them disconnects: without it the server
# starts afresh each time, and a script's xmodmap, run while no other client is connected, is undone
# the moment it exits.
start_xvfb() {
  local dir=$1 size=${2:-1280x720} attempt
  for attempt in 1 2 3; do
    start_xvfb_once "$dir" "$size" && return 0
    echo "Xvfb did not start or took no connection (attempt $attempt; its log: $dir/xvfb.log):" >&2
    cat "$dir/xvfb.log" >&2 2>/dev/null || true
    stop_xvfb
  done
  return 1
}

# One try: the server started, said its display and answers a client.
start_xvfb_once() {
  local dir=$1 size=$2
  XVFB_PID=
  rm -f "$dir/display"
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset 3>"$dir/display" 2>"$dir/xvfb.log" &
  XVFB_PID=$!
  for _ in $(seq 100); do
    [ -s "$dir/display" ] && break
    kill -0 "$XVFB_PID" 2>/dev/null || return 1
    sleep 0.1
  done
  [ -s "$dir/display" ] || return 1
  DISPLAY=":$(tr -d '[:space:]' <"$dir/display")"
  export DISPLAY
  for _ in $(seq 100); do
    xvfb_alive && return 0
    kill -0 "$XVFB_PID" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}

# True while the server runs and takes connections; a script checks it before blaming the game.
xvfb_alive() {
  [ -n "${XVFB_PID:-}" ] && kill -0 "$XVFB_PID" 2>/dev/null && xdpyinfo >/dev/null 2>&1
}

stop_xvfb() {
  if [ -n "${XVFB_PID:-}" ]; then
    kill "$XVFB_PID" 2>/dev/null || true
    wait "$XVFB_PID" 2>/dev/null || true
    XVFB_PID=
  fi
}
