"""Files as they are saved today: ANSI art from an editor or an art pack (CR LF
after each row, ^Z and a SAUCE record at the end), and text articles written
in UTF-8 on Linux, read by a caller's terminal."""

import pytest

from doorharness import QUILLO
from test_caller_charset import assert_mirrored

pytestmark = pytest.mark.skipif(not QUILLO, reason="needs the built door")

FULL_ROW = "\u2550" * 38 + " full row, 80 columns " + "\u2550" * 20
SAUCE = (b"\x1aSAUCE00" + b"Harbour at dusk".ljust(35) + b"Some Artist".ljust(20)
         + b"Some Group".ljust(20) + b"19961103" + bytes(4) + b"\x01\x01" + bytes([80, 0, 25, 0])
         + bytes(10) + b"IBM VGA".ljust(22, b"\x00"))
ART_ROWS = [  # what the artist saved on each row, and where the caller must see it
    ("\x1b[0m\x1b[s\x1b[1;31mRED LINE ONE", "RED LINE ONE"),
    ("\x1b[0;37mplain line two", "plain line two"),
    ("\x1b[1;36m" + FULL_ROW, FULL_ROW),
    ("\x1b[0;33mthe row after the full one", "the row after the full one"),
    ("\x1b[1;32m\u2591\u2592\u2593\u2588 shaded\x1b[0m", "\u2591\u2592\u2593\u2588 shaded"),
]
UTF8_LINES = [  # a line written on Linux, its bytes as a CP437 caller gets them
    ("Caf\u00e9 cr\u00e8me", b"Caf\x82 cr\x8ame"),
    ("Sm\u00f6rg\u00e5sbord \u2500\u2502", b"Sm\x94rg\x86sbord \xc4\xb3"),
    ("Price: 3 \u20ac", b"Price: 3 ?"),
    ("plain ASCII", b"plain ASCII"),
]


def put_article(directory, slot, entry, data):
    """Menu 3's slot (4 or 5 are free in the demo) holds the article."""
    (directory / entry[1]).write_bytes(data)
    menu3 = (directory / "menu3.cfg").read_bytes().split(b"\r\n")
    menu3[slot - 1] = ('"%s","%s",%d,"%s",14' % entry).encode()
    (directory / "menu3.cfg").write_bytes(b"\r\n".join(menu3))


def into_menu3(door):
    caller = door.caller
    caller.wait_for("Quillo! v1.50 - the on-line article library for your BBS")
    caller.type("\r")
    caller.wait_for("Welcome to the Quillo! article library")
    caller.type("\r")
    caller.wait_for("Enter your selection -->")
    caller.type("3\r")
    caller.wait_for("Enter D to DOWNLOAD a selected article!")


def leave(door):
    caller = door.caller
    caller.wait_for("Enter D to DOWNLOAD a selected article!")
    caller.type("Q\r")
    caller.wait_for("Enter the MENU you wish to enter")
    caller.type("Q\r")
    caller.wait_for("Thank you for visiting the Quillo! library")
    caller.type("\r")
    assert door.wait_exit() == 0


@pytest.mark.parametrize("setting, terminal", [("cp437", "cp437"), ("utf8", "utf-8")])
def test_art_from_a_pack_shows_each_row_where_the_artist_put_it(door_run, door_sys_library,
                                                                setting, terminal):
    art = b"".join(saved.encode("cp437") + b"\r\n" for saved, _ in ART_ROWS) + SAUCE
    put_article(door_sys_library, 4, ("Harbour", "HARBOUR.ANS", len(ART_ROWS), "A"), art)
    door = door_run(door_sys_library, "quillo!.cfg", env={"QUILLO_CHARSET": setting},
                    caller_encoding=terminal)
    caller = door.caller
    into_menu3(door)
    caller.type("4\r")
    caller.wait_for("Press <ENTER> to Continue")
    rows = caller.rows()
    for row, (_, shown) in enumerate(ART_ROWS):
        assert rows[row] == shown, f"row {row + 1}"
    assert rows[len(ART_ROWS)] == ""
    assert b"SAUCE" not in caller.received and b"Some Artist" not in caller.received
    assert_mirrored(door)  # the sysop's copy as well
    caller.type("\r")
    leave(door)


def test_an_article_written_on_linux_reaches_a_cp437_caller_in_cp437(door_run,
                                                                     door_sys_library):
    # Longer than a page: the reader offers its search before the end.
    lines = [utf8 for utf8, _ in UTF8_LINES] + [f"Line {n}" for n in range(5, 31)]
    put_article(door_sys_library, 4, ("Creme", "CREME.TXT", len(lines), "T"),
                b"".join(line.encode() + b"\r\n" for line in lines))
    door = door_run(door_sys_library, "quillo!.cfg", env={"QUILLO_CHARSET": "cp437"})
    caller = door.caller
    into_menu3(door)
    caller.type("4\r")
    caller.wait_for("S=Search for Text")
    for row, (utf8, cp437) in enumerate(UTF8_LINES):
        assert cp437 in caller.received, utf8
        assert caller.rows()[row] == cp437.decode("cp437")
    assert b"\xc3" not in caller.received and b"\xe2" not in caller.received
    caller.type("S")
    caller.wait_for("Enter KEYWORD to search for:")
    caller.type("cr\u00e8me\r")
    caller.wait_for("Continue Search From Here")
    assert caller.rows()[0] == "CAF\u00c9 CR\u00e8ME"  # È has no code: è stays
    caller.type("M")
    leave(door)


def test_a_welcome_screen_from_a_pack_ends_at_its_eof_mark(door_run, door_sys_library):
    """hello.scr as an ANSI editor saves it, without ESC[s: sent line by line,
    its rows where they were drawn and nothing of its SAUCE record."""
    rows = ["\x1b[1;33mWelcome to the harbour", "\x1b[0;37m\u2591\u2592\u2593 a screen from a pack"]
    (door_sys_library / "hello.scr").write_bytes(
        b"".join(row.encode("cp437") + b"\r\n" for row in rows) + SAUCE)
    door = door_run(door_sys_library, "quillo!.cfg")
    caller = door.caller
    caller.wait_for("Quillo! v1.50 - the on-line article library for your BBS")
    caller.type("\r")
    caller.wait_for("Welcome to the harbour")
    caller.wait_for("Press <ENTER> to Continue")
    assert caller.rows()[:3] == ["Welcome to the harbour",
                                 "\u2591\u2592\u2593 a screen from a pack", ""]
    assert b"SAUCE" not in caller.received and b"Some Artist" not in caller.received
    caller.type("\r")
    caller.wait_for("Enter your selection -->")
    door.sysop.press("F8")
    assert door.wait_exit() == 0


def test_an_article_that_clears_the_screen_leaves_the_sysops_status_rows(door_run,
                                                                         door_sys_library):
    art = b"\x1b[2J\x1b[s\x1b[1;1H\x1b[1;35mCleared picture\r\nits second row\r\n"
    put_article(door_sys_library, 4, ("Cleared", "CLEARED.ANS", 2, "A"), art)
    door = door_run(door_sys_library, "quillo!.cfg")
    into_menu3(door)
    door.caller.type("4\r")
    door.caller.wait_for("Press <ENTER> to Continue")
    door.sysop.wait_for("Cleared picture")
    status = door.sysop.full_screen_rows()[23:25]
    assert status[0].startswith("1 (38400E) JOHN DOE") and "Quillo! v1.50" in status[0], status
    assert "Sec(0)=100" in status[1] and "HOME=Help" in status[1], status
    door.caller.type("\r")
    leave(door)
