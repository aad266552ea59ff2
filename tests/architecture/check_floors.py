#!/usr/bin/env python3
"""Fails when a source file includes a folder above its own floor.

Each folder of src/ stands on a floor; a file may include its own folder and
folders on lower floors only. Folders on one floor stay apart: neither may
include the other. A folder missing from the table fails too, so a new one
has to be given its place.
"""
import pathlib
import re
import sys

FLOORS = {
    "text": 0,
    "terminal": 1,
    "platform": 2,
    "line": 3,
    "door": 3,
    "forms": 3,
    "screen": 4,
    "dropfiles": 4,
    "frame": 5,
    "library": 6,
    "setup": 6,
    "app": 7,
}
TOP = 8  # files directly in src/, such as main.cpp

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"/]+)/[^"]+"', re.MULTILINE)


def floor_of(source, src):
    parts = source.relative_to(src).parts
    return parts[0] if len(parts) > 1 else None


def violations(src):
    for source in sorted(src.rglob("*")):
        if source.suffix not in (".h", ".cpp"):
            continue
        own = floor_of(source, src)
        if own is not None and own not in FLOORS:
            yield f"{source.relative_to(src)}: folder '{own}' has no floor"
            continue
        own_floor = TOP if own is None else FLOORS[own]
        for included in INCLUDE.findall(source.read_text(errors="replace")):
            if included == own:
                continue
            if included not in FLOORS:
                yield f"{source.relative_to(src)}: includes unknown folder '{included}'"
            elif FLOORS[included] >= own_floor:
                yield (f"{source.relative_to(src)}: '{own}' (floor {own_floor}) includes "
                       f"'{included}' (floor {FLOORS[included]})")


def main():
    src = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else "src")
    found = list(violations(src))
    for line in found:
        print(line)
    if found:
        print(f"{len(found)} include(s) climb or cross a floor", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
