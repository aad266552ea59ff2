"""The installed wrapper with no QUILLO_BIN: it finds the door beside its own
install, else on PATH. A board of one door: the installed systemd units' command
under systemd-socket-activate, every connection a guest on a node of its own."""

import fcntl
import os
import select
import shutil
import signal
import socket
import subprocess
import time

import pexpect
import pytest
from doorharness import put_lines, read_lines
from test_host_wrapper import DOOR32_ON_STDIO, FIRST_PROMPT, HostPseudoTerminal
from test_install import BINARY_DIR, stage  # noqa: F401 (the staged install, a fixture)

pytestmark = pytest.mark.skipif(not BINARY_DIR, reason="needs the build directory")

SYSTEM_PATH = "/usr/bin:/bin"


def library_holding_the_wrapper(stage, tmp_path, linked):  # noqa: F811
    """A copy of the staged demo whose wrapper is a link to the installed one, or its own copy."""
    library = shutil.copytree(stage / "share/quillo/demo", tmp_path / "library")
    if linked:
        (library / "quillo-door.sh").unlink()
        (library / "quillo-door.sh").symlink_to(stage / "share/quillo/demo/quillo-door.sh")
    return library


@pytest.mark.parametrize("linked, on_path", [
    pytest.param(True, False, id="link-to-the-installed-wrapper"),
    pytest.param(False, True, id="copy-with-the-door-on-path"),
])
def test_installed_wrapper_finds_the_door_without_quillo_bin(stage, tmp_path, linked,  # noqa: F811
                                                             on_path):
    library = library_holding_the_wrapper(stage, tmp_path, linked)
    put_lines(library / "quillo!.cfg", ["%PCBDIR%/DOOR32.SYS", "Night Owl BBS", "Sam", "Sysop"])
    node = tmp_path / "node1"
    node.mkdir()
    put_lines(node / "DOOR32.SYS", DOOR32_ON_STDIO)
    path = f"{stage}/bin:{SYSTEM_PATH}" if on_path else SYSTEM_PATH
    # Started by a relative name, as hosts often do: the link is followed from there.
    child = pexpect.spawn("/bin/sh", ["-c", f"exec library/quillo-door.sh {node}"],
                          cwd=str(tmp_path),
                          env={"PATH": path, "HOME": str(tmp_path), "TERM": "xterm-256color"},
                          dimensions=(25, 80))
    try:
        HostPseudoTerminal(child).wait_for(FIRST_PROMPT)
    finally:
        child.terminate(force=True)
    assert (library / "quillo.log").exists()


def test_copied_wrapper_without_a_door_says_where_to_look(stage, tmp_path):  # noqa: F811
    library = library_holding_the_wrapper(stage, tmp_path, linked=False)
    done = subprocess.run([str(library / "quillo-door.sh"), str(tmp_path)], cwd=str(tmp_path),
                          env={"PATH": SYSTEM_PATH}, capture_output=True, text=True, timeout=30)
    assert done.returncode == 127
    assert "no quillo found: set QUILLO_BIN" in done.stderr


def service_command(stage, library):  # noqa: F811
    """The ExecStart of the installed quillo@.service, for this library."""
    socket_unit = (stage / "share/quillo/quillo.socket").read_text().splitlines()
    assert "Accept=yes" in socket_unit
    service = (stage / "share/quillo/quillo@.service").read_text().splitlines()
    assert "StandardInput=socket" in service
    [command] = [line.split("=", 1)[1] for line in service if line.startswith("ExecStart=")]
    return command.replace("/srv/quillo", str(library)).split()


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def call(port):
    deadline = time.monotonic() + 10
    while True:
        try:
            return socket.create_connection(("127.0.0.1", port), timeout=5)
        except ConnectionRefusedError:
            assert time.monotonic() < deadline, "nobody listens"
            time.sleep(0.05)


def read_to_first_prompt(caller):
    received = b""
    deadline = time.monotonic() + 15
    while b"to Continue" not in received:
        assert time.monotonic() < deadline, f"no first prompt: {received[-200:]!r}"
        if select.select([caller], [], [], 0.5)[0]:
            data = caller.recv(65536)
            assert data, f"the door closed the connection: {received[-200:]!r}"
            if b"\x1b[6n" in data:
                caller.sendall(b"\x1b[24;80R")  # the terminal's cursor-position report
            received += data
    return received


def node_is_free(library, node):
    with open(library / f"node{node}/visit.lock", "w") as lock:
        try:
            fcntl.flock(lock, fcntl.LOCK_EX | fcntl.LOCK_NB)
            return True
        except BlockingIOError:
            return False


@pytest.mark.skipif(shutil.which("systemd-socket-activate") is None, reason="needs systemd")
def test_two_guests_at_once_under_socket_activation(stage, tmp_path):  # noqa: F811
    library = library_holding_the_wrapper(stage, tmp_path, linked=True)
    port = free_port()
    errors = open(tmp_path / "errors", "w")
    # No environment passes but what the activator sets: as under systemd.
    activator = subprocess.Popen(
        ["systemd-socket-activate", "--accept", "--inetd", "-l", f"127.0.0.1:{port}",
         *service_command(stage, library)],
        env={"PATH": SYSTEM_PATH}, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
        stderr=errors, start_new_session=True)
    callers = []
    try:
        callers = [call(port), call(port)]
        for caller in callers:
            assert read_to_first_prompt(caller).startswith(b"\xff")  # telnet on the socket
        nodes = sorted(read_lines(library / f"node{n}/DOOR32.SYS")[10] for n in (1, 2))
        assert nodes == ["1", "2"]
        assert read_lines(library / "node1/DOOR32.SYS")[:2] == ["2", "0"]  # the socket on stdin

        for caller in callers:
            caller.close()
        deadline = time.monotonic() + 5
        while not (node_is_free(library, 1) and node_is_free(library, 2)):
            assert time.monotonic() < deadline, "a node stays taken after its caller left"
            time.sleep(0.05)
        callers = [call(port)]  # the next caller takes a free node again
        read_to_first_prompt(callers[0])
    finally:
        for caller in callers:
            caller.close()
        os.killpg(activator.pid, signal.SIGTERM)
        activator.wait()
        errors.close()
    assert not (library / "node3").exists()
    log = (library / "quillo.log").read_text()
    assert log.count("DOOR OPENED by Guest on ") == 3, (tmp_path / "errors").read_text()
    assert not (library / "PORTIC.ERR").exists()
