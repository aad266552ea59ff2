"""The setup utility run as `quillo SETUP` in a scratch directory, its
terminal rendered by pyte (doorharness), the files checked on disk."""

import re

import pyte

from doorharness import COLUMNS, ROWS, crlf, put_lines

FREE_ARTICLE = b'"EMPTY","EMPTY",0,"E",0\r\n'
OLD_SYSOP_CFG = b'"N"\r\n"DSZ"\r\n"port 1 sz -m"\r\n"PKZIP "\r\n'
SETUP_TITLE = "Quillo SETUP v1.40     07-05-1992"


def menu_file(*lines):
    return crlf(lines) + FREE_ARTICLE * (15 - len(lines))


def put(directory, name, data):
    (directory / name).write_bytes(data)


def put_fresh_library(directory):
    put(directory, "menu.cfg", b'"EMPTY"\r\n' * 15)
    for menu in range(1, 16):
        put(directory, f"menu{menu}.cfg", FREE_ARTICLE * 15)


def row(text):
    """A whole rendered row, for waits that must not match part of another."""
    return re.compile("^" + re.escape(text) + "$", re.M)


def answer(console, *answers):
    for text in answers:
        console.type(text + "\r")


def colour(console, row_number, column=1):
    """(foreground, bright) of a rendered cell of the utility's screen."""
    cell = console.full_screen_cell(row_number, column)
    return cell.fg, cell.bold


def start_setup(door_run, directory):
    return door_run(directory, "SETUP", caller=False)


def test_wizard_writes_both_files(door_run, tmp_path):
    put(tmp_path, "sysop.cfg", OLD_SYSOP_CFG)
    run = start_setup(door_run, tmp_path)
    answer(run.sysop, "1", "C:\\PCB\\DOOR.SYS", "Example BBS", "Jane", "Doe", "y")
    run.sysop.wait_for(row("(1-2-3-4) --->"))
    rows = run.sysop.rows()
    assert rows[-8:] == ["(Y/N) ---> y", "", "How do you want the downloaded file archived?",
                         "1= PKZIP", "2= LHA", "3= PAK", "4= ARJ", "(1-2-3-4) --->"]
    assert colour(run.sysop, 24) == ("white", True)  # 4= ARJ in colour 15
    answer(run.sysop, "2", "6")
    assert run.wait_exit() == 0
    assert (tmp_path / "quillo!.cfg").read_bytes() == crlf(["C:\\PCB\\DOOR.SYS", "Example BBS", "Jane", "Doe"])
    assert (tmp_path / "sysop.cfg").read_bytes() == b'"Y"\r\n"DSZ"\r\n"port 1 sz -m"\r\n"LHA a "\r\n'


def test_wizard_quoted_name_and_remembered_archiver(door_run, tmp_path):
    put(tmp_path, "sysop.cfg", OLD_SYSOP_CFG)
    run = start_setup(door_run, tmp_path)
    answer(run.sysop, "1", "C:\\DOOR.SYS", "Example BBS, Inc")
    run.sysop.wait_for(row("Redo from start"))
    rows = run.sysop.rows()
    redo = rows.index("Redo from start")
    assert rows[redo - 1:redo + 2] == ["BBS ---> Example BBS, Inc", "Redo from start", "BBS --->"]
    answer(run.sysop, '"Example BBS, Inc"', "Jane", "Doe", "n", "4")
    # A second run: 2.5 lies inside 1..4 but names no archiver; 4 is kept.
    answer(run.sysop, "1", "C:\\DOOR.SYS", "Other", "Jim", "Roe", "n", "2.5", "6")
    assert run.wait_exit() == 0
    assert (tmp_path / "quillo!.cfg").read_bytes() == crlf(["C:\\DOOR.SYS", "Other", "Jim", "Roe"])
    assert (tmp_path / "sysop.cfg").read_bytes() == b'"N"\r\n"DSZ"\r\n"port 1 sz -m"\r\n"ARJ a "\r\n'


def test_wizard_first_run_with_2_5_stores_no_archiver(door_run, tmp_path):
    put(tmp_path, "sysop.cfg", OLD_SYSOP_CFG)
    run = start_setup(door_run, tmp_path)
    answer(run.sysop, "1.0", "C:\\DOOR.SYS", '"Example BBS, Inc"', "Jane", "Doe", "y", "0", "5", "2.5", "6")
    assert run.wait_exit() == 0
    assert (tmp_path / "quillo!.cfg").read_bytes() == crlf(["C:\\DOOR.SYS", "Example BBS, Inc", "Jane", "Doe"])
    assert (tmp_path / "sysop.cfg").read_bytes() == b'"Y"\r\n"DSZ"\r\n"port 1 sz -m"\r\n""\r\n'


def test_wizard_with_a_short_sysop_cfg_reports_it_once(door_run, tmp_path):
    short = b'"Y"\r\n"DSZ"\r\n'
    put(tmp_path, "sysop.cfg", short)
    run = start_setup(door_run, tmp_path)
    answer(run.sysop, "1", "C:\\DOOR.SYS", "BBS", "Jane", "Doe", "y", "1")
    assert run.wait_exit() != 0
    assert "Input past end of file (sysop.cfg)" in run.sysop.text()
    assert run.sysop.received.count(b"Input past end of file (sysop.cfg)") == 1
    assert (tmp_path / "quillo!.cfg").read_bytes() == crlf(["C:\\DOOR.SYS", "BBS", "Jane", "Doe"])
    assert (tmp_path / "sysop.cfg").read_bytes() == short


def test_editor_session_leaves_through_the_verifier(door_run, tmp_path):
    put_fresh_library(tmp_path)
    put_lines(tmp_path / "MODEM.TXT", [f"line {n}" for n in range(1, 31)])
    put(tmp_path, "art.ans", b"\x1b[1;31mred\x1b[0m")
    run = start_setup(door_run, tmp_path)
    answer(run.sysop, "5", "3", "c", '"Modems, and more"')
    run.sysop.wait_for(row(" 3.] Modems, and more"))
    answer(run.sysop, "3", "e", "7", "Modem tips", "MODEM.TXT", "t", "2")
    run.sysop.wait_for(row(" 7.] Modem tips"))
    assert run.sysop.rows()[:3] == ["Select the article to edit/modify:", "MENU: Modems, and more", " 1.] EMPTY"]
    assert colour(run.sysop, 2) == ("green", True)
    assert (tmp_path / "menu3.cfg").read_bytes() == menu_file(
        *['"EMPTY","EMPTY",0,"E",0'] * 6, '"Modem tips","MODEM.TXT",0,"t",2')
    answer(run.sysop, "4", "Art", "art.ans", "A", "15",  # another new article
           "7", "1", "Modem tips, vol 1")                  # an unquoted comma
    run.sysop.wait_for(row("Redo from start"))
    answer(run.sysop, '"Modem tips, vol 1"', "7", "4", "14")
    run.sysop.wait_for(row(" 7.] Modem tips, vol 1"))
    assert " 4.] Art" in run.sysop.rows()
    answer(run.sysop, "0", "y", "16", "4")  # 16 names no slot: asked again
    run.sysop.wait_for(row(" 4.] EMPTY"))
    answer(run.sysop, "99", "99", "6")
    assert run.wait_exit() == 0
    assert (tmp_path / "menu.cfg").read_bytes() == (b'"EMPTY"\r\n' * 2 + b'"Modems, and more"\r\n' +
                                                    b'"EMPTY"\r\n' * 12)
    assert (tmp_path / "menu3.cfg").read_bytes() == menu_file(
        *['"EMPTY","EMPTY",0,"E",0'] * 6, '"Modem tips, vol 1","MODEM.TXT",30,"t",14')


def test_statistics_from_a_prepared_log(door_run, tmp_path):
    put_fresh_library(tmp_path)
    put(tmp_path, "menu1.cfg", menu_file('"Modems","MODEM.TXT",30,"T",2'))
    put_lines(tmp_path / "quillo.log", [
        "=" * 65, "DOOR OPENED by JOHN SMITH on 12-20-1992 at 20:01:02", "ARTICLE READ: MODEM.TXT",
        "FILE DOWNLOADED", "DOOR CLOSED at 20:10:00", "=" * 65,
        "DOOR OPENED by ANN LEE on 12-21-1992 at 08:00:00", "ARTICLE READ: modem.txt",
        "=" * 65, "DOOR OPENED by BOB on 12-21-1992 at 09:00:00"])
    run = start_setup(door_run, tmp_path)
    answer(run.sysop, "4")
    run.sysop.wait_for(row("Delete the QUILLO.LOG file (Y/N) -->"))
    rows = run.sysop.rows()
    assert rows[:5] == ["Creating stats.....", "", "Quillo! was opened 3 time(s).",
                        "     MODEM.TXT was read/viewed 2 time(s).", ""]
    assert rows[5].startswith(" Quillo! - the most read articles")  # STATS.ANS under the counts
    assert rows[9:12] == ["Statistics created as STATS.TXT --",
                          "Delete the QUILLO.LOG file (Y/N) -->", ""]
    assert colour(run.sysop, 1) == ("red", True)
    first, rest = (tmp_path / "STATS.TXT").read_bytes().split(b"\r\n", 1)
    assert re.fullmatch(rb"Statistics created on \d\d-\d\d-\d{4} at \d\d:\d\d:\d\d\.", first)
    assert rest == crlf(["", "", "       Quillo! was opened  3  time(s).", "",
                         "       MODEM.TXT was read/viewed  2  time(s)."])
    answer(run.sysop, "y", "6")
    assert run.wait_exit() == 0
    assert not (tmp_path / "quillo.log").exists()


def test_statistics_draw_the_most_read_as_a_bar_chart(door_run, tmp_path):
    """Article n of 22 (menus 1 and 2) read n times: STATS.ANS, read by pyte,
    shows the 20 most read in order, each bar in proportion to its reads,
    every row in its own line inside 80 columns; SETUP shows it as it makes it."""
    put_fresh_library(tmp_path)
    records = [f'"Article {n}","ART{n:02}.TXT",1,"T",7' for n in range(1, 23)]
    put(tmp_path, "menu1.cfg", menu_file(*records[:11]))
    put(tmp_path, "menu2.cfg", menu_file(*records[11:]))
    log = []
    for visit in range(5):
        log += ["=" * 65, f"DOOR OPENED by CALLER {visit} on 12-21-1992 at 08:00:00"]
    for n in range(1, 23):
        log += [f"ARTICLE READ: ART{n:02}.TXT"] * n
    put_lines(tmp_path / "quillo.log", log)
    run = start_setup(door_run, tmp_path)
    answer(run.sysop, "4")
    run.sysop.wait_for(row("Delete the QUILLO.LOG file (Y/N) -->"))
    shown = run.sysop.rows()
    answer(run.sysop, "n", "6")
    assert run.wait_exit() == 0

    chart = (tmp_path / "STATS.ANS").read_bytes()
    lines = chart.split(b"\r\n")
    assert lines[-1] == b"" and len(lines) - 1 == 23
    screen = pyte.Screen(COLUMNS, ROWS)
    pyte.Stream(screen).feed(chart.decode("cp437"))
    rows = [text.rstrip() for text in screen.display]
    assert (screen.cursor.y, screen.cursor.x) == (23, 0)  # no row wrapped
    assert rows[0].startswith(" Quillo! - the most read articles")
    assert rows[1] == " Total of visits: 5"
    bars = rows[3:23]
    full = bars[0].count("\u2588") * 2 + bars[0].count("\u258c")
    for rank, bar in enumerate(bars):
        reads = 22 - rank
        menu = 1 if reads <= 11 else 2
        assert bar.startswith(f"{menu:4} Article {reads} ")
        assert int(bar[38:43]) == reads
        halves = bar.count("\u2588") * 2 + bar.count("\u258c")
        assert abs(halves - full * reads / 22) <= 0.5, bar
        assert len(bar) <= 79
    assert screen.buffer[3][50].fg != "default"  # the bars are coloured
    # The console showed the chart under the counts, as the file has it.
    title = shown.index(rows[0].rstrip())
    assert shown[title:title + 23] == rows[:23]
    assert (tmp_path / "STATS.TXT").read_bytes().count(b"was read/viewed") == 22


def test_reset_removes_menu_files_only(door_run, tmp_path):
    put_fresh_library(tmp_path)
    put(tmp_path, "menu3.cfg", menu_file('"Modems","MODEM.TXT",30,"T",2'))
    for name in ["MENUS.TXT", "menu.bak", "sysop.cfg", "quillo.log", "MODEM.TXT"]:
        put(tmp_path, name, b"x")
    (tmp_path / "menudir").mkdir()
    run = start_setup(door_run, tmp_path)
    answer(run.sysop, "2", "y", "6")
    assert run.wait_exit() == 0
    run.assert_no_process_left()
    expected = {"menu.cfg", "sysop.cfg", "quillo.log", "MODEM.TXT", "MENUS.TXT", "menu.bak",
                "menudir"} | {
        f"menu{n}.cfg" for n in range(1, 16)}
    assert {path.name for path in tmp_path.iterdir()} == expected
    assert (tmp_path / "menu3.cfg").read_bytes() == FREE_ARTICLE * 15
    assert (tmp_path / "menu.cfg").read_bytes() == b'"EMPTY"\r\n' * 15
    assert (tmp_path / "sysop.cfg").read_bytes() == b"x"


def test_items_1_and_5_write_a_first_welcome_and_farewell(door_run, tmp_path):
    """Only where none is: the sysop's own screen stays as it is."""
    own_farewell = crlf(["So long!"])
    put(tmp_path, "goodbye.scr", own_farewell)
    run = start_setup(door_run, tmp_path)
    answer(run.sysop, "1", "door.sys", "Night Owl BBS", "Sam", "Sysop", "y", "1", "6")
    assert run.wait_exit() == 0
    hello = (tmp_path / "hello.scr").read_bytes().decode("cp437")
    assert hello.startswith("\x1b[1;33m              Welcome to the article library of Night Owl BBS"
                            "\x1b[0m\r\n")
    assert hello.endswith("\r\n")
    assert (tmp_path / "goodbye.scr").read_bytes() == own_farewell

    bare = tmp_path / "bare"
    bare.mkdir()
    run = start_setup(door_run, bare)
    answer(run.sysop, "5", "99", "6")  # no quillo!.cfg yet: the BBS has no name
    assert run.wait_exit() == 0
    assert (bare / "goodbye.scr").read_bytes().startswith(
        b"\x1b[1;33m              Thank you for visiting the library of this BBS\x1b[0m\r\n")
    assert (bare / "hello.scr").exists()


SYSOP_TYPED = [  # a title and a description typed on the sysop's UTF-8 terminal, as stored
    ("Caf\u00e9 cr\u00e8me", b"Caf\x82 cr\x8ame"),
    ("\u00d1and\u00fa, \u00c4rger \u2500 \u00df", b"\xa5and\xa3, \x8erger \xc4 \xe1"),
]


def test_editor_stores_what_the_sysop_types_in_cp437(door_run, tmp_path):
    put_fresh_library(tmp_path)
    put_lines(tmp_path / "MENU.TXT", ["one line"])
    (title, title_bytes), (description, description_bytes) = SYSOP_TYPED
    run = start_setup(door_run, tmp_path)
    answer(run.sysop, "5", "3", "c", title)
    run.sysop.wait_for(row(" 3.] " + title))
    answer(run.sysop, "3", "e", "7", f'"{description}"', "MENU.TXT", "t", "2")
    run.sysop.wait_for(row(" 7.] " + description))
    answer(run.sysop, "99", "99", "6")
    assert run.wait_exit() == 0
    assert (tmp_path / "menu.cfg").read_bytes().split(b"\r\n")[2] == b'"' + title_bytes + b'"'
    assert (tmp_path / "menu3.cfg").read_bytes().split(b"\r\n")[6] == (
        b'"' + description_bytes + b'","MENU.TXT",1,"t",2')
