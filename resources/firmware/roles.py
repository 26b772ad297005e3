#!/usr/bin/env python3
"""The firmware roles of roles.csv, the one table that says which images the tool carries.

Each row: the image's file name, its format (hex: Intel HEX with CR LF, ldr: LDR), the
firmware component it feeds (the enumerator of FirmwareComponent in device/FirmwareComponent.h),
the version it brings, the placeholder's size in bytes, the C++ function that returns it
(update/EmbeddedImage.h) and what it is, in words.

The placeholder generator and the embedding step import this module; from the command line:
  roles.py wix            the installer's firmware files (a WiX include; $(var.FirmwareIdPrefix)
                          starts every File Id)
  roles.py write-readme   rewrites the table in README.md
  roles.py check          fails when README.md, the installer source or a package script names
                          the images otherwise than the table does
"""

import csv
import pathlib
import sys

HERE = pathlib.Path(__file__).resolve().parent
ROOT = HERE.parent.parent
FORMAT_WORDS = {"hex": "Intel HEX, CR LF", "ldr": "LDR"}
README_START = "<!-- roles table: written by roles.py write-readme from roles.csv -->"
README_END = "<!-- end of roles table -->"


def read_roles():
    with open(HERE / "roles.csv", newline="") as table:
        roles = list(csv.DictReader(table))
    for role in roles:
        if role["format"] not in FORMAT_WORDS:
            raise ValueError(f"roles.csv: {role['file']} has the unknown format {role['format']}")
        if not role["file"].endswith("." + role["format"]):
            raise ValueError(f"roles.csv: {role['file']} does not end in .{role['format']}")
        major, minor = role["brings"].split(".")
        role["major"], role["minor"] = int(major), int(minor)
        role["bytes"] = int(role["bytes"])
        role["stem"] = role["file"].rsplit(".", 1)[0]
    return roles


def wix_include(roles):
    lines = ['<?xml version="1.0" encoding="utf-8"?>',
             "<!-- Generated from resources/firmware/roles.csv by roles.py: do not edit. -->",
             "<Include>"]
    for index, role in enumerate(roles):
        file_id = "$(var.FirmwareIdPrefix)" + role["stem"][0].upper() + role["stem"][1:]
        key_path = ' KeyPath="yes"' if index == 0 else ""
        lines.append(f'  <File Id="{file_id}" Name="{role["file"]}" '
                     f'Source="$(var.StageDir)/firmware/{role["file"]}"{key_path} />')
    lines.append("</Include>")
    return "\n".join(lines) + "\n"


def readme_table(roles):
    lines = [README_START, "",
             "| file name | image | format | bytes | brings |",
             "| --- | --- | --- | --- | --- |"]
    for role in roles:
        lines.append(f"| `{role['file']}` | {role['image']} | {FORMAT_WORDS[role['format']]} | "
                     f"{role['bytes']} | {role['brings']} |")
    lines += ["", README_END]
    return "\n".join(lines)


def readme_with_table(text, roles):
    start, end = text.find(README_START), text.find(README_END)
    if start < 0 or end < start:
        raise ValueError("README.md has lost the markers around the roles table")
    return text[:start] + readme_table(roles) + text[end + len(README_END):]


def problems(roles):
    found = []
    readme = (HERE / "README.md").read_text()
    if readme_with_table(readme, roles) != readme:
        found.append("resources/firmware/README.md: the table differs from roles.csv "
                     "(run resources/firmware/roles.py write-readme)")
    # The consumers below take the images from the build; none may keep a list of its own.
    consumers = ["packaging/windows/ZelvoUpdateTool.wxs", "scripts/build-windows-package.sh",
                 "scripts/build-debian-packages.sh"]
    for consumer in consumers:
        text = (ROOT / consumer).read_text()
        for role in roles:
            if role["file"] in text:
                found.append(f"{consumer} names {role['file']} itself instead of taking the table")
    return found


def main():
    command = sys.argv[1] if len(sys.argv) == 2 else ""
    roles = read_roles()
    if command == "wix":
        sys.stdout.write(wix_include(roles))
    elif command == "write-readme":
        readme = HERE / "README.md"
        readme.write_text(readme_with_table(readme.read_text(), roles))
    elif command == "check":
        found = problems(roles)
        for problem in found:
            print(problem)
        sys.exit(1 if found else 0)
    else:
        sys.exit("usage: roles.py wix|write-readme|check")


if __name__ == "__main__":
    main()
