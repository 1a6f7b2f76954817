#!/usr/bin/env python3
"""What the Wine end-to-end test reads off a screenshot, from its raw pixels.

The screenshot is taken on the test's private X server and turned into raw
8-bit R, G, B bytes (rows top first); everything read off it is worked out
here, from those bytes, and not parsed from an image tool's text.

    screen_pixels.py colours RGB_FILE WIDTH HEIGHT
        "COUNT SHADES": the pixels of a shade of cyan (0, v, v) with v > 0 and
        how many shades; exits 1 naming the first colour that is not (0, v, v).
    screen_pixels.py lit RGB_FILE WIDTH HEIGHT SCALE
        "x y g" for every logical pixel (the top-left screen pixel of each
        SCALE x SCALE block) whose green is not 0, rows top first.
    screen_pixels.py dark-spot RGB_FILE WIDTH HEIGHT SCALE
        "x y": the first logical pixel, rows top first, at even x and y, 24 to
        515 across and 24 to 375 down, whose 25 x 25 neighbourhood has no
        green at all; nothing when there is none.
"""

import sys


def read(path, width, height):
    data = open(path, "rb").read()
    if len(data) != 3 * width * height:
        sys.exit(f"screen_pixels: {path} holds {len(data)} bytes, not {width} x {height} RGB pixels")
    return data


def colours(data):
    counts = {}
    for i in range(0, len(data), 3):
        pixel = data[i:i + 3]
        counts[pixel] = counts.get(pixel, 0) + 1
    for (r, g, b), count in sorted(counts.items()):
        if not (r == 0 and g == b):
            sys.exit(f"colour ({r}, {g}, {b}) is not a cyan shade ({count} pixels); "
                     f"all colours: {sorted(tuple(c) for c in counts)}")
    cyan = {c: n for c, n in counts.items() if c[1] > 0}
    print(sum(cyan.values()), len(cyan))


def logical_green(data, width, height, scale):
    """The green of each logical pixel, rows top first."""
    return [[data[3 * ((y * scale) * width + x * scale) + 1] for x in range(width // scale)]
            for y in range(height // scale)]


def lit(data, width, height, scale):
    for y, row in enumerate(logical_green(data, width, height, scale)):
        for x, g in enumerate(row):
            if g > 0:
                print(x, y, g)


def dark_spot(data, width, height, scale):
    green = logical_green(data, width, height, scale)
    rows, columns = len(green), len(green[0])
    # Lit pixels counted over every rectangle from the origin.
    total = [[0] * (columns + 1) for _ in range(rows + 1)]
    for y in range(rows):
        for x in range(columns):
            total[y + 1][x + 1] = (total[y][x + 1] + total[y + 1][x] - total[y][x]
                                   + (green[y][x] > 0))
    for y in range(24, min(376, rows - 12), 2):
        for x in range(24, min(516, columns - 12), 2):
            top, left, bottom, right = y - 12, x - 12, y + 13, x + 13
            if total[bottom][right] - total[top][right] - total[bottom][left] + total[top][left] == 0:
                print(x, y)
                return


def main():
    command, path, width, height = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
    data = read(path, width, height)
    if command == "colours":
        colours(data)
    elif command == "lit":
        lit(data, width, height, int(sys.argv[5]))
    elif command == "dark-spot":
        dark_spot(data, width, height, int(sys.argv[5]))
    else:
        sys.exit(f"screen_pixels: unknown command {command}")


if __name__ == "__main__":
    main()
