#!/usr/bin/python3
"""Feeds the bytes a caller received to pyte and compares pyte's screen with
rows 1-23 of the door's local mirror.

usage: pyte_compare.py CALLER_BYTES MIRROR_CELLS

CALLER_BYTES is the raw CP437 byte stream sent to the caller. MIRROR_CELLS is
23 rows x 80 cells, two bytes per cell: CP437 code, PC attribute (bit 7 blink,
bits 4-6 background, bits 0-3 foreground). Exit 0 when both pictures agree,
1 with a readable list of differences otherwise.

pyte does not model blinking, so the blink bit is not compared. The colour of
a blank cell's foreground is invisible and not compared; its background is.
"""

import sys

import pyte

ROWS, COLUMNS, MIRROR_ROWS = 25, 80, 23

# pyte colour name -> ANSI colour number -> PC colour number (blue in bit 0).
ANSI_NUMBER = {"black": 0, "red": 1, "green": 2, "brown": 3,
               "blue": 4, "magenta": 5, "cyan": 6, "white": 7}
ANSI_TO_PC = [0, 4, 2, 6, 1, 5, 3, 7]


def pc_colours(char):
    """(fg 0..15, bg 0..7) of a pyte cell; bold is the bright half."""
    fg = 7 if char.fg == "default" else ANSI_TO_PC[ANSI_NUMBER[char.fg]]
    if char.bold:
        fg |= 8
    bg = 0 if char.bg == "default" else ANSI_TO_PC[ANSI_NUMBER[char.bg]]
    return fg, bg


def caller_screen(data):
    screen = pyte.Screen(COLUMNS, ROWS)
    # pyte's buffer is sparse and its erase-display only recolours cells that
    # were written before; a real terminal recolours every cell. Make every
    # cell exist first so that a clear in a background colour fills the screen.
    for y in range(ROWS):
        for x in range(COLUMNS):
            screen.buffer[y][x] = screen.default_char
    stream = pyte.Stream(screen)
    stream.feed(data.decode("cp437"))
    return screen


def main():
    with open(sys.argv[1], "rb") as f:
        caller = caller_screen(f.read())
    with open(sys.argv[2], "rb") as f:
        mirror = f.read()
    if len(mirror) != MIRROR_ROWS * COLUMNS * 2:
        print(f"mirror file has {len(mirror)} bytes, expected {MIRROR_ROWS * COLUMNS * 2}")
        return 1

    differences = []
    for y in range(MIRROR_ROWS):
        for x in range(COLUMNS):
            code, attribute = mirror[(y * COLUMNS + x) * 2:(y * COLUMNS + x) * 2 + 2]
            want_char = bytes([code]).decode("cp437")
            want_fg, want_bg = attribute & 0x0F, (attribute >> 4) & 0x07
            cell = caller.buffer[y][x]
            got_fg, got_bg = pc_colours(cell)
            problems = []
            if cell.data != want_char:
                problems.append(f"char {cell.data!r} != {want_char!r}")
            if got_bg != want_bg:
                problems.append(f"bg {got_bg} != {want_bg}")
            if want_char != " " and got_fg != want_fg:
                problems.append(f"fg {got_fg} != {want_fg}")
            if problems:
                differences.append(f"row {y + 1:2} col {x + 1:2}: caller vs mirror: "
                                   + ", ".join(problems))

    if not differences:
        return 0
    print(f"{len(differences)} cells differ (first 40):")
    print("\n".join(differences[:40]))
    print("caller's screen (pyte):")
    for y in range(MIRROR_ROWS):
        print(f"{y + 1:2}|" + "".join(caller.buffer[y][x].data for x in range(COLUMNS)) + "|")
    print("mirror:")
    for y in range(MIRROR_ROWS):
        row = bytes(mirror[(y * COLUMNS + x) * 2] for x in range(COLUMNS))
        print(f"{y + 1:2}|" + row.decode("cp437") + "|")
    return 1


if __name__ == "__main__":
    sys.exit(main())
