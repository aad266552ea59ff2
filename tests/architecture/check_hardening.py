#!/usr/bin/env python3
"""The door binary as an optimised build must leave the linker: position
independent, relocations read-only and bound at load, stack canaries in, and
the checked forms of the C library's string and print calls in use.

Usage: check_hardening.py <binary> <build type> <sanitized ON|OFF>
Exits 77 (skipped) for a build that is not hardened by design."""

import re
import subprocess
import sys

HARDENED_TYPES = {"Release", "RelWithDebInfo", "MinSizeRel"}


def readelf(*options, binary):
    return subprocess.run(["readelf", "-W", *options, binary], check=True,
                          capture_output=True, text=True).stdout


def missing(binary):
    header = readelf("-h", binary=binary)
    dynamic = readelf("-d", binary=binary)
    segments = readelf("-l", binary=binary)
    # A static door has its library's functions in its own symbol table.
    symbols = readelf("--dyn-syms", binary=binary) + readelf("--syms", binary=binary)
    checks = {
        "position independent (PIE)": "DYN (Position-Independent Executable" in header,
        "bound at load (BIND_NOW)": "BIND_NOW" in dynamic or "Flags: NOW" in dynamic,
        "read-only relocations (GNU_RELRO)": "GNU_RELRO" in segments,
        "stack canaries (__stack_chk_fail)": "__stack_chk_fail" in symbols,
        "checked calls (_FORTIFY_SOURCE)": re.search(r"_chk(@| |$)", symbols, re.M) is not None,
    }
    return [name for name, present in checks.items() if not present]


def main():
    binary, build_type, sanitized = sys.argv[1:4]
    if build_type not in HARDENED_TYPES or sanitized.upper() in ("ON", "1", "TRUE"):
        print(f"{build_type} build{' with sanitizers' if sanitized == 'ON' else ''}: "
              "not hardened by design")
        return 77
    lacking = missing(binary)
    for name in lacking:
        print(f"{binary}: not {name}")
    return 1 if lacking else 0


if __name__ == "__main__":
    sys.exit(main())
