#!/usr/bin/env bash
# ./run's last step on a machine without a display: scripts/start.sh
# PROGRAM SCREENSHOT_TOOL with DISPLAY unset says why, runs the program on a
# private Xvfb and saves a screenshot of its window that shows cells: read
# back here with Python's zlib, 540 x 400, every pixel black or a shade of
# cyan, and many of them cyan.
#   start_headless_test.sh TOP PROGRAM SCREENSHOT_TOOL
set -euo pipefail
top=$1 program=$2 tool=$3
shots=$(mktemp -d)
trap 'rm -rf "$shots"' EXIT
fail() { echo "start: $*" >&2; exit 1; }
# Status 77: skipped (SKIP_RETURN_CODE), where the server, not the program,
# is missing or cannot start.
command -v Xvfb >/dev/null || { echo "start: skipped, Xvfb is missing"; exit 77; }
if ! output=$(env -u DISPLAY -u WAYLAND_DISPLAY -u WAYLAND_SOCKET KIBRA_SCREENSHOT_DIR="$shots" \
    "$top/scripts/start.sh" "$program" "$tool" 2>&1); then
  if grep -q '^Xvfb did not start' <<<"$output"; then
    echo "start: skipped, the virtual display did not start: $output"
    exit 77
  fi
  fail "scripts/start.sh failed: $output"
fi
grep -q "neither WAYLAND_DISPLAY nor DISPLAY is set" <<<"$output" || fail "it did not say why it took a virtual display: $output"
grep -q "screenshot of the window saved to $shots/kibra.png" <<<"$output" ||
  fail "it did not name the screenshot: $output"
PYTHONPATH=$top/scripts python3 - "$shots/kibra.png" <<'PY'
import sys
from png_file import read_png
width, height, rgba = read_png(open(sys.argv[1], "rb").read())
assert (width, height) == (540, 400), f"the screenshot is {width} x {height}, not 540 x 400"
pixels = [rgba[i:i + 3] for i in range(0, len(rgba), 4)]
other = [p for p in pixels if not (p[0] == 0 and p[1] == p[2])]
cyan = sum(1 for p in pixels if p[0] == 0 and p[1] == p[2] and p[1] > 0)
assert not other, f"{len(other)} pixels are neither black nor cyan, the first {tuple(other[0])}"
assert cyan >= 4000, f"only {cyan} cyan pixels: the screenshot shows no cells"
print(f"start: the screenshot is 540 x 400 and shows cells: {cyan} cyan pixels, the rest black")
PY
