"""The door started under each of the nine drop-file formats: the right caller
on the sysop's status line, a visit that quits at the main menu and one whose
time runs out, and the drop file as the door leaves it for the BBS."""

import time
from types import SimpleNamespace

import pytest

from doorharness import DOOR_SYS, put_lines, read_lines
import pcboard_fixtures as pcb

FIRST_PROMPT = "Press <ENTER> to Continue"
MAIN_PROMPT = "Enter your selection -->"
GOODBYE = "Thank you for visiting the Quillo! library"
EXPIRED = "Sorry, but your time has expired!"
MINUTES = 45


def now_hh_mm():
    return time.strftime("%H:%M")


def with_lines(lines, changes):
    lines = list(lines)
    for number, text in changes.items():
        lines[number - 1] = text
    return lines


def one_of(minutes):
    """The minutes left written back: a minute boundary may pass during a visit."""
    return {minutes, max(minutes - 1, 0), max(minutes - 2, 0)}


CALLINFO = [
    "CARL CALLINFO", "0", "SPRINGFIELD, IL", "50", "45", "COLOR", "SECRET", "17", "0", "0",
    "10:00 12-21-92", "1,2,3", "2", "1000", "150", "3", "217-555-1212", "12/20/92", "N", "Z",
    "12/19/92", "42", "24", "0", "7", "12", "N", "REMOTE", "COM1", "01/01/60", "38400", "N",
    "V42BIS/MNP5", "N", "1", "0",
]
DORINFO = [
    "NIGHT OWL BBS", "SAM", "SYSOP", "COM1", "38400 BAUD,N,8,1", "0", "DORA", "INFO",
    "SPRINGFIELD, IL", "1", "100", "45",
]
SFDOORS = [
    "17", "SAM SFDOORS", "SECRET", "SAM", "38400", "1", "45", "1", "FALSE", "TRUE", "50", "7",
    "12", "90", "36000", "0", "FALSE", "FALSE", "C:\\SF\\", "0", "TRUE", "FALSE", "C:\\SF\\GEN\\",
    "1", "0", "2", "0", "150", "300", "1200", "217-555-1212", "SPRINGFIELD, IL",
]
CHAIN = [
    "17", "CC", "CHARLIE CHAIN", "", "0", "34", "M", "12/20/92", "217-555-1212", "24", "50",
    "0", "1", "1", "0", "2700", "C:\\WWIV\\GFILES\\", "C:\\WWIV\\DATA\\", "NODE1.LOG", "38400",
    "1", "NIGHT OWL BBS", "C:\\WWIV\\TEMP\\", "36000", "0", "150", "7", "1200", "12", "0",
]
USERINFO = [
    "MARY USERINFO", "38400", "0", "N", "Y", "10:00 12-21-92", "X", "45", "0", "0", "0", "0",
    "0", "0", "MU", "0", "0", "0", "12/18/92",
]


class TextNode:
    """A node directory holding one text drop file (and what lies beside it)."""

    def __init__(self, directory, file_name, lines, beside=None):
        self.drop_file = directory / file_name
        self.lines = lines
        for name, other in (beside or {}).items():
            put_lines(directory / name, other)
        put_lines(self.drop_file, lines)
        self.before = {path.name: path.read_bytes() for path in directory.iterdir()}


def minutes_line_node(directory, file_name, lines, line, caller, minutes):
    """A drop file whose only change on the way back is the minutes left on one line."""
    node = TextNode(directory, file_name, with_lines(lines, {line: str(minutes)}))
    node.caller = caller

    def check():
        written = read_lines(node.drop_file)
        assert int(written[line - 1]) in one_of(minutes)
        assert with_lines(written, {line: str(minutes)}) == node.lines

    node.check = check
    return node


def door_sys_node(directory, minutes):
    return minutes_line_node(directory, "DOOR.SYS", DOOR_SYS, 19, "JOHN DOE", minutes)


def userinfo_node(directory, minutes):
    door_sys = with_lines(DOOR_SYS, {19: "99"})
    logon = now_hh_mm()
    userinfo = with_lines(USERINFO, {6: logon + " 12-21-92", 8: str(minutes)})
    node = TextNode(directory, "USERINFO.DAT", userinfo, beside={"DOOR.SYS": door_sys})
    node.caller = "MARY USERINFO"

    def check():
        written = read_lines(directory / "DOOR.SYS")
        assert int(written[18]) in one_of(minutes)
        expected = with_lines(door_sys, {10: "MARY USERINFO", 36: "MU", 38: "Y", 39: "N",
                                         43: "12/18/92", 44: logon})
        assert with_lines(written, {19: "99"}) == expected
        assert (directory / "USERINFO.DAT").read_bytes() == node.before["USERINFO.DAT"]

    node.check = check
    return node


def callinfo_node(directory, minutes):
    node = TextNode(directory, "CALLINFO.BBS",
                    with_lines(CALLINFO, {5: str(minutes), 11: now_hh_mm() + " 12-21-92"}))
    node.caller = "CARL CALLINFO"

    def check():
        written = read_lines(node.drop_file)
        assert len(written) == 36
        assert int(written[4]) in one_of(minutes)
        assert int(written[8]) in (0, 1, 2)  # minutes used since the logon just now
        assert with_lines(written, {5: str(minutes), 9: "0"}) == node.lines

    node.check = check
    return node


def dorinfo_node(directory, minutes):
    node = TextNode(directory, "DORINFO1.DEF", with_lines(DORINFO, {12: str(minutes)}))
    node.caller = "DORA INFO"

    def check():
        written = read_lines(node.drop_file)
        assert written[11][0] == " " and int(written[11]) in one_of(minutes)
        assert with_lines(written, {11: "100", 12: str(minutes)}) == node.lines
        assert written[10] == " 100"

    node.check = check
    return node


def sfdoors_node(directory, minutes):
    return minutes_line_node(directory, "SFDOORS.DAT", SFDOORS, 7, "SAM SFDOORS", minutes)


def unchanged(node):
    def check():
        assert node.drop_file.read_bytes() == node.before[node.drop_file.name]
    return check


def chain_node(directory, minutes):
    node = TextNode(directory, "CHAIN.TXT", with_lines(CHAIN, {16: str(minutes * 60)}))
    node.caller = "CHARLIE CHAIN"
    node.check = unchanged(node)
    return node


def gtuser_node(directory, minutes):
    line = f"A GARY GTUSER 17 38400 ANSI 12/20/92 {minutes} {minutes + 15} 0 {now_hh_mm()}"
    node = TextNode(directory, "GTUSER.BBS", [line])
    node.caller = "GARY GTUSER"
    node.config = ["1", "1"]  # port and node: the format holds neither
    node.check = unchanged(node)
    return node


def pcboard_node(directory, minutes):
    paths = pcb.write_pcboard_node(directory, minutes_left=minutes, logon_time=now_hh_mm(),
                                   minutes_used=0, user_name="PAT PCBOARD")
    node = SimpleNamespace(drop_file=directory / "PCBOARD.SYS", caller="PAT PCBOARD")
    before = pcb.read_pcboard_sys(paths["pcboard_sys"])

    def check():
        after = pcb.read_pcboard_sys(paths["pcboard_sys"])
        assert after["minutes_left"] in one_of(minutes)
        assert after["bytes"][:54] == before["bytes"][:54]
        assert after["bytes"][56:109] == before["bytes"][56:109]

    node.check = check
    return node


def users_sys_node(directory, minutes):
    paths = pcb.write_users_sys_node(directory, minutes_left=minutes, logon_time=now_hh_mm(),
                                     users_sys={"user_name": "URSULA USERS"})
    node = SimpleNamespace(drop_file=directory / "USERS.SYS", caller="URSULA USERS")
    users_before = pcb.read_users_sys(paths["users_sys"])

    def check():
        assert pcb.read_pcboard_sys(paths["pcboard_sys"])["minutes_left"] in one_of(minutes)
        users_after = pcb.read_users_sys(paths["users_sys"])
        assert users_after["elapsed_minutes"] == users_before["elapsed_minutes"]
        assert users_after["bytes"][:39] == users_before["bytes"][:39]

    node.check = check
    return node


NODES = {
    "DOOR.SYS": door_sys_node,
    "PCBOARD.SYS": pcboard_node,
    "USERS.SYS": users_sys_node,
    "CALLINFO.BBS": callinfo_node,
    "CHAIN.TXT": chain_node,
    "DORINFO1.DEF": dorinfo_node,
    "SFDOORS.DAT": sfdoors_node,
    "USERINFO.DAT": userinfo_node,
    "GTUSER.BBS": gtuser_node,
}


def start(library, tmp_path, door_run, kind, minutes):
    directory = tmp_path / "node1"
    directory.mkdir()
    node = NODES[kind](directory, minutes)
    # As a DOS sysop writes it: the BBS's name for the file, in capitals.
    config = [str(node.drop_file).upper(), "Night Owl BBS", "Sam", "Sysop"]
    put_lines(library / "quillo!.cfg", config + getattr(node, "config", []))
    return node, door_run(library, "quillo!.cfg")


def assert_caller_on_status_line(door, caller):
    door.sysop.wait_for(caller)
    status = door.sysop.full_screen_rows()[23:25]
    assert any(caller in row for row in status), status


@pytest.mark.parametrize("kind", NODES)
def test_caller_quits_at_the_main_menu(library, tmp_path, door_run, kind):
    node, door = start(library, tmp_path, door_run, kind, MINUTES)

    door.caller.wait_for(FIRST_PROMPT)
    assert_caller_on_status_line(door, node.caller)
    door.caller.type("\r")
    door.caller.wait_for("Welcome to the Quillo! article library")
    door.caller.type("\r")
    door.caller.wait_for(MAIN_PROMPT)
    door.caller.type("Q\r")
    door.caller.wait_for(GOODBYE)
    door.caller.type("\r")

    assert door.wait_exit(timeout=20) == 0
    door.assert_no_process_left()
    node.check()
    assert not (library / "PORTIC.ERR").exists()


@pytest.mark.parametrize("kind", NODES)
def test_time_running_out_ends_the_visit(library, tmp_path, door_run, kind):
    node, door = start(library, tmp_path, door_run, kind, 1)

    door.caller.wait_for(EXPIRED)
    assert_caller_on_status_line(door, node.caller)

    assert door.wait_exit(timeout=20) == 0
    door.assert_no_process_left()
    node.check()
    assert not (library / "PORTIC.ERR").exists()
