"""The setup utility run as `quillo SETUP` on a pseudo-terminal in a scratch
directory; the sysop's terminal rendered by pyte, the files checked on disk."""

import os
import time

import pexpect
import pyte
import pytest

QUILLO = os.environ.get("QUILLO_BIN", "")

FREE_ARTICLE = b'"EMPTY","EMPTY",0,"E",0\r\n'
OLD_SYSOP_CFG = b'"N"\r\n"DSZ"\r\n"port 1 sz -m"\r\n"PKZIP "\r\n'


def crlf(*lines):
    return b"".join(line.encode("cp437") + b"\r\n" for line in lines)


def menu_file(*lines):
    return crlf(*lines) + FREE_ARTICLE * (15 - len(lines))


def put(directory, name, data):
    (directory / name).write_bytes(data)


def put_fresh_library(directory):
    put(directory, "menu.cfg", b'"EMPTY"\r\n' * 15)
    for menu in range(1, 16):
        put(directory, f"menu{menu}.cfg", FREE_ARTICLE * 15)


class SysopScreen(pyte.Screen):
    """pyte's screen with the xterm sequences ncurses uses and pyte 0.8 lacks:
    SU and SD (scroll the region up or down) and REP (repeat the last
    character)."""

    last_drawn = " "

    def draw(self, data):
        if data:
            self.last_drawn = data[-1]
        super().draw(data)

    def scroll_up(self, count=1, *rest):
        top, bottom = self.margins or pyte.screens.Margins(0, self.lines - 1)
        x, y = self.cursor.x, self.cursor.y
        self.cursor.y = bottom
        for _ in range(max(count, 1)):
            self.index()
        self.cursor.x, self.cursor.y = x, y

    def scroll_down(self, count=1, *rest):
        top, bottom = self.margins or pyte.screens.Margins(0, self.lines - 1)
        x, y = self.cursor.x, self.cursor.y
        self.cursor.y = top
        for _ in range(max(count, 1)):
            self.reverse_index()
        self.cursor.x, self.cursor.y = x, y

    def repeat_last(self, count=1, *rest):
        self.draw(self.last_drawn * max(count, 1))


class SysopStream(pyte.ByteStream):
    csi = dict(pyte.ByteStream.csi, S="scroll_up", T="scroll_down", b="repeat_last")


class Console:
    """The program on a pseudo-terminal of 80 x 25, its output fed to pyte."""

    def __init__(self, directory, *arguments):
        self.screen = SysopScreen(80, 25)
        self.stream = SysopStream(self.screen)
        env = {"TERM": "xterm-256color", "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
               "HOME": str(directory), "LANG": "C.UTF-8"}
        self.child = pexpect.spawn(QUILLO, list(arguments) or ["SETUP"], cwd=str(directory),
                                   dimensions=(25, 80), env=env)

    def rows(self):
        return [row.rstrip() for row in self.screen.display]

    def _pump(self, timeout):
        try:
            self.stream.feed(self.child.read_nonblocking(65536, timeout=timeout))
        except pexpect.TIMEOUT:
            pass
        except pexpect.EOF:
            return False
        return True

    def wait_for(self, text, timeout=20):
        """Until some row of the screen holds text exactly."""
        deadline = time.monotonic() + timeout
        while text not in self.rows():
            if time.monotonic() > deadline or not self._pump(0.2) and text not in self.rows():
                if text in self.rows():
                    break
                pytest.fail(f"never shown: {text!r}\n" + "\n".join(self.rows()))

    def type(self, *answers):
        for answer in answers:
            self.child.send(answer.encode("cp437") + b"\r")

    def finish(self, timeout=30):
        deadline = time.monotonic() + timeout
        while self._pump(0.2):
            if time.monotonic() > deadline:
                self.child.terminate(force=True)
                pytest.fail("the program did not end\n" + "\n".join(self.rows()))
        self.child.close()
        return self.child.exitstatus

    def colour_at(self, row, column=1):
        """(foreground name, bright) of a cell, rows and columns from 1."""
        cell = self.screen.buffer[row - 1][column - 1]
        return cell.fg, cell.bold


@pytest.fixture
def library(tmp_path):
    return tmp_path


def test_wizard_writes_both_files(library):
    put(library, "sysop.cfg", OLD_SYSOP_CFG)
    console = Console(library)
    console.wait_for("Selection --->")
    console.type("1", "C:\\PCB\\DOOR.SYS", "Example BBS", "Jane", "Doe", "y")
    console.wait_for("(1-2-3-4) --->")
    rows = console.rows()
    assert rows[-8:] == ["(Y/N) ---> y", "", "How do you want the downloaded file archived?",
                         "1= PKZIP", "2= LHA", "3= PAK", "4= ARJ", "(1-2-3-4) --->"]
    assert console.colour_at(rows.index("4= ARJ") + 1) == ("white", True)
    console.type("2")
    console.wait_for("Quillo SETUP v1.40     07-05-1992")
    console.type("6")
    assert console.finish() == 0
    assert (library / "quillo!.cfg").read_bytes() == crlf("C:\\PCB\\DOOR.SYS", "Example BBS", "Jane", "Doe")
    assert (library / "sysop.cfg").read_bytes() == b'"Y"\r\n"DSZ"\r\n"port 1 sz -m"\r\n"LHA a "\r\n'


def test_wizard_quoted_name_and_remembered_archiver(library):
    put(library, "sysop.cfg", OLD_SYSOP_CFG)
    console = Console(library)
    console.type("1", "C:\\DOOR.SYS", "Example BBS, Inc")
    console.wait_for("Redo from start")
    rows = console.rows()
    assert rows[rows.index("Redo from start") - 1] == "BBS ---> Example BBS, Inc"
    assert rows[rows.index("Redo from start") + 1] == "BBS --->"
    console.type('"Example BBS, Inc"', "Jane", "Doe", "n", "4")
    console.wait_for("Selection --->")
    # A second run: 2.5 lies inside 1..4 but names no archiver.
    console.type("1", "C:\\DOOR.SYS", "Other", "Jim", "Roe", "n", "2.5", "6")
    assert console.finish() == 0
    assert (library / "quillo!.cfg").read_bytes() == crlf("C:\\DOOR.SYS", "Other", "Jim", "Roe")
    assert (library / "sysop.cfg").read_bytes() == b'"N"\r\n"DSZ"\r\n"port 1 sz -m"\r\n"ARJ a "\r\n'


def test_wizard_with_2_5_in_a_fresh_run_stores_no_archiver(library):
    put(library, "sysop.cfg", OLD_SYSOP_CFG)
    console = Console(library)
    console.type("1.0", "C:\\DOOR.SYS", '"Example BBS, Inc"', "Jane", "Doe", "y", "0", "5", "2.5", "6")
    assert console.finish() == 0
    assert (library / "quillo!.cfg").read_bytes() == crlf("C:\\DOOR.SYS", "Example BBS, Inc", "Jane", "Doe")
    assert (library / "sysop.cfg").read_bytes() == b'"Y"\r\n"DSZ"\r\n"port 1 sz -m"\r\n""\r\n'


def test_wizard_without_sysop_cfg_ends_with_file_not_found(library):
    console = Console(library)
    console.type("1", "C:\\DOOR.SYS", "BBS", "Jane", "Doe", "y", "1")
    assert console.finish() != 0
    assert any("File not found" in row for row in console.rows())
    assert (library / "quillo!.cfg").read_bytes() == crlf("C:\\DOOR.SYS", "BBS", "Jane", "Doe")
    assert not (library / "sysop.cfg").exists()


def test_editor_session_leaves_through_the_verifier(library):
    put_fresh_library(library)
    put(library, "MODEM.TXT", crlf(*[f"line {n}" for n in range(1, 31)]))
    put(library, "art.ans", b"\x1b[1;31mred\x1b[0m")
    console = Console(library)
    console.type("5", "3", "c", '"Modems, and more"')
    console.wait_for(" 3.] Modems, and more")
    console.type("3", "e", "7", "Modem tips", "MODEM.TXT", "t", "2")
    console.wait_for(" 7.] Modem tips")
    assert console.rows()[:2] == ["Select the article to edit/modify:", "MENU: Modems, and more"]
    assert console.colour_at(2) == ("green", True)
    assert (library / "menu3.cfg").read_bytes() == menu_file(
        *['"EMPTY","EMPTY",0,"E",0'] * 6, '"Modem tips","MODEM.TXT",0,"t",2')
    console.type("4", "Art", "art.ans", "A", "15",   # another new article
                 "7", "1", "Modem tips, vol 1")       # unquoted comma: Redo from start
    console.wait_for("Redo from start")
    console.type('"Modem tips, vol 1"', "7", "4", "14")
    console.wait_for(" 7.] Modem tips, vol 1")
    console.type("0", "y", "16", "4")                 # 16 names no slot: asked again
    console.wait_for(" 4.] EMPTY")
    console.type("99", "99")
    console.wait_for("Quillo SETUP v1.40     07-05-1992")
    console.type("6")
    assert console.finish() == 0
    assert (library / "menu.cfg").read_bytes() == b'"EMPTY"\r\n' * 2 + b'"Modems, and more"\r\n' + b'"EMPTY"\r\n' * 12
    assert (library / "menu3.cfg").read_bytes() == menu_file(
        *['"EMPTY","EMPTY",0,"E",0'] * 6, '"Modem tips, vol 1","MODEM.TXT",30,"t",14')


def test_statistics_from_a_prepared_log(library):
    put_fresh_library(library)
    put(library, "menu1.cfg", menu_file('"Modems","MODEM.TXT",30,"T",2'))
    log = crlf("=" * 65, "DOOR OPENED by JOHN SMITH on 12-20-1992 at 20:01:02", "ARTICLE READ: MODEM.TXT",
               "FILE DOWNLOADED", "DOOR CLOSED at 20:10:00", "=" * 65,
               "DOOR OPENED by ANN LEE on 12-21-1992 at 08:00:00", "ARTICLE READ: modem.txt",
               "=" * 65, "DOOR OPENED by BOB on 12-21-1992 at 09:00:00")
    put(library, "quillo.log", log)
    console = Console(library)
    console.type("4")
    console.wait_for("Delete the QUILLO.LOG file (Y/N) -->")
    assert console.rows()[:6] == ["Creating stats.....", "", "Quillo! was opened 3 time(s).",
                                  "     MODEM.TXT was read/viewed 2 time(s).",
                                  "Statistics created as STATS.TXT --", "Delete the QUILLO.LOG file (Y/N) -->"]
    assert console.colour_at(1) == ("red", True)
    stats = (library / "STATS.TXT").read_bytes().split(b"\r\n")
    assert stats[0].startswith(b"Statistics created on ") and stats[0].endswith(b".")
    assert stats[1:] == [b"", b"", b"       Quillo! was opened  3  time(s).", b"",
                         b"       MODEM.TXT was read/viewed  2  time(s).", b""]
    console.type("y", "6")
    assert console.finish() == 0
    assert not (library / "quillo.log").exists()


def test_reset_removes_menu_files_only(library):
    put_fresh_library(library)
    put(library, "menu3.cfg", menu_file('"Modems","MODEM.TXT",30,"T",2'))
    for name in ["MENUS.TXT", "menu.bak", "sysop.cfg", "quillo.log", "MODEM.TXT"]:
        put(library, name, b"x")
    console = Console(library)
    console.type("2")
    console.wait_for("Quillo SETUP v1.40     07-05-1992")
    console.type("6")
    assert console.finish() == 0
    expected = {"menu.cfg", "sysop.cfg", "quillo.log", "MODEM.TXT"} | {f"menu{n}.cfg" for n in range(1, 16)}
    assert {path.name for path in library.iterdir()} == expected
    assert (library / "menu3.cfg").read_bytes() == FREE_ARTICLE * 15
    assert (library / "menu.cfg").read_bytes() == b'"EMPTY"\r\n' * 15
