"""Several doors in one directory, as the nodes of one BBS: every line they
append to quillo.log arrives whole, and none is lost."""

import re

from doorharness import read_lines

NODES = 6
# Title, hello.scr, menu 1, its first article, back, Q, Q and goodbye.scr.
VISIT_KEYS = ["\r", "\r", "1\r", "1\r", "M", "Q\r", "Q\r", "\r"]


def test_doors_appending_at_once_never_mix_their_lines(door_run, library):
    doors = [door_run(library, "LOCAL", caller=False) for _ in range(NODES)]
    for door in doors:
        door.sysop.wait_for("to Continue")
    # Every door is at its first pause; from here they run side by side.
    for keys in zip(*([VISIT_KEYS] * NODES)):
        for door, key in zip(doors, keys):
            door.sysop.press(key)
    for door in doors:
        assert door.wait_exit(timeout=60) == 0

    lines = read_lines(library / "quillo.log")
    forms = {
        "separator": re.compile(r"={65}"),
        "opening": re.compile(r"DOOR OPENED by SysOp on \d\d-\d\d-\d{4} at \d\d:\d\d:\d\d"),
        "article": re.compile(r"ARTICLE READ: WELCOME\.TXT"),
        "closing": re.compile(r"DOOR CLOSED at \d\d:\d\d:\d\d"),
    }
    counts = dict.fromkeys(forms, 0)
    for line in lines:
        kind = [name for name, form in forms.items() if form.fullmatch(line)]
        assert kind, f"a line out of shape: {line!r}"
        counts[kind[0]] += 1
    assert counts == dict.fromkeys(forms, NODES)
    # Each visit's opening line follows its separator at once.
    for number, line in enumerate(lines):
        if line.startswith("="):
            assert lines[number + 1].startswith("DOOR OPENED")
