"""The ways real hosts hand a caller to the door, each as that host does it:
Synchronet's standard I/O (a handle in DOOR32.SYS the door never got) and its
relay socket (telnet done by the host), WWIV's raw telnet socket with comm type
0 and its time in seconds, WWIV's STDIO mode (a pseudo-terminal, and a socket
named in DOOR32.SYS that WWIV reads itself), WWIV's DOOR.SYS with COM1 and no
colon, ENiGMA's standard I/O (comm type 2, handle -1) and its socket mode (the
door connects), and a host whose standard streams turn LF into CR LF."""

import shutil

import pytest

from doorharness import DOOR_SYS, read_lines
# The library and hosted fixtures are the socket tests' own.
from test_hosts_socket import (BINARY_ARTICLE, NEEDS_RZ, RZ, QUILLO,  # noqa: F401
                               add_binary_article, download, hosted, library, to_main_menu)

pytestmark = pytest.mark.skipif(not QUILLO, reason="needs the built door")


def wwiv_door32(comm_type):
    """DOOR32.SYS as WWIV 5.9 writes it: its name on line 4, seconds on line 9."""
    return lambda handle: [str(comm_type), str(handle), "38400", "WWIV 5.9.0.3677", "42",
                           "Jane Reader", "Jane", "100", "15000", "1", "1"]


def unheld_handle(handle):
    """A handle the host holds itself and never passes on (Synchronet's stdio)."""
    return ["2", "1234", "38400", "Synchronet 3.22a", "42", "Jane Reader", "Jane", "100", "60",
            "1", "1"]


def leave(door):
    """Q from an article menu (to the main menu) or from the main menu (to the
    farewell), each waited for, then the hang-up."""
    caller = door.caller
    caller.wait_for("Enter your selection -->")
    at_main_menu = "Q=Quit Door" in caller.text()
    caller.type("Q\r")
    caller.wait_for("Thank you for visiting" if at_main_menu else "Q=Quit Door")
    caller.hang_up()
    assert door.wait_exit() == 0
    assert not (door.directory / "PORTIC.ERR").exists()


@NEEDS_RZ
@pytest.mark.parametrize("kind, keywords", [
    pytest.param("pty", {"door32": unheld_handle}, id="synchronet-stdio"),
    # Synchronet's relay passes a CR as it comes, to a caller outside binary mode
    pytest.param("telnet-relay", {"env": {"QUILLO_TELNET": "off", "QUILLO_ZMODEM_ESCAPE": "on"}},
                 id="synchronet-relay-socket"),
    pytest.param("tcp", {"door32": wwiv_door32(0), "streams": "none"},
                 id="wwiv-telnet-socket-binary-refused"),
    pytest.param("connect", {}, id="enigma-connect"),
    pytest.param("relay", {}, id="enigma-stdio-lf-to-crlf"),
])
def test_a_download_of_every_byte_value_arrives_whole(library, hosted, tmp_path, kind, keywords):
    add_binary_article(library)
    door = hosted(library, kind, **keywords)
    caller = door.caller
    to_main_menu(caller)
    caller.type("3\r")
    caller.wait_for("4.] Bytes of every value")
    download(caller, 4)
    received = tmp_path / "received"
    received.mkdir()
    assert caller.receive_with(RZ, received) == 0, caller.errors
    assert (received / "BINARY.DAT").read_bytes() == BINARY_ARTICLE
    caller.wait_for("4.] Bytes of every value")
    leave(door)
    assert "FILE DOWNLOADED" in read_lines(library / "quillo.log")


def test_a_host_the_door_connects_to_gets_no_telnet(library, hosted):
    door = hosted(library, "connect")
    to_main_menu(door.caller)
    assert b"\xff" not in door.caller.received  # no negotiation, nothing escaped
    leave(door)


def test_wwiv_stdio_the_terminal_wins_over_the_socket_door32_names(library, hosted):
    door = hosted(library, "pty", door32=wwiv_door32(0), handed_socket=True)
    to_main_menu(door.caller)
    leave(door)
    door.host_end.settimeout(5)
    assert door.host_end.recv(65536) == b""  # the door gone, not a byte sent on WWIV's socket


def test_wwiv_door_sys_com1_without_the_colon_is_a_remote_caller(library, hosted):
    lines = ["COM1"] + DOOR_SYS[1:]
    door = hosted(library, "tcp", drop_file="DOOR.SYS", door_sys=lines)
    to_main_menu(door.caller)
    leave(door)
    assert read_lines(library / "DOOR.SYS")[0] == "COM1"


@pytest.mark.skipif(shutil.which("strace") is None, reason="needs strace")
def test_enigma_stdio_handle_minus_one_takes_the_standard_streams(library, hosted, tmp_path):
    trace = tmp_path / "opens"
    door = hosted(library, "pty",
                  door32=lambda handle: ["2", "-1", "38400", "ENiGMA 0.5.0-beta", "42",
                                         "Jane Reader", "Jane", "100", "60", "1", "1"],
                  prefix=["strace", "-f", "-qq", "-e", "trace=open,openat", "-o", str(trace)])
    to_main_menu(door.caller)
    leave(door)
    opened = trace.read_text()
    assert "DOOR32.SYS" in opened.upper()  # the trace saw the door's opens
    assert "/dev/ttyS" not in opened
