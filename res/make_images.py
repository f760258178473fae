#!/usr/bin/env python3
"""Draws Holtscan's toolbar bitmap and icons from the pixel art in images/.

Usage: make_images.py SOURCE_DIR OUTPUT_DIR

Each picture file holds one or more pictures. A picture starts with a header
line "= NAME WIDTHxHEIGHT" and is followed by exactly HEIGHT rows, one
character a pixel (see LEGEND). Lines starting with "#" are comments and may
stand anywhere. Rows shorter than the width are padded with transparent
pixels, so trailing blanks may be trimmed by editors without harm.

Writes toolbar.bmp (the 16x15 buttons of toolbar.txt side by side, one for
each button that toolbar.h lists), toolbar_count.h (the number of items
that toolbar.h lists, separators included, for the resource script),
app.ico (app.txt) and doc.ico (doc.txt). Everything is 4 bits a pixel with
the standard 16-colour palette, so the toolbar's colour mapping finds its
black, greys and white at their usual indices.
"""

import re
import struct
import sys
from pathlib import Path

# The standard VGA palette in Windows' order: index -> (r, g, b).
PALETTE = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0),
    (0, 0, 128), (128, 0, 128), (0, 128, 128), (192, 192, 192),
    (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]

TRANSPARENT = -1

# Pixel characters: upper case for the colours the pictures use most.
LEGEND = {
    "K": 0,   # black
    "m": 1,   # maroon (dark red)
    "G": 2,   # dark green
    "o": 3,   # olive (dark yellow)
    "n": 4,   # navy (dark blue)
    "p": 5,   # purple (dark magenta)
    "t": 6,   # teal (dark cyan)
    ".": 7,   # light grey, the button face
    "D": 8,   # dark grey
    "R": 9,   # bright red
    "L": 10,  # lime (bright green)
    "Y": 11,  # yellow
    "B": 12,  # bright blue
    "F": 13,  # fuchsia
    "A": 14,  # aqua
    "W": 15,  # white
    " ": TRANSPARENT,
}

TOOLBAR_HEADER = Path(__file__).with_name("toolbar.h")
BUTTON_SIZE = (16, 15)
ICON_SIZES = (32, 16)


class ArtError(Exception):
    pass


def read_pictures(path):
    """Returns the pictures of one file as {name: rows of palette indices}."""
    pictures = {}
    lines = path.read_text(encoding="ascii").splitlines()
    i = 0
    while i < len(lines):
        line = lines[i]
        i += 1
        if not line.strip() or line.startswith("#"):
            continue
        if not line.startswith("="):
            raise ArtError(f"{path}:{i}: expected '= NAME WxH', got {line!r}")
        try:
            name, size = line[1:].split()
            width, height = (int(v) for v in size.split("x"))
        except ValueError:
            raise ArtError(f"{path}:{i}: bad picture header {line!r}") from None
        rows = []
        while len(rows) < height:
            if i >= len(lines):
                raise ArtError(f"{path}: picture {name} has {len(rows)} of {height} rows")
            row = lines[i]
            i += 1
            if row.startswith("#"):
                continue
            if len(row) > width:
                raise ArtError(f"{path}:{i}: row of {len(row)} pixels in the {width} wide {name}")
            row = row.ljust(width)
            try:
                rows.append([LEGEND[c] for c in row])
            except KeyError as e:
                raise ArtError(f"{path}:{i}: unknown pixel character {e}") from None
        pictures[name] = rows
    return pictures


def pack_4bpp(rows):
    """Bottom-up 4-bit rows, each padded to a multiple of four bytes."""
    out = bytearray()
    for row in reversed(rows):
        line = bytearray()
        for x in range(0, len(row), 2):
            hi = max(row[x], 0)
            lo = max(row[x + 1], 0) if x + 1 < len(row) else 0
            line.append(hi << 4 | lo)
        line.extend(b"\0" * (-len(line) % 4))
        out += line
    return bytes(out)


def pack_mask(rows):
    """Bottom-up 1-bit AND mask: set where the pixel is transparent."""
    out = bytearray()
    for row in reversed(rows):
        line = bytearray((len(row) + 7) // 8)
        for x, c in enumerate(row):
            if c == TRANSPARENT:
                line[x // 8] |= 0x80 >> (x % 8)
        line.extend(b"\0" * (-len(line) % 4))
        out += line
    return bytes(out)


def palette_bytes():
    return b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in PALETTE)


def info_header(width, height, image_size):
    # BITMAPINFOHEADER, BI_RGB, all 16 colours used.
    return struct.pack("<IiiHHIIiiII", 40, width, height, 1, 4, 0, image_size, 0, 0, 16, 0)


def make_bmp(rows):
    width, height = len(rows[0]), len(rows)
    if any(TRANSPARENT in row for row in rows):
        raise ArtError("the toolbar has no transparency: fill with '.'")
    pixels = pack_4bpp(rows)
    dib = info_header(width, height, len(pixels)) + palette_bytes() + pixels
    offset = 14 + 40 + 16 * 4
    return struct.pack("<2sIHHI", b"BM", 14 + len(dib), 0, 0, offset) + dib


def make_ico(images):
    """An icon file with one 4-bit image per picture, in the given order."""
    blobs = []
    for rows in images:
        size = len(rows)
        xor, mask = pack_4bpp(rows), pack_mask(rows)
        # The header's height covers the colour image and the mask.
        blobs.append(info_header(size, 2 * size, len(xor) + len(mask)) + palette_bytes() + xor + mask)
    out = struct.pack("<HHH", 0, 1, len(blobs))
    offset = 6 + 16 * len(blobs)
    for rows, blob in zip(images, blobs):
        size = len(rows)
        out += struct.pack("<BBBBHHII", size % 256, size % 256, 16, 0, 1, 4, len(blob), offset)
        offset += len(blob)
    return out + b"".join(blobs)


def toolbar_items(path):
    """The toolbar's items as toolbar.h lists them: command names, "0" for a separator."""
    text = path.read_text(encoding="ascii").replace("\\\n", " ")
    match = re.search(r"^#define HOLTSCAN_TOOLBAR_ITEMS (.*)$", text, re.MULTILINE)
    if not match:
        raise ArtError(f"{path} defines no HOLTSCAN_TOOLBAR_ITEMS")
    return [item.strip() for item in match.group(1).split(",")]


def toolbar_rows(pictures, buttons):
    if len(pictures) != buttons:
        raise ArtError(f"toolbar.txt has {len(pictures)} pictures, the toolbar has {buttons} buttons")
    width, height = BUTTON_SIZE
    for name, rows in pictures.items():
        if len(rows) != height or len(rows[0]) != width:
            raise ArtError(f"toolbar picture {name} is not {width}x{height}")
    # Side by side in file order: the n-th picture is the n-th button.
    return [sum((rows[y] for rows in pictures.values()), []) for y in range(height)]


def icon_images(pictures, path):
    images = []
    for size in ICON_SIZES:
        rows = pictures.get(str(size))
        if rows is None or len(rows) != size or len(rows[0]) != size:
            raise ArtError(f"{path} needs a picture '= {size} {size}x{size}'")
        images.append(rows)
    return images


def main(argv):
    if len(argv) != 3:
        print(__doc__.split("\n\n")[1], file=sys.stderr)
        return 2
    source, output = Path(argv[1]), Path(argv[2])
    output.mkdir(parents=True, exist_ok=True)
    try:
        items = toolbar_items(TOOLBAR_HEADER)
        buttons = sum(item != "0" for item in items)
        files = {
            "toolbar.bmp": make_bmp(toolbar_rows(read_pictures(source / "toolbar.txt"), buttons)),
            "toolbar_count.h": f"#define HOLTSCAN_TOOLBAR_ITEM_COUNT {len(items)}\n".encode("ascii"),
            "app.ico": make_ico(icon_images(read_pictures(source / "app.txt"), "app.txt")),
            "doc.ico": make_ico(icon_images(read_pictures(source / "doc.txt"), "doc.txt")),
        }
    except (ArtError, OSError) as e:
        print(f"make_images: {e}", file=sys.stderr)
        return 1
    for name, data in files.items():
        (output / name).write_bytes(data)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
