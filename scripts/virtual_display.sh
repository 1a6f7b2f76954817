# Sourced by the scripts that run kibra on a private virtual display.
#   start_virtual_display FIRST LAST   starts Xvfb on the first free display
#                                      number in FIRST..LAST; sets display and
#                                      xvfb (its pid); fails when none starts
#   stop_process PID                   stops a process and waits for it, at
#                                      most five seconds before SIGKILL

stop_process() {
  local pid=$1
  kill "$pid" 2>/dev/null || return 0
  for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -9 "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}

start_virtual_display() {
  local n
  display=""
  xvfb=""
  for n in $(seq "$1" "$2"); do
    [[ -e /tmp/.X11-unix/X$n || -e /tmp/.X$n-lock ]] && continue
    display=":$n"
    break
  done
  [[ -n "$display" ]] || { echo "no free display number in $1..$2" >&2; return 1; }
  Xvfb "$display" -screen 0 1024x768x24 -noreset -nolisten tcp >/dev/null 2>&1 &
  xvfb=$!
  for _ in $(seq 100); do
    DISPLAY=$display xdpyinfo >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  echo "Xvfb did not start on $display" >&2
  return 1
}
