#!/usr/bin/env python3
"""Every C and C++ source of the door, its tests, fuzz targets and benches is
as .clang-format lays it out. A file that differs is named with the first of
clang-format's complaints; `clang-format -i <file>` puts it right.

Usage: check_format.py <top of the checkout>
Exits 77 (skipped) where there is no clang-format."""

import pathlib
import shutil
import subprocess
import sys

FOLDERS = ("src", "tests", "fuzz", "bench")
SUFFIXES = {".c", ".cpp", ".h"}


def sources(top):
    return sorted(path for folder in FOLDERS for path in (top / folder).rglob("*")
                  if path.suffix in SUFFIXES and path.is_file())


def complaint(clang_format, path):
    result = subprocess.run([clang_format, "--dry-run", "--Werror", str(path)],
                            capture_output=True, text=True)
    if result.returncode == 0:
        return None
    return (result.stderr.strip().splitlines() or ["differs"])[0]


def main():
    top = pathlib.Path(sys.argv[1]).resolve()
    clang_format = shutil.which("clang-format")
    if clang_format is None:
        print("check_format: no clang-format here")
        return 77
    found = [(path, complaint(clang_format, path)) for path in sources(top)]
    differing = [(path, said) for path, said in found if said is not None]
    for path, said in differing:
        print(said.replace(f"{top}/", ""))
    print(f"check_format: {len(differing)} of {len(found)} files differ from .clang-format")
    return 1 if differing else 0


if __name__ == "__main__":
    sys.exit(main())
