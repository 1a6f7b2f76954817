#!/usr/bin/env bash
# kibra.exe under Wine, on a private X server (Xvfb) with a light window
# manager (openbox), checked from outside as a user would see it, at a
# scale S (1 unless the screen's DPI is set):
#   - the client area is S x 540 by S x 400 and lies just inside the outer
#     top-left S x (209, 113);
#   - the window's icon (_NET_WM_ICON, which Wine makes from the window
#     class's icons) is the program's, pixel for pixel, at 16 and 32 px
#     times S (each size that packaging/icons holds a raster of);
#   - the title, read back from _NET_WM_NAME, is the Japanese caption in
#     UTF-8 and its generation counts up;
#   - a screenshot shows a soup of cyan shades, and only colours (0, v, v);
#   - the seed, recovered from the titles' random pieces, is the UTC time of
#     day at start-up, and the model of the program replayed from it gives
#     every live count of the titles and, pixel for pixel, a frame shown,
#     each of its pixels a block of S x S;
#   - the pointer paints: two clicks and the resting pointer make an L of
#     three cells in a clear patch, which becomes a still block exactly
#     where the pointer mapping of the outer top-left (209, 113) puts it,
#     the pointer at the last screen pixel of its pixel's block;
#   - the space key holds generations back while it is pressed;
#   - Alt+F4 closes the window and the program exits with status 0.
#
# Usage: kibra_wine_e2e.sh KIBRA_EXE FRAME_REPLAY_EXE SCREENSHOT_DIR [DPI SCALE]
# With DPI, a prefix of its own is made with the screens set to that DPI
# (LogPixels, as the display settings set it), and the window is expected
# at SCALE, on a screen SCALE times 1024 x 768. Without it WINEPREFIX names
# the prefix to use; without that a temporary one is made and removed
# afterwards. The prefix's wineserver is restarted, so that Wine's
# desktop opens on the private display, and restarted again at the end.
# Every program goes through wine-exec.sh, which starts again those
# that Wine failed to start, and Wine's errors are printed with the logs.
set -euo pipefail
exe=$1
replay=$2
shots=$3
dpi=${4:-}
scale=${5:-1}
unset DISPLAY

fail() {
  echo "FAIL: $*" >&2
  exit 1
}
work=$(mktemp -d)
source "$(dirname "$0")/wine_display.sh"
pixels=$(dirname "$0")/screen_pixels.py
for tool in wine wineserver Xvfb openbox xdotool xprop xwininfo import convert python3; do
  command -v "$tool" >/dev/null || fail "$tool is not installed"
done

own_prefix=""
if [[ -n "$dpi" || -z "${WINEPREFIX:-}" ]]; then
  export WINEPREFIX=$work/prefix
  own_prefix=1
fi
wm=""
kibra=""
cleanup() {
  local status=$1
  # Wine first, while its display is still there to close on; kibra.exe's
  # output reaches its files when wine-exec.sh sees it end.
  wineserver -k >/dev/null 2>&1 || true
  wineserver -w >/dev/null 2>&1 || true
  for _ in $(seq 50); do [[ -n "$kibra" ]] && kill -0 "$kibra" 2>/dev/null || break; sleep 0.1; done
  stop_process "$kibra"
  ((status == 0)) || print_logs
  stop_process "$wm"
  stop_display
  rm -rf "$work"
}
trap 'cleanup $?' EXIT

start_display "$((1024 * scale))x$((768 * scale))"
openbox >"$work/openbox.log" 2>&1 &
wm=$!
for _ in $(seq 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.1
done
xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id' || fail "openbox did not start"

# Wine's desktop takes the display of the first program of a wineserver's
# life; a server started for tests without a display must go first.
restart_wineserver
if [[ -n "$own_prefix" ]]; then "$wine_exec" wineboot.exe -i >"$work/wineboot.log" 2>&1; fi
if [[ -n "$dpi" ]]; then
  "$wine_exec" reg.exe add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f \
    >"$work/reg.log" 2>&1 || fail "cannot set the prefix's DPI (not kibra.exe's fault)"
fi
# The client area's size on the screen.
shown_w=$((540 * scale))
shown_h=$((400 * scale))

# The pointer rests away from the window until the painting check.
xdotool mousemove 5 5
started_ms=$(($(date -u +%s%3N) % 86400000))
"$wine_exec" "$exe" >"$work/kibra.out" 2>"$work/kibra.err" &
kibra=$!

window=$(timeout 60 xdotool search --sync --onlyvisible --class kibra.exe | head -n 1) ||
  fail "no window of kibra.exe showed"
echo "window $window on $DISPLAY"

# --- geometry
info=$(xwininfo -id "$window")
client_x=$(awk '/Absolute upper-left X/ {print $NF}' <<<"$info")
client_y=$(awk '/Absolute upper-left Y/ {print $NF}' <<<"$info")
width=$(awk '/Width:/ {print $NF}' <<<"$info")
height=$(awk '/Height:/ {print $NF}' <<<"$info")
echo "client area ${width}x${height} at ($client_x, $client_y)"
[[ "$width" == "$shown_w" && "$height" == "$shown_h" ]] ||
  fail "client area is ${width}x${height}, not ${shown_w}x${shown_h}"
((client_x > 209 * scale && client_x <= (209 + 16) * scale &&
  client_y > 113 * scale && client_y <= (113 + 48) * scale)) ||
  fail "client area at ($client_x, $client_y) is not just inside the outer top-left ($((209 * scale)), $((113 * scale)))"

# --- icon
# The cardinals of _NET_WM_ICON: for each size its width, height and
# width x height pixels A R G B, against the committed raster's R G B A.
xprop -id "$window" -notype -f _NET_WM_ICON 32c ' = $0+\n' _NET_WM_ICON |
  sed 's/^_NET_WM_ICON = //' | tr -d ' ' | tr ',' '\n' >"$work/icon.txt"
python3 - "$work/icon.txt" "$(dirname "$0")/../../packaging/icons" "$scale" <<'PY' || fail "the window does not show the program's icon"
import os, sys
values = [int(v) for v in open(sys.argv[1]).read().split()]
shown = {}
at = 0
while at + 2 <= len(values):
    width, height = values[at], values[at + 1]
    shown[width] = values[at + 2:at + 2 + width * height]
    at += 2 + width * height
print("window icon sizes:", sorted(shown))
status = 0
scale = int(sys.argv[3])
sizes = [size * scale for size in (16, 32) if os.path.exists(f"{sys.argv[2]}/kibra-{size * scale}.rgba")]
if not sizes:
    print("no raster to compare the icon with")
    status = 1
for size in sizes:
    print(f"comparing the {size} px icon")
    raw = open(f"{sys.argv[2]}/kibra-{size}.rgba", "rb").read()
    expected = [raw[k + 3] << 24 | raw[k] << 16 | raw[k + 1] << 8 | raw[k + 2] for k in range(0, len(raw), 4)]
    if shown.get(size) != expected:
        print(f"the {size} px icon is not the program's")
        status = 1
sys.exit(status)
PY
echo "icon: the program's"

# --- title
title_pattern='^\[Vornet\] ver 1\.1     \[スコア:([0-9]+)p\]        プレイ時間：([0-9]+):([0-9]+)時間$'
title() { xprop -id "$window" -notype _NET_WM_NAME | sed -n 's/^_NET_WM_NAME = "\(.*\)"$/\1/p'; }
# The generation in the title, waiting for the first tick's title if need be.
generation() {
  local t
  for _ in $(seq 100); do
    t=$(title)
    if [[ "$t" =~ $title_pattern ]]; then
      ((BASH_REMATCH[3] < 60)) || fail "random piece ${BASH_REMATCH[3]} is not below 60 in \"$t\""
      echo "${BASH_REMATCH[2]}"
      return
    fi
    sleep 0.1
  done
  fail "the title \"$t\" is not the caption"
}
first=$(generation)
echo "title: $(title)"
sleep 1
second=$(generation)
((second >= first + 3)) || fail "generation went from $first to $second in a second"
echo "animating: generation $first, a second later $second"

# --- screenshot
mkdir -p "$shots"
shot="$shots/kibra-wine.png"
import -window root -crop "${shown_w}x${shown_h}+$client_x+$client_y" +repage "$shot"
echo "screenshot $shot"
# Its pixels as raw bytes, counted by screen_pixels.py: a meaning, not an
# image tool's text.
convert "$shot" -depth 8 "rgb:$work/shot.rgb"
counted=$("$pixels" colours "$work/shot.rgb" "$shown_w" "$shown_h" 2>&1) || fail "$counted"
read -r cyan_pixels shades <<<"$counted"
echo "screenshot: $cyan_pixels cyan pixels in $shades shades, every colour (0, v, v)"
((cyan_pixels >= 2000 && shades >= 3)) || fail "no soup of cyan shades on the screenshot"

# --- the model's frames
# The pointer has rested outside the window and no key has been pressed, so
# every tick so far stepped and painted nothing, as in the model's replay.
titles="$work/titles"
: >"$titles"
seen=""
for _ in $(seq 150); do
  t=$(title)
  if [[ "$t" =~ $title_pattern && "${BASH_REMATCH[2]}" != "$seen" ]]; then
    seen=${BASH_REMATCH[2]}
    echo "${BASH_REMATCH[2]} ${BASH_REMATCH[1]} ${BASH_REMATCH[3]}" >>"$titles"
  fi
  (($(wc -l <"$titles") >= 8)) && break
  sleep 0.02
done
# kibra.exe itself, the one process wine-exec.sh started, is held still
# (SIGSTOP) while the frame and the title around it are read, so that both
# are of one generation however long the screenshot takes; its timer's
# ticks wait meanwhile, and none is lost.
program=$(pgrep -P "$kibra") || fail "cannot find kibra.exe's process"
kill -STOP "$program"
before=$(generation)
import -window root -crop "${shown_w}x${shown_h}+$client_x+$client_y" +repage "$work/frame.png"
after=$(generation)
kill -CONT "$program"
[[ "$before" == "$after" ]] || fail "the title went from generation $before to $after while kibra.exe was held"
convert "$work/frame.png" -depth 8 "rgb:$work/frame.rgb"
matched=""
if "$wine_exec" "$replay" "Z:$titles" "Z:$work/frame.rgb" "$before" "$started_ms" \
  "$scale" >"$work/replay.out" 2>&1; then
  matched=1
fi
tr -d '\r' <"$work/replay.out"
[[ -n "$matched" ]] || fail "the frames and titles do not match the model"

# --- pointer painting
# The pointer at logical (209 + 2 (c + 2), 113 + 2 (r + 12)) maps to cell
# (c, r), which shows at client pixels (2c, 2r) to (2c + 1, 2r + 1). On the
# screen the pointer goes to the last screen pixel of that pixel's block.
screen_x_of() { echo $((scale * (209 + 2 * ($1 + 2)) + scale - 1)); }
screen_y_of() { echo $((scale * (113 + 2 * ($1 + 12)) + scale - 1)); }
# Client-area pixels of a fresh screenshot, "x y g" where green is not 0,
# for a patch of logical size and place; in logical pixels, each the
# top-left screen pixel of its block.
lit_pixels() {
  import -window root -crop "$((scale * $1))x$((scale * $2))+$((client_x + scale * $3))+$((client_y + scale * $4))" \
    +repage "$work/patch.png"
  convert "$work/patch.png" -depth 8 "rgb:$work/patch.rgb"
  "$pixels" lit "$work/patch.rgb" "$((scale * $1))" "$((scale * $2))" "$scale"
}
# The xdotool commands of one press of space, to the window focused first,
# and a moment for it to arrive.
hold() { echo "windowfocus $window key space sleep 0.02"; }
# Wine takes a moment over the window's first activation: before it the
# first key can go astray.
xdotool windowfocus --sync "$window" $(hold) sleep 0.3
painted=""
for attempt in 1 2 3 4 5 6; do
  # The L goes into the middle of a patch of 12 x 12 cells that is dark on
  # a fresh screenshot: its centre pixel's 25 x 25 neighbourhood is black.
  import -window root -crop "${shown_w}x${shown_h}+$client_x+$client_y" +repage "$work/now.png"
  convert "$work/now.png" -depth 8 "rgb:$work/now.rgb"
  spot=$("$pixels" dark-spot "$work/now.rgb" "$shown_w" "$shown_h" "$scale")
  [[ -n "$spot" ]] || { echo "no dark patch yet"; sleep 1; continue; }
  read -r spot_x spot_y <<<"$spot"
  col=$((spot_x / 2 - 1))
  row=$((spot_y / 2 - 1))
  echo "attempt $attempt: L at cells ($col, $row), ($((col + 1)), $row) clicked, ($col, $((row + 1))) under the resting pointer"
  # Space keeps every tick from stepping meanwhile, so that the first two
  # cells wait for the third; the pointer still paints on those ticks. A
  # press reads the pointer when it is handled, so the pointer stays a
  # moment on each cell pressed. One xdotool run, and presses without
  # click's pause, keep the spaces closer together than ticks.
  xdotool $(hold) mousemove "$(screen_x_of "$col")" "$(screen_y_of "$row")" $(hold) \
    mousedown 1 $(hold) mouseup 1 $(hold) \
    mousemove "$(screen_x_of $((col + 1)))" "$(screen_y_of "$row")" $(hold) \
    mousedown 1 $(hold) mouseup 1 $(hold) \
    mousemove "$(screen_x_of "$col")" "$(screen_y_of $((row + 1)))" $(hold) $(hold)
  sleep 0.4
  # The block and a ring of two cells around it.
  lit=$(lit_pixels 12 12 $((2 * col - 4)) $((2 * row - 4)))
  expected_block=$(for y in 4 5 6 7; do for x in 4 5 6 7; do echo "$x $y"; done; done)
  xdotool mousemove 5 5
  if [[ "$(cut -d' ' -f1,2 <<<"$lit")" == "$expected_block" ]] &&
    [[ $(cut -d' ' -f3 <<<"$lit" | sort -u | wc -l) == 1 ]]; then
    painted=1
    echo "a still block shows at cells ($col, $row) to ($((col + 1)), $((row + 1))), one shade"
    break
  fi
  echo "not the block; lit pixels around it (x y green):" $lit
  sleep 0.5
done
[[ -n "$painted" ]] || fail "the pointer did not paint where it points"

# --- space key
hold_start=$(generation)
xdotool $(for _ in $(seq 25); do hold; done)
hold_end=$(generation)
sleep 1.5
free_end=$(generation)
echo "space held: generation $hold_start to $hold_end; released: to $free_end in 1.5 s"
((hold_end - hold_start <= 2)) || fail "generations went on while space was pressed"
((free_end - hold_end >= 5)) || fail "generations did not go on after space"

# --- close
xdotool windowfocus --sync "$window" key alt+F4
for _ in $(seq 100); do kill -0 "$kibra" 2>/dev/null || break; sleep 0.1; done
kill -0 "$kibra" 2>/dev/null && fail "kibra.exe is still running after Alt+F4"
status=0
wait "$kibra" || status=$?
kibra=""
((status == 0)) || fail "kibra.exe exited with status $status"
echo "closed with Alt+F4; exit status 0"
echo "PASS"
