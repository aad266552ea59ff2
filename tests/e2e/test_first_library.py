"""A library set up from an empty directory with `quillo SETUP` alone, as the
README tells a new sysop, then visited by a remote caller who reads it."""

from doorharness import DOOR_SYS, put_lines, read_lines
from test_setup import FREE_ARTICLE, answer, row

ARTICLE = ["Hayes commands, first steps", "ATZ resets the modem.", "ATDT dials."]


def test_items_1_and_5_make_a_library_a_caller_can_read(door_run, tmp_path):
    put_lines(tmp_path / "MODEM.TXT", ARTICLE)  # the sysop's own article, nothing else
    setup = door_run(tmp_path, "SETUP", caller=False)
    console = setup.sysop
    console.wait_for("Selection --->")
    answer(console, "1", "door.sys", "Night Owl BBS", "Sam", "Sysop", "y", "1")
    console.wait_for(row("Selection --->"))
    answer(console, "5")
    console.wait_for("Select the MENU to edit, 99 to QUIT:")
    answer(console, "1", "C", "Modem corner")
    console.wait_for(" 1.] Modem corner")
    answer(console, "1", "E")
    console.wait_for("Select the ARTICLE to edit, 99 to QUIT, 0 to DELETE:")
    answer(console, "1", "Hayes commands", "MODEM.TXT", "T")
    console.wait_for("Color Selction (1-15) -->")
    answer(console, "14")
    console.wait_for(" 1.] Hayes commands")
    answer(console, "99", "99")
    console.wait_for(row("Selection --->"))
    answer(console, "6")
    assert setup.wait_exit() == 0
    assert "Verified 1 article in 1 menu; line counts stored in menu1.cfg." in \
        console.after_full_screen()

    assert read_lines(tmp_path / "sysop.cfg") == ['"Y"', '"ZSEND"', '" sz "', '"PKZIP "']
    assert read_lines(tmp_path / "quillo!.cfg") == ["door.sys", "Night Owl BBS", "Sam", "Sysop"]
    assert read_lines(tmp_path / "menu1.cfg")[0] == '"Hayes commands","MODEM.TXT",3,"T",14'
    assert (tmp_path / "menu2.cfg").read_bytes() == FREE_ARTICLE * 15
    for screen in ("hello.scr", "goodbye.scr"):  # a first pair, naming the BBS
        assert "Night Owl BBS" in read_lines(tmp_path / screen)[0]

    put_lines(tmp_path / "DOOR.SYS", DOOR_SYS)
    visit = door_run(tmp_path, "quillo!.cfg")
    caller = visit.caller
    caller.wait_for("Press <ENTER> to Continue")
    caller.type("\r")
    caller.wait_for("Welcome to the article library of Night Owl BBS")
    welcome = next(r for r in caller.rows() if "Welcome" in r)
    assert caller.cell(caller.rows().index(welcome) + 1, welcome.index("W") + 1).fg == "brown"
    caller.type("\r")
    caller.wait_for("1.] Modem corner")
    caller.wait_for("Enter your selection -->")
    caller.type("1\r")
    caller.wait_for("1.] Hayes commands")
    caller.type("1\r")
    caller.wait_for("ATDT dials.")
    assert [r for r in caller.rows() if r][:3] == ARTICLE
    caller.type("M")
    caller.wait_for("1.] Hayes commands")
    caller.type("Q\r")
    caller.wait_for("Enter your selection -->")
    caller.type("Q\r")
    caller.wait_for("Thank you for visiting the library of Night Owl BBS")
    caller.type("\r")
    assert visit.wait_exit() == 0
    assert "File not found!" not in caller.text() + visit.sysop.text()
    assert not (tmp_path / "PORTIC.ERR").exists()
    log = read_lines(tmp_path / "quillo.log")
    assert log[1].startswith("DOOR OPENED by JOHN DOE on ")
    assert "ARTICLE READ: MODEM.TXT" in log
