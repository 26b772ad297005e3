#!/usr/bin/env python3
"""Turns the firmware images of roles.csv into a C++ source and header that carry them.

usage: embed_images.py OUTPUT_FOLDER FILE_NAME=PATH...
Each role's image (the file named in the table, found at PATH) becomes
`const unsigned char STEM[]` and `constexpr int STEMSize` in the namespace ZelvoFirmwareImages
(header ZelvoFirmwareImages.h), STEM being its file name without the extension. The header
also lists the roles for update/EmbeddedImage.cpp:
  ZELVO_FIRMWARE_ROLES (ROLE) expands to ROLE (STEM, function, component, major, minor) per row.
"""

import pathlib
import sys

from roles import read_roles

BYTES_PER_LINE = 24


def write_if_changed(path, text):
    if not path.exists() or path.read_text() != text:
        path.write_text(text)


def main():
    if len(sys.argv) < 2:
        sys.exit("usage: embed_images.py OUTPUT_FOLDER FILE_NAME=PATH...")

    folder = pathlib.Path(sys.argv[1])
    folder.mkdir(parents=True, exist_ok=True)
    paths = dict(argument.split("=", 1) for argument in sys.argv[2:])
    roles = read_roles()
    missing = [role["file"] for role in roles if role["file"] not in paths]
    if missing or len(paths) != len(roles):
        sys.exit("embed_images.py: give one path for each role of roles.csv, missing: " + ", ".join(missing))

    generated = "// Generated from resources/firmware/roles.csv by embed_images.py: do not edit."
    header = [generated, "#pragma once", "", "namespace ZelvoFirmwareImages", "{"]
    source = [generated, '#include "ZelvoFirmwareImages.h"', "", "namespace ZelvoFirmwareImages", "{"]
    rows = []

    for role in roles:
        name = role["stem"]
        content = pathlib.Path(paths[role["file"]]).read_bytes()
        header.append(f"extern const unsigned char {name}[];")
        header.append(f"constexpr int {name}Size = {len(content)};")
        source.append(f"alignas (8) const unsigned char {name}[] = {{")
        for at in range(0, len(content), BYTES_PER_LINE):
            source.append("    " + ",".join(str(b) for b in content[at:at + BYTES_PER_LINE]) + ",")
        if not content:
            source.append("    0")
        source.append("};")
        rows.append(f"    ROLE ({name}, {role['function']}, {role['component']}, {role['major']}, {role['minor']})")

    header += [f"constexpr int roleCount = {len(roles)};", "} // namespace ZelvoFirmwareImages", "",
               "// ROLE (array, function, component, major, minor) for each row of roles.csv.",
               "#define ZELVO_FIRMWARE_ROLES(ROLE) \\", " \\\n".join(rows), ""]
    source += ["} // namespace ZelvoFirmwareImages", ""]

    write_if_changed(folder / "ZelvoFirmwareImages.h", "\n".join(header))
    write_if_changed(folder / "ZelvoFirmwareImages.cpp", "\n".join(source))


if __name__ == "__main__":
    main()
