#!/usr/bin/env python3
"""Gives Windows executables and DLLs a fixed time stamp.

    python3 tools/pe-stamp.py EPOCH FILE...

Writes EPOCH (seconds since 1970, UTC) into each file's COFF header and, where
the linker wrote a checksum, the checksum of the file as it is then, so that
the same build gives the same bytes at any time.
"""
import array
import struct
import sys


def checksum(data, field):
    """The PE image checksum: the file's 16-bit words summed with end-around
    carry, the checksum field counted as zero, plus the file's length."""
    image = bytearray(data)
    image[field:field + 4] = b"\0\0\0\0"
    if len(image) % 2:
        image.append(0)
    words = array.array("H", bytes(image))
    if sys.byteorder != "little":
        words.byteswap()
    total = sum(words)
    while total >> 16:
        total = (total & 0xFFFF) + (total >> 16)
    return (total + len(data)) & 0xFFFFFFFF


def stamp(path, epoch):
    with open(path, "rb") as f:
        data = bytearray(f.read())
    if data[:2] != b"MZ":
        raise SystemExit(f"pe-stamp: {path} is not a Windows executable")
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    if data[pe:pe + 4] != b"PE\0\0":
        raise SystemExit(f"pe-stamp: {path} has no PE header")
    struct.pack_into("<I", data, pe + 8, epoch)
    field = pe + 24 + 64  # CheckSum, at the same place in PE32 and PE32+
    if struct.unpack_from("<I", data, field)[0] != 0:
        struct.pack_into("<I", data, field, checksum(bytes(data), field))
    with open(path, "wb") as f:
        f.write(data)


def main():
    if len(sys.argv) < 3:
        raise SystemExit(__doc__)
    epoch = int(sys.argv[1])
    for path in sys.argv[2:]:
        stamp(path, epoch)


if __name__ == "__main__":
    main()
