#!/usr/bin/env python3
"""Writes a monochrome Windows cursor (.cur) from a picture file.

Usage: make_hand_cursor.py PICTURE OUTPUT

The picture file has one header line "= NAME WxH hotspot X,Y" followed by up
to H rows, one character a pixel: "K" black, "W" white, blank transparent.
Lines starting with "#" are comments. Short rows are padded with
transparent pixels.
"""

import struct
import sys
from pathlib import Path


def read_picture(path):
    header = None
    rows = []
    for line in Path(path).read_text().splitlines():
        if line.startswith("#"):
            continue
        if line.startswith("="):
            _, _, size, _, hotspot = line.split()
            width, height = (int(v) for v in size.split("x"))
            hx, hy = (int(v) for v in hotspot.split(","))
            header = (width, height, hx, hy)
            continue
        if header is not None:
            rows.append(line)
    if header is None:
        sys.exit(f"{path}: no '= NAME WxH hotspot X,Y' header")
    width, height, hx, hy = header
    if len(rows) > height or any(len(r) > width for r in rows):
        sys.exit(f"{path}: picture larger than {width}x{height}")
    rows += [""] * (height - len(rows))
    return width, height, hx, hy, [r.ljust(width) for r in rows]


def mask_rows(rows, is_set):
    """1-bit rows, bottom-up, each padded to 32 bits."""
    out = b""
    for row in reversed(rows):
        bits = 0
        for x, c in enumerate(row):
            if is_set(c):
                bits |= 1 << (31 - x)
        out += struct.pack(">I", bits)
    return out


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    width, height, hx, hy, rows = read_picture(sys.argv[1])
    if width != 32:
        sys.exit("only 32 pixel wide cursors are written")
    for c in "".join(rows):
        if c not in "KW ":
            sys.exit(f"unknown pixel {c!r}")
    # XOR bits pick white over black; AND bits keep the screen (transparent).
    xor = mask_rows(rows, lambda c: c == "W")
    and_ = mask_rows(rows, lambda c: c == " ")
    info = struct.pack("<IiiHHIIiiII", 40, width, height * 2, 1, 1, 0, len(xor) + len(and_), 0, 0, 2, 0)
    palette = struct.pack("<BBBBBBBB", 0, 0, 0, 0, 255, 255, 255, 0)
    image = info + palette + xor + and_
    directory = struct.pack("<HHH", 0, 2, 1)
    entry = struct.pack("<BBBBHHII", width, height, 0, 0, hx, hy, len(image), 6 + 16)
    Path(sys.argv[2]).write_bytes(directory + entry + image)


if __name__ == "__main__":
    main()
