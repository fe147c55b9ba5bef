# A private X server for scripts that open windows without a display of their
# own (the screenshot tests, scripts/demo.sh). Source this file, then:
#   start_xvfb   starts /usr/bin/Xvfb (1280x1024x24, no TCP, -noreset so that a
#                probe connection closing does not reset it) on a free display
#                between :300 and :899, picked from the shell's process id;
#                waits until the server answers, exports DISPLAY and keeps its
#                process id in xvfb_pid. Tries 20 displays; returns 1 when none
#                could be started.
#   stop_xvfb    ends the server start_xvfb started, if any, and waits for it.
xvfb_pid=""

start_xvfb() {
  local attempt n
  for attempt in $(seq 0 19); do
    n=$(( 300 + ($$ + attempt * 37) % 600 ))
    { [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; } && continue
    /usr/bin/Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp -noreset >/dev/null 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 1 100); do
      if ! kill -0 "$xvfb_pid" 2>/dev/null; then xvfb_pid=""; break; fi
      if DISPLAY=":$n" xdpyinfo >/dev/null 2>&1; then export DISPLAY=":$n"; return 0; fi
      sleep 0.1
    done
    stop_xvfb
  done
  return 1
}

stop_xvfb() {
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null || true
  fi
  xvfb_pid=""
}
