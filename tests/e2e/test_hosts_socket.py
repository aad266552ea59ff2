"""The door handed a caller by a BBS host: DOOR32.SYS and an inherited socket
(TCP or Unix-domain) with telnet on it, or comm type 0 on a pseudo-terminal.
The caller is Python's telnetlib; downloads go to lrzsz's rz, and once to
zmodem.js, through a relay that undoes the telnet escaping (and keeps the
telnet rule of CR NUL while the caller refuses binary mode)."""

import os
import shutil
from pathlib import Path

import pytest

from doorharness import DOOR_SYS, QUILLO, copy_demo, read_lines
from host_simulator import HostedDoor

pytestmark = pytest.mark.skipif(not QUILLO, reason="needs the built door")

BINARY_ARTICLE = bytes(range(256)) * 8 + b"\xff" * 600 + b"\xff\xfb\x01\r\n\r\x00\x18" * 50


@pytest.fixture
def library(tmp_path):
    directory = copy_demo(tmp_path / "library")
    (directory / "DOOR32.SYS").unlink(missing_ok=True)
    return directory


@pytest.fixture
def hosted():
    doors = []

    def start(*arguments, **keywords):
        door = HostedDoor(*arguments, **keywords)
        doors.append(door)
        return door

    yield start
    for door in doors:
        door.close()


def wait_until(terminal, shown, timeout=20):
    with terminal.arrived:
        terminal.arrived.wait_for(shown, timeout)
    assert shown(), terminal.text()


def to_main_menu(caller):
    caller.wait_for("Quillo! v1.50 - the on-line article library for your BBS")
    caller.type("\r")
    caller.wait_for("Welcome to the Quillo! article library")
    caller.type("\r")
    caller.wait_for("3.] Gallery and Extras")
    caller.wait_for("Enter your selection -->")


def test_whole_visit_over_tcp_with_telnet(library, hosted):
    door = hosted(library, "tcp")
    caller = door.caller
    to_main_menu(caller)
    assert caller.rows()[1] == "\u2550" * 79  # the double line: ANSI seen through telnet
    caller.type("1\r")
    caller.wait_for("2.] Reading an article, page by page")
    caller.type("2\r")
    caller.wait_for("N=Next Page")
    caller.type("S")
    caller.wait_for("Enter KEYWORD to search for:")
    caller.type("page\r")
    caller.wait_for("(using same KEYWORD)")
    assert any("PAGE" in row for row in caller.rows()[:20])
    caller.type("R")
    caller.wait_for("N=Next Page")
    first_page = caller.rows()[:20]
    caller.type("N")
    wait_until(caller, lambda: caller.rows()[:20] != first_page)
    caller.type("M")
    caller.wait_for("Enter your selection -->")
    caller.type("Q\r")
    caller.wait_for("Quillo! Version 1.5")
    caller.type("Q\r")
    caller.wait_for("Thank you for visiting the Quillo! library")
    caller.type("\r")
    assert door.wait_exit() == 0
    log = read_lines(library / "quillo.log")
    assert log[1].startswith("DOOR OPENED by Jane Reader on ")
    assert "ARTICLE READ: READING.TXT" in log
    assert log[-1].startswith("DOOR CLOSED at ")
    assert not (library / "PORTIC.ERR").exists()


@pytest.mark.parametrize("kind", ["tcp", "unix", "pty"])
def test_caller_gone_at_a_prompt_ends_the_visit(library, hosted, kind):
    door = hosted(library, kind)
    to_main_menu(door.caller)
    door.caller.hang_up()
    assert door.wait_exit(timeout=10) == 0
    door.assert_no_process_left()
    assert not (library / "PORTIC.ERR").exists()
    log = read_lines(library / "quillo.log")
    assert log[-2].startswith("DOOR OPENED by Jane Reader")
    assert log[-1].startswith("CARRIER LOST at ")
    # DOOR32.SYS is never written back.
    assert (library / "DOOR32.SYS").read_bytes().startswith(b"2\r\n" if kind != "pty" else b"0\r\n")


def test_socket_handed_with_door_sys_writes_it_back_when_the_caller_goes(library, hosted):
    door = hosted(library, "tcp", drop_file="DOOR.SYS")
    door.caller.wait_for("Press <ENTER> to Continue")
    before = (library / "DOOR.SYS").stat().st_ino
    door.caller.hang_up()
    assert door.wait_exit(timeout=10) == 0
    door.assert_no_process_left()
    # Replaced as a whole (a new file renamed over the old one), the time on line 19.
    assert (library / "DOOR.SYS").stat().st_ino != before
    written = read_lines(library / "DOOR.SYS")
    assert int(written[18]) in (44, 45)
    assert written[:18] + written[19:] == DOOR_SYS[:18] + DOOR_SYS[19:]


def download(caller, number):
    caller.type("D\r")
    caller.wait_for("Downloading is only available with the Zmodem protocol.")
    caller.type("Y")
    caller.wait_for("Which article do you wish to DOWNLOAD <article number>?")
    caller.type(f"{number}\r")
    caller.wait_for("Would you like me to ARCHIVE the file first (Y/n) -->")
    caller.type("N")
    caller.wait_for("Hit CTRL-X several times to abort the download.")


def add_binary_article(library):
    (library / "BINARY.DAT").write_bytes(BINARY_ARTICLE)
    menu3 = (library / "menu3.cfg").read_bytes().split(b"\r\n")
    menu3[3] = b'"Bytes of every value","BINARY.DAT",1,"T",14'
    (library / "menu3.cfg").write_bytes(b"\r\n".join(menu3))


ZMODEM_JS = Path(os.environ.get("QUILLO_BINARY_DIR", "/nonexistent")) / "npm/node_modules/zmodem.js"
RZ = ["rz", "-b", "-y"]
# zmodem.js is a receiver that shares nothing with lrzsz: the door's end of a
# transfer must not lean on lrzsz's habits.
ZMODEM_JS_RECEIVER = ["node", str(Path(__file__).with_name("zmodem_js_receive.js")), str(ZMODEM_JS)]
NEEDS_RZ = pytest.mark.skipif(shutil.which("rz") is None, reason="needs lrzsz")
NEEDS_ZMODEM_JS = pytest.mark.skipif(
    not ZMODEM_JS.is_dir() or shutil.which("node") is None,
    reason="needs node and zmodem.js (run-tests.sh installs it with npm)")


# The caller's telnet refuses binary mode unless binary is set, and keeps the
# telnet rule (a NUL after CR is dropped) while binary mode is off.
@pytest.mark.parametrize("kind, receiver, binary", [
    pytest.param("tcp", RZ, False, marks=NEEDS_RZ, id="tcp-rz"),
    pytest.param("tcp", RZ, True, marks=NEEDS_RZ, id="tcp-rz-binary"),
    pytest.param("unix", RZ, False, marks=NEEDS_RZ, id="unix-rz"),
    pytest.param("tcp", ZMODEM_JS_RECEIVER, False, marks=NEEDS_ZMODEM_JS, id="tcp-zmodem.js"),
])
def test_download_over_telnet_arrives_byte_for_byte(library, hosted, tmp_path, kind, receiver,
                                                    binary):
    add_binary_article(library)
    door = hosted(library, kind, caller_binary=binary)
    caller = door.caller
    to_main_menu(caller)
    caller.type("3\r")
    caller.wait_for("4.] Bytes of every value")
    download(caller, 4)
    received = tmp_path / "received"
    received.mkdir()
    assert caller.receive_with(receiver, received) == 0, caller.errors
    assert (received / "BINARY.DAT").read_bytes() == BINARY_ARTICLE
    caller.wait_for("4.] Bytes of every value")  # the article menu drawn again
    caller.wait_for("Enter your selection -->")
    caller.type("Q\r")
    caller.wait_for("Quillo! Version 1.5")
    caller.hang_up()
    assert door.wait_exit() == 0
    assert "FILE DOWNLOADED" in read_lines(library / "quillo.log")


@NEEDS_RZ
def test_ten_downloads_in_a_row_each_redraw_reaches_the_caller(library, hosted, tmp_path):
    add_binary_article(library)
    door = hosted(library, "pty")
    caller = door.caller
    to_main_menu(caller)
    caller.type("3\r")
    for round in range(10):
        caller.wait_for("Enter your selection -->")
        download(caller, 4)
        received = tmp_path / f"received-{round}"
        received.mkdir()
        assert caller.receive_with(RZ, received) == 0, caller.errors
        assert (received / "BINARY.DAT").read_bytes() == BINARY_ARTICLE, f"download {round + 1}"
        caller.wait_for("4.] Bytes of every value")
        caller.wait_for("Enter your selection -->")
        # No retry of the receiver was taken for keys at the prompt.
        prompt = next(row for row in caller.rows() if "Enter your selection -->" in row)
        assert prompt.rstrip().endswith("-->"), f"download {round + 1}: {prompt!r}"
    caller.type("Q\r")
    caller.wait_for("Quillo! Version 1.5")
    caller.hang_up()
    assert door.wait_exit() == 0
    assert read_lines(library / "quillo.log").count("FILE DOWNLOADED") == 10
