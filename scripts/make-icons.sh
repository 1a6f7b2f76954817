#!/usr/bin/env bash
# make-icons.sh [FOLDER]: rasterises packaging/kibra.svg into the icons the
# builds embed, so that building needs no image tools: the X11 window icon as
# raw R, G, B, A bytes (not premultiplied, rows top first) at 16, 32 and 48
# px, and the Windows icon file with 16, 20, 24, 32, 40, 48, 64 and 256 px.
# Writes into FOLDER (packaging/icons by default). Run it after changing the
# SVG and commit what it writes; tests/package/icons_test.sh checks that the
# committed files still match. Needs rsvg-convert (librsvg2-bin) and
# ImageMagick.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$top/packaging/icons}
svg=$top/packaging/kibra.svg
for tool in rsvg-convert convert; do
  command -v "$tool" >/dev/null || {
    echo "make-icons: $tool is missing (Debian: librsvg2-bin, imagemagick)" >&2
    exit 1
  }
done
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

pngs=()
for size in 16 20 24 32 40 48 64 256; do
  rsvg-convert --width "$size" --height "$size" --output "$work/kibra-$size.png" "$svg"
  pngs+=("$work/kibra-$size.png")
done
for size in 16 32 48; do
  convert "$work/kibra-$size.png" -depth 8 "RGBA:$out/kibra-$size.rgba"
done
# -strip leaves out the time stamps that would make each run's file differ.
convert "${pngs[@]}" -strip "$out/kibra.ico"
echo "make-icons: wrote kibra-16.rgba, kibra-32.rgba, kibra-48.rgba and kibra.ico in $out"
