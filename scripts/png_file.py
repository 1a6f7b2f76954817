"""Reads and writes PNG files with Python's standard library alone (zlib
deflates and inflates).

read_png(data) -> (width, height, rgba): 8-bit pixels as R, G, B, A bytes,
rows top first. Takes 8-bit greyscale, grey with alpha, RGB and RGBA, not
interlaced, every row filter; checks each chunk's CRC. Anything else raises
ValueError.
write_png(width, height, rgba) -> bytes: the same pixels as an 8-bit RGBA
PNG with no other chunk than IHDR, IDAT and IEND, rows unfiltered.
Used by scripts/make-icons.sh and the tests that read pictures.
"""

import struct
import zlib

SIGNATURE = b"\x89PNG\r\n\x1a\n"
CHANNELS = {0: 1, 2: 3, 4: 2, 6: 4}  # by colour type


def _paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def _unfilter(raw, width, height, channels):
    stride = width * channels
    rows, previous, at = [], bytearray(stride), 0
    for _ in range(height):
        kind, line = raw[at], bytearray(raw[at + 1:at + 1 + stride])
        at += 1 + stride
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = previous[i]
            if kind == 1:
                line[i] = (line[i] + a) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + b) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 0xFF
            elif kind == 4:
                c = previous[i - channels] if i >= channels else 0
                line[i] = (line[i] + _paeth(a, b, c)) & 0xFF
            elif kind != 0:
                raise ValueError(f"unknown row filter {kind}")
        rows.append(bytes(line))
        previous = line
    return rows


def read_png(data):
    if not data.startswith(SIGNATURE):
        raise ValueError("no PNG signature")
    at, header, idat = len(SIGNATURE), None, bytearray()
    while True:
        if at + 12 > len(data):
            raise ValueError("the file ends inside a chunk")
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        (crc,) = struct.unpack(">I", data[at + 8 + length:at + 12 + length])
        if zlib.crc32(kind + body) != crc:
            raise ValueError(f"the CRC of {kind.decode(errors='replace')} is wrong")
        at += 12 + length
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        elif kind == b"IEND":
            break
    if header is None:
        raise ValueError("no IHDR")
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in CHANNELS or interlace != 0:
        raise ValueError(f"depth {depth}, colour type {colour}, interlace {interlace}: not read")
    channels = CHANNELS[colour]
    rows = _unfilter(zlib.decompress(bytes(idat)), width, height, channels)
    rgba = bytearray()
    for row in rows:
        for x in range(width):
            p = row[x * channels:(x + 1) * channels]
            if channels == 1:
                rgba += bytes((p[0], p[0], p[0], 255))
            elif channels == 2:
                rgba += bytes((p[0], p[0], p[0], p[1]))
            elif channels == 3:
                rgba += p + b"\xff"
            else:
                rgba += p
    return width, height, bytes(rgba)


def _chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))


def write_png(width, height, rgba):
    stride = 4 * width
    if width <= 0 or height <= 0 or len(rgba) != stride * height:
        raise ValueError(f"{len(rgba)} bytes are not {width} x {height} RGBA pixels")
    raw = b"".join(b"\0" + rgba[y * stride:(y + 1) * stride] for y in range(height))
    return (SIGNATURE + _chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
            + _chunk(b"IDAT", zlib.compress(raw, 9)) + _chunk(b"IEND", b""))
