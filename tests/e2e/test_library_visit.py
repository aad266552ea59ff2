"""Whole visits to the article library: the real binary on pseudo-terminals in
a copy of demo/, the caller's screen rendered by pyte, a download received by
lrzsz's rz on the caller's side, then the log, the drop file and the exit code."""

import codecs
import os
import select
import shutil
import subprocess
import time
import zipfile

import pytest
from doorharness import COLUMNS, QUILLO, ROWS, crlf, put_lines, spawn
from doorharness import _Screen, _Stream  # pyte with the xterm scrolls ncurses sends

pytestmark = pytest.mark.skipif(
    not QUILLO or shutil.which("rz") is None, reason="needs the built door and lrzsz")

KEY_BAR = "        N=Next Page   M=Sub Menu   S=Search for Text   P=Previous Page"
LONG_LINES = 70
NEEDLES = {5: "a needle in line five", 10: "the second Needle", 30: "NEEDLES again"}


def long_article():
    return [NEEDLES.get(n, f"Line {n}") for n in range(1, LONG_LINES + 1)]


def add_long_article(directory, archiver="PKZIP "):
    """A long article in menu 3's free slot 4; downloads by Zmodem, archived by archiver."""
    put_lines(directory / "LONG.TXT", long_article())
    menu3 = (directory / "menu3.cfg").read_bytes().split(b"\r\n")
    menu3[3] = f'"A long article","LONG.TXT",{LONG_LINES},"T",14'.encode()
    (directory / "menu3.cfg").write_bytes(b"\r\n".join(menu3))
    put_lines(directory / "sysop.cfg", ['"Y"', '"ZSEND"', '" sz "', f'"{archiver}"'])


class Terminal:
    """What one end of a pseudo-terminal shows: its bytes rendered by pyte."""

    def __init__(self, fd, encoding, answer_probe=False):
        self.fd = fd
        self.screen = _Screen(COLUMNS, ROWS)
        if answer_probe:  # a real terminal answers the cursor-position request
            self.screen.answer = lambda text: os.write(fd, text.encode())
        self.stream = _Stream(self.screen)
        self.decoder = codecs.getincrementaldecoder(encoding)("replace")
        self.raw = bytearray()

    def drain(self, quiet=0.2):
        """Takes what arrives until the other side is quiet for quiet seconds."""
        while select.select([self.fd], [], [], quiet)[0] and self.pump(0):
            pass

    def pump(self, timeout=0.1):
        """Takes what has arrived; False once the other side has gone."""
        ready, _, _ = select.select([self.fd], [], [], timeout)
        if not ready:
            return True
        try:
            data = os.read(self.fd, 65536)
        except OSError:
            return False
        if not data:
            return False
        self.raw += data
        self.stream.feed(self.decoder.decode(data).replace("\x00", ""))
        return True

    def rows(self):
        return [row.rstrip() for row in self.screen.display]

    def send(self, text):
        os.write(self.fd, text.encode("cp437"))


class Visit:
    """The door on its pseudo-terminals; caller is the caller's Terminal."""

    def __init__(self, directory, arguments, remote=False):
        env = {}
        self.line_master = self.line_slave = None
        if remote:
            self.line_master, self.line_slave = os.openpty()
            env["QUILLO_COM1"] = os.ttyname(self.line_slave)
        self.child = spawn(directory, arguments, env)
        self.console = Terminal(self.child.child_fd, "utf-8")
        self.caller = (Terminal(self.line_master, "cp437", answer_probe=True) if remote
                       else self.console)
        self.transfer_mark = 0

    def pump_all(self):
        self.console.pump(0.02)
        if self.caller is not self.console:
            self.caller.pump(0.02)

    def wait_row(self, row, text, timeout=30):
        deadline = time.monotonic() + timeout
        while self.caller.rows()[row - 1] != text:
            if time.monotonic() > deadline:
                pytest.fail(f"never shown: row {row} = {text!r}, is {self.caller.rows()[row - 1]!r}\n"
                            + "\n".join(self.caller.rows()))
            self.pump_all()

    def settle(self):
        size = -1
        while size != len(self.caller.raw) + len(self.console.raw):
            size = len(self.caller.raw) + len(self.console.raw)
            for _ in range(10):
                self.pump_all()

    def check_mirror(self):
        """The sysop's rows 1 to 23 show what the caller sees."""
        if self.caller is not self.console:
            self.settle()
            assert self.console.rows()[:23] == self.caller.rows()[:23]

    def type(self, text):
        self.settle()
        self.caller.send(text)

    def receive_download(self, directory):
        """Hands the caller's end of the line to rz for the transfer, as a
        terminal with a Zmodem receiver does. After the sender's ZFIN its last
        "OO", or the door's next escape sequence when the sender ended without
        it, gives the line back to the screen: nothing the door draws next is
        lost to rz."""
        deadline = time.monotonic() + 30
        while b"**\x18B0" not in self.caller.raw[self.transfer_mark:]:
            if time.monotonic() > deadline:
                pytest.fail("the Zmodem sender never started\n" + "\n".join(self.caller.rows()))
            self.pump_all()
        start = self.caller.raw.rfind(b"**\x18B0", self.transfer_mark)
        stream = bytes(self.caller.raw[start:])  # what rz has to see first
        del self.caller.raw[start:]
        directory.mkdir(exist_ok=True)
        rz = subprocess.Popen(["rz", "-b", "-y"], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                              stderr=subprocess.PIPE, cwd=directory)
        forwarded = 0
        after = b""
        deadline = time.monotonic() + 120
        while time.monotonic() < deadline:
            finish = stream.find(b"**\x18B08")  # the sender's ZFIN
            if finish >= 0:
                over = stream.find(b"OO", finish)
                screen = stream.find(b"\x1b", finish)
                cut = min(x for x in (over + 2 if over >= 0 else -1, screen) if x >= 0) \
                    if over >= 0 or screen >= 0 else -1
                if cut >= 0:
                    after = stream[cut:]
                    stream = stream[:cut]
            if forwarded < len(stream):
                try:
                    rz.stdin.write(stream[forwarded:])
                    rz.stdin.flush()
                except BrokenPipeError:
                    pass
                forwarded = len(stream)
            if after or rz.poll() is not None:
                break
            ready, _, _ = select.select([self.caller.fd, rz.stdout], [], [], 0.1)
            if rz.stdout in ready:
                data = os.read(rz.stdout.fileno(), 65536)
                if data:
                    os.write(self.caller.fd, data)
            if self.caller.fd in ready:
                stream += os.read(self.caller.fd, 65536)
        if after and not stream.endswith(b"OO"):
            # The sender ended without its "OO" (its wait for rz's ZFIN is
            # short); rz has the file and would wait for it for half a minute.
            try:
                rz.stdin.write(b"OO")
                rz.stdin.flush()
            except BrokenPipeError:
                pass
        try:
            rz.wait(timeout=60)
        except subprocess.TimeoutExpired:
            rz.kill()
        rz.stdin.close()
        errors = rz.stderr.read().decode(errors="replace")
        assert rz.returncode == 0, errors
        self.caller.raw += after
        self.caller.stream.feed(self.caller.decoder.decode(after).replace("\x00", ""))
        self.transfer_mark = len(self.caller.raw)

    def finish(self, timeout=30):
        deadline = time.monotonic() + timeout
        while self.child.isalive():
            if time.monotonic() > deadline:
                self.child.terminate(force=True)
                pytest.fail("the door did not end\n" + "\n".join(self.caller.rows()))
            self.pump_all()
        # What the door wrote just before it ended is still to be read, on
        # either side.
        while self.console.pump(0.05):
            pass
        if self.caller is not self.console:
            self.caller.drain()
        self.child.close()
        for fd in (self.line_master, self.line_slave):
            if fd is not None:
                os.close(fd)
        return self.child.exitstatus


def page_rows(first, last):
    lines = long_article()
    return [lines[n - 1] for n in range(first, last + 1)] + [""] * (20 - (last - first + 1))


def run_visit(visit, directory, archive_answer_first):
    """Title to goodbye: reader, search, ANSI picture, two downloads, Q, Q."""
    caller = visit.caller
    visit.wait_row(8, "           Quillo! v1.50 - the on-line article library for your BBS")
    visit.type("\r")
    visit.wait_row(1, "              Welcome to the Quillo! article library")
    visit.type("\r")
    visit.wait_row(1, "                             Quillo! Version 1.5")
    visit.wait_row(6, "          3.] Gallery and Extras")
    assert caller.rows()[1] == "\u2550" * 79
    visit.wait_row(22, "Enter your selection -->")
    visit.check_mirror()
    visit.type("3\r")

    visit.wait_row(7, "          4.] A long article")
    visit.wait_row(23, "                   Enter D to DOWNLOAD a selected article!")
    visit.type("4\r")
    visit.wait_row(22, KEY_BAR)
    visit.settle()
    assert caller.rows()[:20] == page_rows(1, 20)
    visit.type("N")
    visit.wait_row(1, "Line 21")
    visit.type("N")
    visit.wait_row(1, "Line 41")
    visit.settle()
    assert caller.rows()[:20] == page_rows(41, 60)
    visit.type("P")
    visit.wait_row(1, "Line 21")
    visit.settle()
    assert caller.rows()[:20] == page_rows(21, 40)
    visit.check_mirror()

    visit.type("S")
    visit.wait_row(22, " Enter KEYWORD to search for:")
    visit.type("needle\r")
    visit.wait_row(1, "A NEEDLE IN LINE FIVE")
    visit.wait_row(23, "          (using same KEYWORD)")
    assert caller.rows()[5] == "the second Needle"  # line 10, left for C to skip
    visit.type("C")
    visit.wait_row(1, "NEEDLES AGAIN")
    visit.settle()
    assert caller.rows()[:20] == ["NEEDLES AGAIN"] + page_rows(31, 49)[:19]
    visit.type("R")
    visit.wait_row(22, KEY_BAR)
    visit.type("N")
    visit.wait_row(1, "Line 50")
    visit.settle()
    assert caller.rows()[:20] == page_rows(50, 69)
    visit.type("M")

    visit.wait_row(7, "          4.] A long article")
    visit.type("1\r")
    visit.wait_row(1, "                           Quillo! ANSI gallery")
    visit.wait_row(23, "                          Press <ENTER> to Continue")
    assert "\u2588" in caller.rows()[8]  # the block letters
    visit.type("\r")

    received = {}
    if not archive_answer_first:  # a local visit: no caller to send to
        visit.wait_row(22, "                          Enter your selection -->")
        visit.type("D\r")
        visit.wait_row(22, "                     Downloads need a caller on the line")
    for archive in archive_answer_first:
        visit.wait_row(22, "                          Enter your selection -->")
        visit.type("D\r")
        visit.wait_row(21, "            Downloading is only available with the Zmodem protocol.")
        visit.type("Y")
        visit.wait_row(21, "           Which article do you wish to DOWNLOAD <article number>?")
        visit.type("4\r")
        visit.wait_row(1, "            Would you like me to ARCHIVE the file first (Y/n) -->")
        visit.type(archive)
        name = "LONG.TXT" if archive == "N" else None
        visit.wait_row(11, "               Hit CTRL-X several times to abort the download.")
        shown = caller.rows()[9].strip()
        assert shown.startswith("Start your download now of LONG")
        received_dir = directory / ("received-plain" if archive == "N" else "received-archived")
        received[archive] = (shown, received_dir, name)
        visit.receive_download(received_dir)
        visit.wait_row(7, "          4.] A long article")  # the article menu, drawn anew

    visit.wait_row(22, "                          Enter your selection -->")
    visit.type("Q\r")
    visit.wait_row(1, "                             Quillo! Version 1.5")
    visit.type("Q\r")
    visit.wait_row(1, "              Thank you for visiting the Quillo! library")
    visit.type("\r")
    return received


def check_downloads(received, directory, extension):
    article = crlf(long_article())
    for archive, (shown, received_dir, _) in received.items():
        files = sorted(p.name for p in received_dir.iterdir())
        if archive == "N":
            assert shown == "Start your download now of LONG.TXT now....."
            assert files == ["LONG.TXT"]
            assert (received_dir / "LONG.TXT").read_bytes() == article
        else:
            assert shown == f"Start your download now of LONG{extension} now....."
            assert files == [f"LONG{extension}"]
            unpacked = received_dir / "unpacked"
            unpacked.mkdir()
            archive_path = received_dir / f"LONG{extension}"
            if extension == ".ZIP":
                with zipfile.ZipFile(archive_path) as packed:
                    assert packed.namelist() == ["LONG.TXT"]
                    packed.extractall(unpacked)
            else:
                subprocess.run(["arj", "e", "-y", str(archive_path)], cwd=unpacked, check=True,
                               stdout=subprocess.DEVNULL)
            assert (unpacked / "LONG.TXT").read_bytes() == article
        # The archive made for the caller is gone from the door's directory.
        assert not (directory / f"LONG{extension}").exists()


def log_lines(directory):
    return (directory / "quillo.log").read_bytes().decode("cp437").split("\r\n")


def test_local_visit(tmp_path, library):
    add_long_article(library)
    visit = Visit(library, ["LOCAL"])
    assert run_visit(visit, tmp_path, archive_answer_first=[]) == {}
    assert visit.finish() == 0
    assert "Returning you to DOS" in visit.console.rows()

    log = log_lines(library)
    assert log[0] == "=" * 65
    assert log[1].startswith("DOOR OPENED by SysOp on ")
    assert log[2:4] == ["ARTICLE READ: LONG.TXT", "ARTICLE READ: GALLERY.ANS"]
    assert log[4].startswith("DOOR CLOSED at ")
    assert log[5:] == [""]
    assert not (library / "PORTIC.ERR").exists()


DOOR_SYS = [
    "COM1:", "38400", "8", "1", "38400", "Y", "N", "N", "Y", "Jane Reader", "Springfield",
    "555-0100", "555-0101", "SECRET", "100", "12", "12/20/92", "3600", "60", "GR", "24", "N",
    "1,2,3", "1", "12/31/99", "42", "Z", "3", "17", "0", "9999", "01/01/70", "C:\\BBS",
    "C:\\BBS\\GEN", "Demo Sysop", "Jane", "00:00", "Y", "Y", "Y", "7", "0", "12/20/92", "10:00",
    "09:30", "99", "0", "120", "340", "Demo caller", "5", "2",
]


def test_remote_visit_from_door_sys(tmp_path, library):
    add_long_article(library, archiver="ARJ a ")
    put_lines(library / "DOOR.SYS", DOOR_SYS)
    visit = Visit(library, ["quillo!.cfg"], remote=True)
    received = run_visit(visit, tmp_path, archive_answer_first=["Y", "N"])
    assert visit.finish() == 0
    assert any("Please wait while Quillo Demo BBS reloads." in row for row in visit.caller.rows())

    check_downloads(received, library, ".ARJ")
    log = log_lines(library)
    assert log[1].startswith("DOOR OPENED by Jane Reader on ")
    assert log[2:6] == ["ARTICLE READ: LONG.TXT", "ARTICLE READ: GALLERY.ANS",
                        "FILE DOWNLOADED", "FILE DOWNLOADED"]
    assert log[6].startswith("DOOR CLOSED at ")
    assert log[7:] == [""]
    assert not (library / "PORTIC.ERR").exists()

    written = (library / "DOOR.SYS").read_bytes().decode("cp437").split("\r\n")
    assert len(written) == 53 and written[52] == ""
    assert written[:8] == DOOR_SYS[:8]
    assert written[8] == "N"  # the caller alarm is written back off
    assert written[9] == "Jane Reader"
    assert 58 <= int(written[18]) <= 60  # minutes left
    assert written[19:52] == DOOR_SYS[19:52]
