"""Callers on UTF-8 terminals: QUILLO_CHARSET=utf8 and auto against CP437.
The caller's screen is pyte decoding what arrives in the terminal's own
encoding; every setting must show the screens a CP437 caller sees."""

import time

import pytest

from doorharness import QUILLO, put_lines

pytestmark = pytest.mark.skipif(not QUILLO, reason="needs the built door")

DOUBLE_LINE = "\u2550" * 79
# Longer than a page: the reader offers its search before the end.
COFFEE = [f"Line {n}" for n in range(1, 31)]
COFFEE[11] = "the caf\u00e9 on the corner"

CHARSETS = [  # QUILLO_CHARSET, the caller's terminal, the double line's bytes on the wire
    pytest.param("cp437", "cp437", b"\xcd", id="cp437"),
    pytest.param("utf8", "utf-8", "\u2550".encode(), id="utf8"),
    pytest.param("auto", "utf-8", "\u2550".encode(), id="auto-on-a-utf8-terminal"),
    pytest.param("auto", "cp437", b"\xcd", id="auto-on-a-cp437-terminal"),
]


def add_coffee_article(directory):
    """Menu 3's free slot 4: an article with an accented letter (CP437 0x82)."""
    put_lines(directory / "COFFEE.TXT", COFFEE)
    menu3 = (directory / "menu3.cfg").read_bytes().split(b"\r\n")
    menu3[3] = f'"Coffee","COFFEE.TXT",{len(COFFEE)},"T",14'.encode()
    (directory / "menu3.cfg").write_bytes(b"\r\n".join(menu3))


def assert_mirrored(door, timeout=10):
    """The sysop's rows 1 to 23 come to show what the caller sees."""
    deadline = time.monotonic() + timeout
    with door.sysop.arrived:
        door.sysop.arrived.wait_for(
            lambda: door.sysop.rows()[:23] == door.caller.rows()[:23]
            or time.monotonic() > deadline, timeout)
    assert door.sysop.rows()[:23] == door.caller.rows()[:23]


@pytest.mark.parametrize("setting, terminal, double_line", CHARSETS)
def test_every_charset_shows_the_cp437_screens(door_run, door_sys_library, setting, terminal,
                                               double_line):
    add_coffee_article(door_sys_library)
    door = door_run(door_sys_library, "quillo!.cfg", env={"QUILLO_CHARSET": setting},
                    caller_encoding=terminal)
    caller = door.caller
    caller.wait_for("Quillo! v1.50 - the on-line article library for your BBS")
    assert (b"\xef\xbb\xbf\x1b[6n" in caller.received) == (setting == "auto")  # asked only then
    caller.type("\r")
    caller.wait_for("Welcome to the Quillo! article library")
    caller.type("\r")
    caller.wait_for("Enter your selection -->")
    assert caller.rows()[1] == DOUBLE_LINE
    assert double_line * 79 in caller.received
    assert_mirrored(door)

    caller.type("3\r")
    caller.wait_for("Enter D to DOWNLOAD a selected article!")
    caller.type("1\r")
    caller.wait_for("Press <ENTER> to Continue")
    assert "\u2588" in caller.rows()[8]  # the ANSI gallery's block letters
    assert_mirrored(door)
    caller.type("\r")

    # A key typed in the terminal's own encoding reaches the door as its CP437 code.
    caller.wait_for("Enter D to DOWNLOAD a selected article!")
    caller.type("4\r")
    caller.wait_for("S=Search for Text")
    caller.type("S")
    caller.wait_for("Enter KEYWORD to search for:")
    caller.type("caf\u00e9\r")
    caller.wait_for("THE CAF\u00c9 ON THE CORNER")  # the accented letter has its capital too
    assert_mirrored(door)
    caller.type("M")

    caller.wait_for("Enter D to DOWNLOAD a selected article!")
    caller.type("Q\r")
    caller.wait_for("Enter the MENU you wish to enter")
    caller.type("Q\r")
    caller.wait_for("Thank you for visiting the Quillo! library")
    caller.type("\r")
    assert door.wait_exit() == 0
    if terminal == "utf-8":
        caller.received.decode("utf-8")  # nothing a UTF-8 terminal would show as a stray glyph
    assert not (door_sys_library / "PORTIC.ERR").exists()


KITCHEN = [f"Line {n}" for n in range(1, 31)]
KITCHEN[4] = "Cafe au lait"
KITCHEN[11] = "Caf\u00e9 au lait"
KITCHEN[17] = "\u00fcber den Flu\u00df"
KITCHEN[19] = "Sm\u00f6rg\u00e5sbord"
KITCHEN[23] = "El ni\u00f1o"

ACCENTED_SEARCHES = [  # the keyword typed, the line the search shows (in capitals)
    pytest.param("f\u00e9 au", "CAF\u00c9 AU LAIT", id="accent-is-no-longer-dropped"),
    pytest.param("cafe", "CAFE AU LAIT", id="plain-letters-as-ever"),
    pytest.param("NI\u00d1O", "EL NI\u00d1O", id="capital-finds-its-small-letter"),
    pytest.param("sm\u00f6rg\u00c5s", "SM\u00d6RG\u00c5SBORD", id="mixed-case-accents"),
    pytest.param("\u00dcber", "\u00dcBER DEN FLU\u00df", id="no-capital-in-cp437-stays"),
]


@pytest.mark.parametrize("setting, terminal", [("cp437", "cp437"), ("utf8", "utf-8")])
def test_accented_keywords_find_their_letters(door_run, door_sys_library, setting, terminal):
    put_lines(door_sys_library / "KITCHEN.TXT", KITCHEN)
    menu3 = (door_sys_library / "menu3.cfg").read_bytes().split(b"\r\n")
    menu3[3] = f'"Kitchen","KITCHEN.TXT",{len(KITCHEN)},"T",14'.encode()
    (door_sys_library / "menu3.cfg").write_bytes(b"\r\n".join(menu3))
    door = door_run(door_sys_library, "quillo!.cfg", env={"QUILLO_CHARSET": setting},
                    caller_encoding=terminal)
    caller = door.caller
    caller.wait_for("Quillo! v1.50 - the on-line article library for your BBS")
    caller.type("\r")
    caller.wait_for("Welcome to the Quillo! article library")
    caller.type("\r")
    caller.wait_for("Enter your selection -->")
    caller.type("3\r")
    for case in ACCENTED_SEARCHES:
        keyword, found = case.values
        caller.wait_for("Enter D to DOWNLOAD a selected article!")
        caller.type("4\r")
        caller.wait_for("S=Search for Text")
        caller.type("S")
        caller.wait_for("Enter KEYWORD to search for:")
        caller.type(keyword)
        caller.wait_for("to search for: " + keyword)  # echoed as typed
        caller.type("\r")
        caller.wait_for("Continue Search From Here")
        assert caller.rows()[0].rstrip() == found, case.id
        caller.type("M")
    caller.wait_for("Enter D to DOWNLOAD a selected article!")
    caller.type("Q\r")
    caller.wait_for("Enter the MENU you wish to enter")
    caller.type("Q\r")
    caller.wait_for("Thank you for visiting the Quillo! library")
    caller.type("\r")
    assert door.wait_exit() == 0


# The caller's line, the sysop's.
CHAT = ("cr\u00e8me br\u00fbl\u00e9e", "\u00e7a va, \u00d1and\u00fa")


@pytest.mark.parametrize("setting, terminal", [("cp437", "cp437"), ("utf8", "utf-8")])
def test_chat_carries_accented_letters_both_ways(door_run, door_sys_library, setting, terminal):
    """The caller types in his terminal's encoding, the sysop on a UTF-8
    console: each sees the other's letters, the caller in his own encoding."""
    door = door_run(door_sys_library, "quillo!.cfg", env={"QUILLO_CHARSET": setting},
                    caller_encoding=terminal)
    caller, sysop = door.caller, door.sysop
    caller.wait_for("Quillo! v1.50 - the on-line article library for your BBS")
    sysop.wait_for("Quillo! v1.50 - the on-line article library for your BBS")
    sysop.press("F10")
    caller.wait_for("Sysop CHAT active at")
    callers_line, sysops_line = CHAT
    caller.type(callers_line + "\r")
    sysop.wait_for(callers_line)
    sysop.press(sysops_line, "ENTER")
    caller.wait_for(sysops_line)
    assert [row for row in caller.rows() if row in CHAT] == list(CHAT)  # a row each
    for letter in {letter for letter in "".join(CHAT) if ord(letter) > 127}:
        assert letter.encode(terminal) in caller.received, letter  # each echoed on its own
    if terminal == "cp437":
        assert b"\xc3" not in caller.received
    assert_mirrored(door)
    sysop.press("ESC")
    caller.wait_for("Press <ENTER> to Continue")  # the title is back
    assert b"Sysop CHAT ended at" in caller.received
    caller.type("\r")  # the pause the chat broke into goes on
    caller.wait_for("Welcome to the Quillo! article library")
    sysop.press("F8")
    assert door.wait_exit() == 0
