#!/usr/bin/env bash
# Takes the screenshot that the README and the AppStream metainfo show: the
# whole window as a user sees it under a window manager (openbox, with its
# stock settings) on a private virtual display, frame and Japanese title
# included, after a few seconds with the pointer painting over the cells.
#
#   scripts/screenshot.sh [PROGRAM [PICTURE]]
#
# PROGRAM defaults to the Release build that ./run makes, PICTURE to
# docs/screenshot.png. The picture is taken by the same build's
# kibra_screenshot (tools/screenshot), which ./run builds too.
set -euo pipefail
cd "$(dirname "$0")/.."
program=${1:-build/release/app/kibra}
picture=${2:-docs/screenshot.png}
tool=$(dirname "$program")/../tools/screenshot/kibra_screenshot
[[ -x "$program" ]] || { echo "screenshot: no program at $program; build it with ./run" >&2; exit 1; }
[[ -x "$tool" ]] || { echo "screenshot: no kibra_screenshot at $tool; build it with ./run" >&2; exit 1; }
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

mkdir -p "$(dirname "$picture")"
"$tool" --frame "$picture" || fail "the screenshot could not be taken"
size=$(PYTHONPATH=scripts python3 -c '
import sys
from png_file import read_png
width, height, _ = read_png(open(sys.argv[1], "rb").read())
print(width, height)' "$picture")
read -r width height <<<"$size"
((width > 540 && height > 400)) || fail "the picture is $width x $height: is openbox framing the window?"
echo "screenshot: the framed window, $width x $height, saved to $picture"
