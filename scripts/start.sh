#!/usr/bin/env bash
# Starts kibra on the desktop: on its Wayland compositor where one is named
# and its socket is there, else on its X display. Where neither can be
# reached it says why, runs kibra on a private virtual display for a few
# seconds, saves a screenshot of the window and prints where it is.
#   start.sh PROGRAM SCREENSHOT_TOOL
# SCREENSHOT_TOOL is the build's kibra_screenshot, which reads the window's
# pixels over the X connection and writes the PNG itself.
set -euo pipefail
program=$1
screenshot_tool=$2
shots=${KIBRA_SCREENSHOT_DIR:-screenshots}

# A Wayland compositor's socket: WAYLAND_DISPLAY, a name in XDG_RUNTIME_DIR
# or a path.
wayland_socket=${WAYLAND_DISPLAY:-}
[[ -n $wayland_socket && $wayland_socket != /* ]] && wayland_socket=${XDG_RUNTIME_DIR:-}/$wayland_socket
if [[ -n "${WAYLAND_SOCKET:-}" || ( -n "${WAYLAND_DISPLAY:-}" && -S $wayland_socket ) ]]; then
  exec "$program"  # on the compositor, natively
elif [[ -z "${DISPLAY:-}" ]]; then
  why="neither WAYLAND_DISPLAY nor DISPLAY is set"
elif ! xdpyinfo >/dev/null 2>&1; then
  why="the display \"$DISPLAY\" (DISPLAY) did not answer"
else
  exec "$program"
fi

echo "start: $why, so kibra runs on a private virtual display (Xvfb) for a few seconds."
source "$(dirname "$0")/virtual_display.sh"
xvfb=""
kibra=""
cleanup() {
  # The program first, while its display is still there to close on.
  [[ -n "$kibra" ]] && stop_process "$kibra"
  [[ -n "$xvfb" ]] && stop_process "$xvfb"
}
trap cleanup EXIT
start_virtual_display

# Park the pointer over the window so that it paints as a user's would.
DISPLAY=$display xdotool mousemove 480 300 || true
DISPLAY=$display "$program" &
kibra=$!
sleep 4
if ! kill -0 "$kibra" 2>/dev/null; then
  kibra=""
  echo "start: kibra ended on the virtual display; no screenshot was taken" >&2
  exit 1
fi
mkdir -p "$shots"
shot="$shots/kibra.png"
if ! DISPLAY=$display "$screenshot_tool" "$shot"; then
  echo "start: the screenshot of the window could not be taken" >&2
  exit 1
fi
echo "start: screenshot of the window saved to $(realpath "$shot")"
