"""The door on its own standard streams, as Linux BBS hosts run native doors:
QUILLO_COM1=stdio, the host's pseudo-terminal is the caller's line."""

import os
import signal

import pytest

from doorharness import CallerLine, PexpectTerminal, read_lines, spawn


class StdioCaller(PexpectTerminal):
    """The host's side of the door's standard streams, rendered like a caller's terminal."""

    def __init__(self, child):
        super().__init__("caller", child, lambda data: data.decode("cp437"),
                         answer=lambda data: child.send(data.encode("ascii")))

    def type(self, data):
        self.child.send(data)


@pytest.fixture
def stdio_door(door_sys_library):
    """Starts the door with the caller on its standard streams; a console is optional."""
    started = []

    def start(console=None):
        env = {"QUILLO_COM1": "stdio"}
        if console:
            env["QUILLO_CONSOLE"] = console.device
        child = spawn(door_sys_library, ["quillo!.cfg"], env)
        started.append(child)
        return child, StdioCaller(child)

    yield start
    for child in started:
        if child.isalive():
            child.terminate(force=True)


def wait_exit(child, caller, timeout):
    assert caller.closed.wait(timeout), f"the door did not end:\n{caller.text()}"
    child.wait()
    child.close()
    return child.exitstatus


def test_caller_on_the_standard_streams_sees_one_echo_per_key(stdio_door, door_sys_library):
    child, caller = stdio_door()
    caller.wait_for("to Continue")
    # The host's terminal was put in raw mode: no echo from the line discipline.
    before = len(caller.received)
    caller.type("x")
    caller.wait_bytes(before)
    caller.wait_for("to Continue")
    assert not os.path.exists(door_sys_library / "PORTIC.ERR")
    # The first x to arrive is the door's own echo, inside its colour sequence.
    after = caller.received[before:]
    assert after.index(b"x") == after.index(b"\x1b[1;32;40mx") + len(b"\x1b[1;32;40m")
    child.kill(signal.SIGHUP)
    assert wait_exit(child, caller, timeout=20) == 0


def test_hang_up_signal_writes_the_drop_file_back(stdio_door, door_sys_library):
    child, caller = stdio_door()
    caller.wait_for("to Continue")
    caller.type("\r")  # on to the welcome screen
    caller.wait_for("Welcome")
    # NUL bytes from the caller are neither answers nor sysop keys.
    caller.type(b"\0" * 200)
    child.kill(signal.SIGHUP)
    assert wait_exit(child, caller, timeout=20) == 0
    lines = read_lines(door_sys_library / "DOOR.SYS")
    assert len(lines) == 52
    assert lines[9] == "JOHN DOE"
    assert int(lines[18]) in (44, 45)  # minutes left, as written back for the BBS
    assert not os.path.exists(door_sys_library / "PORTIC.ERR")


def test_sysop_console_mirrors_a_stdio_caller(stdio_door):
    console = CallerLine()  # a spare terminal for the sysop, named by QUILLO_CONSOLE
    try:
        child, caller = stdio_door(console)
        caller.wait_for("to Continue")
        console.wait_for("JOHN DOE")  # the status rows name the caller
        console.wait_for("to Continue")
        child.kill(signal.SIGHUP)
        assert wait_exit(child, caller, timeout=20) == 0
    finally:
        console.close()
