"""The demo library's quillo-door.sh run as Linux BBS hosts run a native door:
started from somewhere else with the node's drop-file directory as its
argument, the caller on a pseudo-terminal of the host's (the door's standard
streams) or on a TCP socket the door inherits, the host's hang-up signal sent to
its direct child only."""

import os
import select
import signal
import socket
import subprocess
import time

import pexpect
import pytest

from doorharness import DOOR_SYS, QUILLO, PexpectTerminal, copy_demo, put_lines, read_lines
from test_drop_files import CHAIN

pytestmark = pytest.mark.skipif(not QUILLO, reason="needs the built door")

FIRST_PROMPT = "Press <ENTER> to Continue"


class HostPseudoTerminal(PexpectTerminal):
    """The host's side of the door's pseudo-terminal, rendered as the caller sees it."""

    def __init__(self, child):
        super().__init__("caller", child, lambda data: data.decode("cp437"),
                         answer=lambda data: child.send(data.encode("ascii")))


def library_and_node(tmp_path, drop_file, lines):
    library = copy_demo(tmp_path / "library")
    put_lines(library / "quillo!.cfg", [f"%PCBDIR%/{drop_file}", "Night Owl BBS", "Sam", "Sysop"])
    node = tmp_path / "node1"
    node.mkdir()
    put_lines(node / drop_file.lower(), lines)  # the host's spelling; found without regard to case
    return library, node


def host_environment(tmp_path, extra):
    return {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": str(tmp_path),
            "TERM": "xterm-256color", "QUILLO_BIN": QUILLO, **extra}


DOOR32_ON_STDIO = ["0", "0", "38400", "Night Owl BBS", "7", "John Doe", "JOHN DOE", "100", "45",
                   "1", "1"]

PSEUDO_TERMINAL_HOSTS = [  # the drop file, its lines, the host's environment, the host word
    pytest.param("DOOR32.SYS", DOOR32_ON_STDIO, {}, [], id="door32-comm-type-0"),
    pytest.param("DOOR.SYS", DOOR_SYS, {"QUILLO_COM1": "stdio"}, [], id="door-sys-on-stdio"),
    pytest.param("DOOR32.SYS", DOOR32_ON_STDIO, {}, ["--host", "synchronet"],
                 id="synchronet-word"),
    pytest.param("DOOR.SYS", DOOR_SYS, {}, ["--host", "magicka"], id="magicka-word"),
]


@pytest.mark.parametrize("drop_file, lines, extra, word", PSEUDO_TERMINAL_HOSTS)
def test_pseudo_terminal_host_hangs_up_through_the_wrapper(tmp_path, drop_file, lines, extra,
                                                           word):
    library, node = library_and_node(tmp_path, drop_file, lines)
    if word:  # the word names the drop file: line 1 names none the door reads
        put_lines(library / "quillo!.cfg", ["%PCBDIR%/NONE.SYS", "Night Owl BBS", "Sam", "Sysop"])
    child = pexpect.spawn(str(library / "quillo-door.sh"), [*word, str(node)], cwd=str(tmp_path),
                          env=host_environment(tmp_path, extra), dimensions=(25, 80))
    try:
        caller = HostPseudoTerminal(child)
        caller.wait_for(FIRST_PROMPT)
        assert (library / "quillo.log").exists()  # the library is the door's working directory

        os.kill(child.pid, signal.SIGHUP)
        assert caller.closed.wait(20), f"the door did not end:\n{caller.text()}"
        child.wait()
        assert child.exitstatus == 0  # the door's own exit: a shell in between dies of the signal
    finally:
        if child.isalive():
            child.terminate(force=True)
    written = read_lines(node / drop_file.lower())
    if drop_file == "DOOR.SYS":
        assert int(written[18]) in (44, 45)  # the minutes left, written back for the host
    else:
        assert written == lines  # DOOR32.SYS is never written back
    assert not (library / "PORTIC.ERR").exists()


def door32_for_socket(comm_type):
    return lambda handle: [comm_type, str(handle), "38400", "Night Owl BBS", "7", "John Doe",
                           "JOHN DOE", "100", "45", "1", "1"]


SOCKET_HOSTS = [  # the drop file the host writes, its lines, the wrapper's words, the caller
    pytest.param("DOOR32.SYS", door32_for_socket("2"), lambda handle: [], "John Doe",
                 id="door32-comm-type-2"),
    # WWIV 5 writes comm type 0 while it hands the socket: the handle decides.
    pytest.param("DOOR32.SYS", door32_for_socket("0"), lambda handle: [], "John Doe",
                 id="door32-comm-type-0"),
    pytest.param("CHAIN.TXT", lambda handle: CHAIN,
                 lambda handle: ["--host", "wwiv", "NODE", str(handle)], "CHARLIE CHAIN",
                 id="wwiv-word-takes-chain-txt"),
]


def visit_over_a_socket(tmp_path, drop_file, lines_for, words_for, extra=None, answers=b""):
    """A host's visit on a TCP socket the door inherits, to the first prompt and a hang-up;
    the caller's telnet says answers first. The library, the node and the drop file's lines."""
    listener = socket.create_server(("127.0.0.1", 0))
    caller = socket.create_connection(listener.getsockname())
    door_end, _ = listener.accept()
    listener.close()
    handle = door_end.fileno()
    lines = lines_for(handle)
    library, node = library_and_node(tmp_path, drop_file, lines)
    if drop_file == "CHAIN.TXT":  # WWIV's DOOR32.SYS beside it, the time in seconds, passed by
        put_lines(node / "door32.sys", door32_for_socket("0")(handle)[:8] + ["2700", "1", "1"])
    words = [str(node) if word == "NODE" else word for word in words_for(handle)] or [str(node)]
    door = subprocess.Popen([str(library / "quillo-door.sh"), *words], cwd=str(tmp_path),
                            env=host_environment(tmp_path, extra or {}), pass_fds=[handle],
                            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL, start_new_session=True)
    door_end.close()  # the host keeps no copy
    try:
        caller.sendall(answers)
        received = b""
        deadline = time.monotonic() + 10
        while b"to Continue" not in received:
            assert time.monotonic() < deadline, f"no first prompt: {received[-200:]!r}"
            if select.select([caller], [], [], 0.5)[0]:
                data = caller.recv(65536)
                assert data, "the door closed the connection"
                if b"\x1b[6n" in data:
                    caller.sendall(b"\x1b[24;80R")  # the terminal's cursor-position report
                received += data
        assert received.startswith(b"\xff")  # the door speaks telnet on a socket

        caller.close()  # the caller hangs up
        assert door.wait(20) == 0
    finally:
        if door.poll() is None:
            os.killpg(door.pid, signal.SIGKILL)
            door.wait()
    assert not (library / "PORTIC.ERR").exists()
    return library, node, lines


@pytest.mark.parametrize("drop_file, lines_for, words_for, caller_name", SOCKET_HOSTS)
def test_socket_host_hands_the_socket_through_the_wrapper(tmp_path, drop_file, lines_for,
                                                          words_for, caller_name):
    library, node, lines = visit_over_a_socket(tmp_path, drop_file, lines_for, words_for)
    assert read_lines(node / drop_file.lower()) == lines  # neither is written back
    assert f"DOOR OPENED by {caller_name} on " in (library / "quillo.log").read_text()


def test_trace_of_a_telnet_visit_names_the_hand_over_and_the_options(tmp_path):
    trace = tmp_path / "trace.txt"
    # The caller's telnet takes ECHO and SGA and offers NAWS, as Debian's telnet does.
    library, node, lines = visit_over_a_socket(
        tmp_path, "DOOR32.SYS", door32_for_socket("2"), lambda handle: [],
        extra={"QUILLO_TRACE": str(trace)}, answers=b"\xff\xfd\x01\xff\xfd\x03\xff\xfb\x1f")
    handle = lines[1]
    events = [line.split("] ", 1)[1] for line in trace.read_text().splitlines()]
    in_order = [
        f"start: quillo quillo!.cfg in {library}",
        f"drop file: {node}/DOOR32.SYS (line 1 of QUILLO!.CFG)",
        f'drop file read: DOOR32.SYS, caller "John Doe", node 1, 45 minutes left, speed 38400, '
        f"COM1, comm type 2, handle {handle}",
        f"line: fd:{handle}: TCP socket on descriptor {handle}",
        "telnet: on (a socket)",
        "telnet: sent WILL ECHO",
        "telnet: sent WILL SGA",
        "ANSI probe: sent \\x1b[6n",
        "ANSI probe: answer [24;80R",
        "charset: cp437 (QUILLO_CHARSET, not probed)",
        "write-back: none, DOOR32.SYS is read only",
        "end: exit status 0",
    ]
    # When the door reads the caller's answers depends on the machine's pace.
    answers = ["telnet: caller DO ECHO", "telnet: caller DO SGA", "telnet: caller WILL NAWS",
               "telnet: sent DONT NAWS"]
    found = iter(events)
    assert [event for event in in_order if event not in found] == [], "\n".join(events)
    assert [event for event in answers if event not in events] == [], "\n".join(events)


# What the door is handed: the environment the wrapper gives it, as a fake door writes it.
FAKE_DOOR = """#!/bin/sh
{ pwd; echo "$@"; env; } >"$0.seen"
"""
HOST_VARIABLES = ("QUILLO_DROP_FILE", "QUILLO_CHARSET", "QUILLO_TELNET", "QUILLO_COM1",
                  "QUILLO_ZMODEM_ESCAPE")

HOST_WORDS = [  # the host word and the argument after the directory, the caller on a terminal,
    # the host's own environment, and what the door gets: drop file, charset, telnet, COM1
    # and the sender's escaping (a row that ends early expects the rest unset)
    pytest.param(["synchronet"], True, {}, ("%PCBDIR%/DOOR32.SYS", "auto", None, None),
                 id="synchronet"),
    pytest.param(["synchronet"], True, {"QUILLO_CHARSET": "cp437"},
                 ("%PCBDIR%/DOOR32.SYS", "cp437", None, None), id="synchronet-sysop-overrides"),
    pytest.param(["synchronet-socket"], False, {},
                 ("%PCBDIR%/DOOR32.SYS", "auto", "off", None, "on"), id="synchronet-socket"),
    pytest.param(["wwiv", "6"], False, {}, ("%PCBDIR%/CHAIN.TXT", "auto", None, "fd:6"),
                 id="wwiv-door32-socket"),
    # wwivd started by hand: the door inherits the sysop's terminal, the caller is on %H
    pytest.param(["wwiv", "6"], True, {}, ("%PCBDIR%/CHAIN.TXT", "auto", None, "fd:6"),
                 id="wwiv-door32-socket-wwivd-on-a-terminal"),
    pytest.param(["wwiv-stdio"], True, {}, ("%PCBDIR%/CHAIN.TXT", "auto", None, "stdio"),
                 id="wwiv-stdio"),
    pytest.param(["enigma"], True, {}, ("%PCBDIR%/DOOR32.SYS", None, None, "stdio"), id="enigma"),
    pytest.param(["enigma-socket", "7001"], False, {},
                 ("%PCBDIR%/DOOR32.SYS", None, "off", "connect:127.0.0.1:7001"), id="enigma-socket"),
    pytest.param(["mystic"], True, {}, ("%PCBDIR%/DOOR32.SYS", None, None, None), id="mystic"),
    pytest.param(["talisman"], True, {}, ("%PCBDIR%/DOOR32.SYS", None, None, None), id="talisman"),
    pytest.param(["magicka"], True, {}, ("%PCBDIR%/DOOR.SYS", None, None, "stdio"), id="magicka"),
    pytest.param(["maximus"], False, {}, ("%PCBDIR%/DOOR32.SYS", "auto", None, None), id="maximus"),
]


def run_wrapper_with_fake_door(tmp_path, arguments, on_terminal, extra):
    library = copy_demo(tmp_path / "library")
    fake = tmp_path / "fake-quillo"
    fake.write_text(FAKE_DOOR)
    fake.chmod(0o755)
    master, slave = os.openpty()
    try:
        done = subprocess.run([str(library / "quillo-door.sh"), *arguments], cwd=str(tmp_path),
                              env=host_environment(tmp_path, {"QUILLO_BIN": str(fake), **extra}),
                              stdin=slave if on_terminal else subprocess.DEVNULL,
                              capture_output=True, text=True, timeout=30)
    finally:
        os.close(master)
        os.close(slave)
    seen = (tmp_path / "fake-quillo.seen").read_text().splitlines() if done.returncode == 0 else []
    return library, done, seen


@pytest.mark.parametrize("words, on_terminal, extra, expected", HOST_WORDS)
def test_host_word_gives_the_door_its_hosts_settings(tmp_path, words, on_terminal, extra,
                                                     expected):
    node = tmp_path / "node1"
    arguments = ["--host", words[0], str(node), *words[1:]]
    library, done, seen = run_wrapper_with_fake_door(tmp_path, arguments, on_terminal, extra)
    assert done.returncode == 0, done.stderr
    assert seen[:2] == [str(library), "quillo!.cfg"]
    environment = dict(line.split("=", 1) for line in seen[2:] if "=" in line)
    assert environment["PCBDIR"] == str(node)
    wanted = dict(zip(HOST_VARIABLES, (*expected, *[None] * len(HOST_VARIABLES))))
    assert {name: environment.get(name) for name in HOST_VARIABLES} == wanted


@pytest.mark.parametrize("arguments, complaint", [
    (["--host", "pcboard", "/n"], "unknown host word: pcboard"),
    (["--host", "wwiv", "/n"], "--host wwiv needs the socket handle (%H)"),
    (["--host", "enigma-socket", "/n"], "--host enigma-socket needs the port"),
    ([], "usage: quillo-door.sh"),
])
def test_wrapper_refuses_what_it_cannot_start(tmp_path, arguments, complaint):
    _, done, _ = run_wrapper_with_fake_door(tmp_path, arguments, False, {})
    assert done.returncode == 2
    assert complaint in done.stderr
    assert not (tmp_path / "fake-quillo.seen").exists()
