#!/usr/bin/env bash
# Starts kibra on the desktop. Where no display can be reached it says so,
# runs kibra on a private virtual display for a few seconds, saves a
# screenshot of the window and prints where it is.
set -euo pipefail
program=$1
shots=${KIBRA_SCREENSHOT_DIR:-screenshots}

if [[ -n "${DISPLAY:-}" ]] && xdpyinfo >/dev/null 2>&1; then
  exec "$program"
fi

echo "No display is available: running kibra on a virtual display (Xvfb) for a few seconds."
display=""
for n in $(seq 90 120); do
  [[ -e /tmp/.X11-unix/X$n || -e /tmp/.X$n-lock ]] && continue
  display=":$n"
  break
done
[[ -n "$display" ]] || { echo "start: no free display number" >&2; exit 1; }

Xvfb "$display" -screen 0 1024x768x24 -noreset -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
kibra=""
# Stops a process and waits for it, for at most five seconds before SIGKILL.
stop() {
  local pid=$1
  kill "$pid" 2>/dev/null || return 0
  for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -9 "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}
cleanup() {
  # The program first, while its display is still there to close on.
  [[ -n "$kibra" ]] && stop "$kibra"
  stop "$xvfb"
}
trap cleanup EXIT
for _ in $(seq 50); do
  DISPLAY=$display xdpyinfo >/dev/null 2>&1 && break
  sleep 0.1
done

# Park the pointer over the window so that it paints as a user's would.
DISPLAY=$display xdotool mousemove 480 300 || true
DISPLAY=$display "$program" &
kibra=$!
sleep 4
mkdir -p "$shots"
shot="$shots/kibra.png"
# With no window manager the window's client area sits at (209, 113).
DISPLAY=$display import -window root -crop 540x400+209+113 +repage "$shot"
echo "Screenshot saved to $shot"
