#!/usr/bin/env python3
"""Writes a placeholder for every firmware role of roles.csv into a folder.

Each image has its role's exact size and format and carries the text
ZELVO_FW_VERSION={major}.{minor} where a device receives it as one piece:
in the data of address window 0 for the Intel HEX roles (only window 0 is
ever sent), near the start for the LDR roles (sent whole). The output is the
same on every run, so a build is reproducible.
"""

import pathlib
import sys

from roles import read_roles

VERSION_OFFSET = 0x40
RECORD_DATA_BYTES = 16


def version_text(version):
    # The zero byte ends the number, so no filler digit can lengthen it.
    return b"ZELVO_FW_VERSION=" + version.encode("ascii") + b"\0"


def filler(seed):
    state = seed & 0xFFFFFFFF
    while True:
        state = (state * 1103515245 + 12345) & 0xFFFFFFFF
        yield (state >> 16) & 0xFF


def seed_of(name):
    return sum((i + 1) * ord(c) for i, c in enumerate(name))


def record(record_type, offset, data):
    body = bytes([len(data), (offset >> 8) & 0xFF, offset & 0xFF, record_type]) + data
    checksum = (-sum(body)) & 0xFF
    return ":" + (body + bytes([checksum])).hex().upper() + "\r\n"


def window_record(window):
    return record(4, 0, bytes([(window >> 8) & 0xFF, window & 0xFF]))


def data_records(start, data):
    lines = []
    for at in range(0, len(data), RECORD_DATA_BYTES):
        lines.append(record(0, start + at, data[at:at + RECORD_DATA_BYTES]))
    return lines


def line_length(data_bytes):
    return 13 + 2 * data_bytes


def hex_image(name, size, version):
    source = filler(seed_of(name))
    text = version_text(version)

    # Identification and configuration data outside window 0, as the maker's PIC images carry.
    tail = [window_record(0x0020)]
    tail += data_records(0x0000, bytes(next(source) for _ in range(32)))
    tail.append(window_record(0x0030))
    tail += data_records(0x0000, bytes(next(source) for _ in range(14)))
    if name.startswith("pic"):
        tail.append(window_record(0x00F0))
        tail += data_records(0x0000, bytes(next(source) for _ in range(64)))
    tail.append(record(1, 0, b""))

    head = [window_record(0x0000)]
    budget = size - sum(len(line) for line in head + tail)

    # Whole records of 16 bytes, then one or two shorter ones that make the size exact.
    counts = []
    full = line_length(RECORD_DATA_BYTES)
    while budget > full + 120:
        counts.append(RECORD_DATA_BYTES)
        budget -= full
    if budget % 2 == 1:
        counts.append((budget - 13) // 2)
    else:
        counts.append(RECORD_DATA_BYTES)
        counts.append((budget - full - 13) // 2)

    total_data = sum(counts)
    assert total_data <= 0x10000, name
    data = bytearray(next(source) for _ in range(total_data))
    data[VERSION_OFFSET:VERSION_OFFSET + len(text)] = text

    body = []
    at = 0
    for count in counts:
        assert 1 <= count <= 255
        body.append(record(0, at, bytes(data[at:at + count])))
        at += count

    result = "".join(head + body + tail).encode("ascii")
    assert len(result) == size, (name, len(result), size)
    return result


def ldr_image(name, size, version):
    source = filler(seed_of(name))
    data = bytearray(next(source) for _ in range(size))
    text = version_text(version)
    data[VERSION_OFFSET:VERSION_OFFSET + len(text)] = text
    return bytes(data)


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make_placeholders.py OUTPUT_FOLDER")

    folder = pathlib.Path(sys.argv[1])
    folder.mkdir(parents=True, exist_ok=True)

    for role in read_roles():
        make = hex_image if role["format"] == "hex" else ldr_image
        content = make(role["file"], role["bytes"], role["brings"])
        target = folder / role["file"]
        if not target.exists() or target.read_bytes() != content:
            target.write_bytes(content)


if __name__ == "__main__":
    main()
