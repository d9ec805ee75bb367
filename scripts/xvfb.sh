# Sourced by the scripts that need a virtual X server (the Xvfb test, the frame benchmarks).
#
#   start_xvfb DIR [WIDTHxHEIGHT]   starts Xvfb on a display number it picks itself, waits until it
#                                   takes connections, exports DISPLAY and sets XVFB_PID; its log is
#                                   DIR/xvfb.log. Returns 1 (with a message) when it did not start.
#   stop_xvfb                       ends it (harmless when it is not running).
#
# -displayfd makes the server choose a free number and write it once it is ready, so parallel runs
# never share a display and nothing starts before the server can be reached.
start_xvfb() {
  local dir=$1 size=${2:-1280x720}
  XVFB_PID=
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$dir/display" 2>"$dir/xvfb.log" &
  XVFB_PID=$!
  for _ in $(seq 100); do
    [ -s "$dir/display" ] && break
    kill -0 "$XVFB_PID" 2>/dev/null || break
    sleep 0.1
  done
  if [ ! -s "$dir/display" ]; then
    echo "Xvfb did not start (its log: $dir/xvfb.log)" >&2
    return 1
  fi
  DISPLAY=":$(tr -d '[:space:]' <"$dir/display")"
  export DISPLAY
}

stop_xvfb() {
  if [ -n "${XVFB_PID:-}" ]; then
    kill "$XVFB_PID" 2>/dev/null || true
    wait "$XVFB_PID" 2>/dev/null || true
    XVFB_PID=
  fi
}
