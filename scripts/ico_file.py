"""Windows icon files (.ico) with Python's standard library alone.

An icon file is an ICONDIR (reserved 0, type 1, the count), one 16-byte
ICONDIRENTRY a picture (width and height, 0 meaning 256; no palette; one
plane; 32 bits; the picture's length and offset), then the pictures. As
Windows' own icons do, pictures below 256 px are 32-bit BGRA bitmaps
(a BITMAPINFOHEADER of twice the height, rows bottom first, then the 1-bit
AND mask, set where a pixel is fully transparent), which every version of
Windows and Wine reads, and the 256 px one is a PNG, which keeps the file
small.

write_ico([(size, rgba), ...]) -> bytes: square pictures of 8-bit R, G, B, A
bytes (not premultiplied, rows top first), in the order given.
read_ico(data) -> [(width, height, rgba), ...]: the pictures back, whichever
of the two forms each has.
"""

import struct

from png_file import SIGNATURE, read_png, write_png

ICONDIR = struct.Struct("<HHH")
ENTRY = struct.Struct("<BBBBHHII")
BITMAPINFOHEADER = struct.Struct("<IiiHHIIiiII")
PNG_FROM = 256


def _bitmap(size, rgba):
    header = BITMAPINFOHEADER.pack(BITMAPINFOHEADER.size, size, 2 * size, 1, 32, 0, 0, 0, 0, 0, 0)
    stride, mask_stride = 4 * size, (size + 31) // 32 * 4
    pixels, mask = bytearray(), bytearray()
    for y in reversed(range(size)):
        row = rgba[y * stride:(y + 1) * stride]
        bits = bytearray(mask_stride)
        for x in range(size):
            r, g, b, a = row[4 * x:4 * x + 4]
            pixels += bytes((b, g, r, a))
            if a == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    return header + bytes(pixels) + bytes(mask)


def write_ico(pictures):
    bodies = []
    for size, rgba in pictures:
        if not 1 <= size <= 256 or len(rgba) != 4 * size * size:
            raise ValueError(f"{len(rgba)} bytes are not a {size} px square picture")
        bodies.append(write_png(size, size, rgba) if size >= PNG_FROM else _bitmap(size, rgba))
    out = bytearray(ICONDIR.pack(0, 1, len(pictures)))
    offset = ICONDIR.size + ENTRY.size * len(pictures)
    for (size, _), body in zip(pictures, bodies):
        side = size % 256
        out += ENTRY.pack(side, side, 0, 0, 1, 32, len(body), offset)
        offset += len(body)
    for body in bodies:
        out += body
    return bytes(out)


def _read_bitmap(body):
    (length, width, height, planes, bits, compression) = BITMAPINFOHEADER.unpack_from(body)[:6]
    if length != BITMAPINFOHEADER.size or bits != 32 or compression != 0 or height != 2 * width:
        raise ValueError(f"a bitmap of {bits} bits, compression {compression}: not read")
    stride, rows = 4 * width, []
    for y in range(width):
        at = length + y * stride
        row = bytearray()
        for x in range(width):
            b, g, r, a = body[at + 4 * x:at + 4 * x + 4]
            row += bytes((r, g, b, a))
        rows.append(bytes(row))
    return width, width, b"".join(reversed(rows))


def read_ico(data):
    reserved, kind, count = ICONDIR.unpack_from(data)
    if reserved != 0 or kind != 1:
        raise ValueError("not an icon file")
    pictures = []
    for i in range(count):
        width, height, _, _, _, _, length, offset = ENTRY.unpack_from(data, ICONDIR.size + ENTRY.size * i)
        body = data[offset:offset + length]
        if len(body) != length:
            raise ValueError(f"picture {i} runs past the end of the file")
        picture = read_png(body) if body.startswith(SIGNATURE) else _read_bitmap(body)
        if picture[:2] != (width or 256, height or 256):
            raise ValueError(f"picture {i} is {picture[0]} x {picture[1]}, its entry says otherwise")
        pictures.append(picture)
    return pictures
