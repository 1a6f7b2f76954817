#!/usr/bin/env bash
# make-icons.sh [FOLDER]: rasterises packaging/kibra.svg into the icons the
# builds embed, so that building needs no image tools: the X11 window icon as
# raw R, G, B, A bytes (not premultiplied, rows top first) at 16, 32 and 48
# px, and the Windows icon file with 16, 20, 24, 32, 40, 48, 64 and 256 px.
# Writes into FOLDER (packaging/icons by default). Run it after changing the
# SVG and commit what it writes; tests/package/icons_test.sh checks that the
# committed files still show what the SVG does. rsvg-convert (librsvg2-bin)
# draws each size; the raw files and the icon file's container are our own
# (scripts/png_file.py, scripts/ico_file.py, python3's standard library).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$top/packaging/icons}
svg=$top/packaging/kibra.svg
for tool in rsvg-convert python3; do
  command -v "$tool" >/dev/null || {
    echo "make-icons: $tool is missing (Debian: librsvg2-bin, python3)" >&2
    exit 1
  }
done
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

sizes=(16 20 24 32 40 48 64 256)
for size in "${sizes[@]}"; do
  rsvg-convert --width "$size" --height "$size" --output "$work/kibra-$size.png" "$svg"
done
PYTHONPATH=$top/scripts python3 - "$work" "$out" "${sizes[@]}" <<'PY'
import pathlib
import sys

from ico_file import write_ico
from png_file import read_png

work, out, sizes = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2]), map(int, sys.argv[3:])
pictures = []
for size in sizes:
    width, height, rgba = read_png((work / f"kibra-{size}.png").read_bytes())
    if (width, height) != (size, size):
        sys.exit(f"make-icons: rsvg-convert drew {width} x {height} for {size} px")
    pictures.append((size, rgba))
    if size in (16, 32, 48):
        (out / f"kibra-{size}.rgba").write_bytes(rgba)
(out / "kibra.ico").write_bytes(write_ico(pictures))
PY
echo "make-icons: wrote kibra-16.rgba, kibra-32.rgba, kibra-48.rgba and kibra.ico in $out"
