#!/usr/bin/env bash
# Takes the screenshot that the README and the AppStream metainfo show: the
# whole window as a user sees it under a window manager (openbox, with its
# stock settings) on a private virtual display, frame and Japanese title
# included, after a few seconds with the pointer painting over the cells.
#
#   scripts/screenshot.sh [PROGRAM [PICTURE]]
#
# PROGRAM defaults to the Release build that ./run makes, PICTURE to
# docs/screenshot.png.
set -euo pipefail
cd "$(dirname "$0")/.."
program=${1:-build/release/app/kibra}
picture=${2:-docs/screenshot.png}
[[ -x "$program" ]] || { echo "screenshot: no program at $program; build it with ./run" >&2; exit 1; }
# IPA Gothic draws the title's Japanese words.
scripts/install-packages.sh screenshot

source scripts/virtual_display.sh
work=$(mktemp -d)
xvfb="" wm="" kibra=""
cleanup() {
  # The program first, while its display is still there to close on.
  [[ -n "$kibra" ]] && stop_process "$kibra"
  [[ -n "$wm" ]] && stop_process "$wm"
  [[ -n "$xvfb" ]] && stop_process "$xvfb"
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "screenshot: $*" >&2; exit 1; }

start_virtual_display || fail "Xvfb did not start"
export DISPLAY=$display
# An empty configuration folder: openbox's stock settings, not the user's.
XDG_CONFIG_HOME=$work openbox --sm-disable >"$work/openbox.log" 2>&1 &
wm=$!
for _ in $(seq 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.1
done
xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id' ||
  fail "openbox did not start: $(cat "$work/openbox.log")"

# The pointer rests over the cells, so that it paints as a user's would.
xdotool mousemove 480 300
"$program" >"$work/kibra.log" 2>&1 &
kibra=$!
window=""
for _ in $(seq 100); do
  window=$(xdotool search --classname '^kibra$' 2>/dev/null | head -n 1 || true)
  [[ -n "$window" ]] && break
  kill -0 "$kibra" 2>/dev/null || fail "kibra ended: $(cat "$work/kibra.log")"
  sleep 0.1
done
[[ -n "$window" ]] || fail "no kibra window appeared"
sleep 4

# The frame is the window's top-most ancestor below the root.
root=$(xwininfo -root | sed -n 's/^xwininfo: Window id: \(0x[0-9a-f]*\).*/\1/p')
frame=$window
while :; do
  parent=$(xwininfo -children -id "$frame" | sed -n 's/^ *Parent window id: \(0x[0-9a-f]*\).*/\1/p')
  [[ -n "$parent" && $((parent)) -ne $((root)) ]] || break
  frame=$parent
done
((frame != window)) || fail "the window has no frame: is openbox managing it?"
geometry() { xwininfo -id "$frame" | sed -n "s/^ *$1: *\(-\?[0-9]*\).*/\1/p"; }
x=$(geometry "Absolute upper-left X") y=$(geometry "Absolute upper-left Y")
width=$(geometry Width) height=$(geometry Height)
mkdir -p "$(dirname "$picture")"
import -window root -crop "${width}x${height}+${x}+${y}" +repage "$picture"
echo "screenshot: the framed window, ${width} x ${height} at ($x, $y), saved to $picture"
