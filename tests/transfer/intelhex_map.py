#!/usr/bin/env python3
"""Writes, beside each Intel HEX file named on the command line, FILE.map: the bytes that
Debian's python3-intelhex reads from it, one line per run of consecutive addresses, as
"ADDRESS BYTES" in hexadecimal. The HEX reader's tests compare their images with these maps."""
import sys

from intelhex import IntelHex


def write_map(path):
    image = IntelHex(path)
    with open(path + ".map", "w", encoding="ascii") as out:
        for start, stop in image.segments():
            out.write("%08X %s\n" % (start, image.tobinstr(start, stop - 1).hex().upper()))


if __name__ == "__main__":
    for hex_path in sys.argv[1:]:
        write_map(hex_path)
