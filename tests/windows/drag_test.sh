#!/usr/bin/env bash
# kibra.exe dragged by its title bar in Wine's own desktop (explorer
# /desktop), where Wine, as Windows does, runs the move loop itself: the
# button is held on the title bar for over a second while the window is
# moved, and the generations in the title go on at ten a second meanwhile.
# Afterwards the window stands where it was dragged to. The titles and the
# place are read from beside the window by window_watch.exe, which finds it
# by its class name. A screenshot of the desktop is left in SCREENSHOT_DIR.
#
# Usage: drag_test.sh KIBRA_EXE WINDOW_WATCH_EXE SCREENSHOT_DIR
# WINEPREFIX names the prefix; without it a temporary one is made.
set -euo pipefail
exe=$1
watch=$2
shots=$3
work=$(mktemp -d)
source "$(dirname "$0")/wine_display.sh"
for tool in wine wineserver Xvfb xdotool import; do
  command -v "$tool" >/dev/null || fail "$tool is not installed"
done
own_prefix=""
if [[ -z "${WINEPREFIX:-}" ]]; then
  export WINEPREFIX=$work/prefix
  own_prefix=1
fi
desktop=""
cleanup() {
  local status=$1
  xdotool mouseup 1 2>/dev/null || true
  stop_display
  stop_process "$desktop"
  ((status == 0)) || print_logs
  rm -rf "$work"
}
trap 'cleanup $?' EXIT

start_display
restart_wineserver
if [[ -n "$own_prefix" ]]; then "$wine_exec" wineboot.exe -i >"$work/wineboot.log" 2>&1; fi
xdotool mousemove 5 5
"$wine_exec" explorer.exe /desktop=kibra,1024x768 "Z:$(realpath "$exe" | tr / '\\')" \
  >"$work/desktop.out" 2>"$work/desktop.err" &
desktop=$!

# The generation in a sample line's title.
generation_of() { sed -n 's/^.*プレイ時間：\([0-9]*\):.*$/\1/p' <<<"$1"; }
"$wine_exec" "$watch" kibra wait 60 >"$work/first.out" 2>"$work/first.err" ||
  fail "no window of kibra.exe showed in Wine's desktop (see wine-exec's lines for a Wine that did not start)"
read -r _ left top right _ _ <"$work/first.out"
echo "window at ($left, $top), right edge $right"
((left == 209 && top == 113)) || fail "the window's outer top-left is ($left, $top), not (209, 113)"
# Ticks run before the drag.
"$wine_exec" "$watch" kibra sample 1000 >"$work/before.out" 2>"$work/before.err"
# The first title may still be the caption's, before the first tick.
before_first=$(generation_of "$(grep -m 1 'プレイ時間' "$work/before.out")")
before_last=$(generation_of "$(tail -n 1 "$work/before.out")")
echo "before the drag: generation $before_first to $before_last"
((before_last > before_first)) || fail "no generations before the drag"

mkdir -p "$shots"
import -window root "$shots/kibra-wine-desktop.png"
echo "screenshot $shots/kibra-wine-desktop.png"

# The button goes down on the title bar and the pointer moves a little, and
# the button stays down while the watch samples for 1.5 s.
grab_x=$((left + 120))
grab_y=$((top + 10))
xdotool mousemove "$grab_x" "$grab_y" sleep 0.2 mousedown 1 sleep 0.2 \
  mousemove $((grab_x + 20)) $((grab_y + 15)) sleep 0.2
"$wine_exec" "$watch" kibra sample 1500 >"$work/held.out" 2>"$work/held.err"
xdotool mousemove $((grab_x + 60)) $((grab_y + 45)) sleep 0.2 mouseup 1 sleep 0.5
"$wine_exec" "$watch" kibra sample 300 >"$work/after.out" 2>"$work/after.err"

held_first_ms=$(head -n 1 "$work/held.out" | cut -d' ' -f1)
held_last_ms=$(tail -n 1 "$work/held.out" | cut -d' ' -f1)
held_first=$(generation_of "$(head -n 1 "$work/held.out")")
held_last=$(generation_of "$(tail -n 1 "$work/held.out")")
[[ -n "$held_first" && -n "$held_last" ]] || fail "no titles read while the button was held"
elapsed=$((held_last_ms - held_first_ms))
echo "button held on the title bar: generation $held_first to $held_last in $elapsed ms"
# Ten a second, less one for where the samples fall between two ticks.
((elapsed >= 1000)) || fail "the titles were read over only $elapsed ms"
((held_last - held_first >= elapsed / 100 - 2)) ||
  fail "generations went from $held_first to $held_last in $elapsed ms while the window was dragged"
read -r _ moved_left moved_top _ _ _ <"$work/after.out"
echo "after the drag: window at ($moved_left, $moved_top)"
((moved_left == left + 60 && moved_top == top + 45)) ||
  fail "the window is at ($moved_left, $moved_top), not dragged to ($((left + 60)), $((top + 45))): the drag did not happen"
after=$(generation_of "$(tail -n 1 "$work/after.out")")
((after >= held_last)) || fail "the generation went back to $after after the drag"

"$wine_exec" "$watch" kibra close >/dev/null 2>"$work/close.err" || fail "could not close the window"
for _ in $(seq 100); do kill -0 "$desktop" 2>/dev/null || break; sleep 0.1; done
echo "PASS"
