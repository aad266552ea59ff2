"""The Linux options: --help, --version and an unknown one answered before
anything else, and --check telling the sysop, before the first caller, what
the door will find; none of them changes a file."""

import os
import re
import select
import shutil
import socket
import subprocess

import pytest
from doorharness import QUILLO, SOURCE_DIR, put_lines, read_lines


def run(directory, *arguments, env=None, pass_fds=(), stdin=None):
    environment = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": str(directory)}
    environment.update(env or {})
    return subprocess.run([QUILLO, *arguments], cwd=directory, env=environment, stdin=stdin,
                          capture_output=True, text=True, timeout=30, pass_fds=pass_fds)


def snapshot(directory):
    """Every file below directory with its bytes and modification time."""
    files = {}
    for path in sorted(directory.rglob("*")):
        if path.is_file():
            files[str(path.relative_to(directory))] = (path.read_bytes(), path.stat().st_mtime_ns)
    return files


@pytest.mark.parametrize("arguments, exit_code, out, err", [
    (["--help"], 0, r"^Usage:\n  quillo <config file>(.|\n)*QUILLO_COM1(.|\n)*QUILLO_CONSOLE", r"^$"),
    (["-h"], 0, r"^Usage:\n", r"^$"),
    (["--version"], 0, r"^quillo 1\.50, build \S+.*\n$", r"^$"),
    (["-V", "LOCAL"], 0, r"^quillo 1\.50, build ", r"^$"),
    (["--frobnicate"], 2, r"^$", r"^quillo: unknown option --frobnicate\nUsage:\n"),
    (["--SETUP"], 2, r"^$", r"^quillo: unknown option --SETUP\n"),
])
def test_options_answer_and_touch_nothing(tmp_path, arguments, exit_code, out, err):
    done = run(tmp_path, *arguments)
    assert done.returncode == exit_code
    assert re.search(out, done.stdout), done.stdout
    assert re.search(err, done.stderr), done.stderr
    assert list(tmp_path.iterdir()) == []  # no PORTIC.ERR, no log, nothing


@pytest.fixture
def demo(tmp_path):
    """The demo library as shipped, its DOOR.SYS caller on a pseudo-terminal."""
    directory = tmp_path / "demo"
    shutil.copytree(SOURCE_DIR / "demo", directory)
    master, slave = os.openpty()
    yield directory, {"QUILLO_COM1": os.ttyname(slave)}
    os.close(master)
    os.close(slave)


def check(directory, env, *arguments, pass_fds=(), stdin=None):
    before = snapshot(directory)
    done = run(directory, "--check", *arguments, env=env, pass_fds=pass_fds, stdin=stdin)
    assert snapshot(directory) == before
    assert done.stderr == ""
    lines = done.stdout.splitlines()
    return done.returncode, lines[:-1], lines[-1]


def test_check_on_the_demo_is_all_ok(demo):
    directory, env = demo
    code, lines, summary = check(directory, env)
    assert code == 0
    assert all(line.startswith("ok       ") for line in lines), "\n".join(lines)
    expected = [
        'configuration quillo!.cfg: drop file DOOR.SYS, BBS "Quillo Demo BBS", sysop "Demo Sysop"',
        'drop file DOOR.SYS (DOOR.SYS): caller "Jane Reader", level 100, 60 minutes left, node 1,'
        ' COM1 at 38400',
        f"line: COM1 is {env['QUILLO_COM1']} and opens",
        'sysop.cfg: downloads "Y", sender "ZSEND" " sz ", archiver "PKZIP "',
    ]
    assert [line[9:] for line in lines[:4]] == expected
    assert re.fullmatch(r"ok       sender ZSEND: \S+/ZSEND, which runs \S+/sz", lines[4])
    assert re.fullmatch(r"ok       archiver PKZIP: \S+/PKZIP, which runs \S+/zip", lines[5])
    assert lines[6:] == [
        "ok       menu.cfg: 3 of 15 menus titled",
        "ok       menu1.cfg: 4 article(s), every file there, line counts as stored",
        "ok       menu2.cfg: 4 article(s), every file there, line counts as stored",
        "ok       menu3.cfg: 3 article(s), every file there, line counts as stored",
        "ok       12 empty menu(s), their files there",
        "ok       hello.scr and goodbye.scr: there",
        "ok       quillo.log: not there yet; can be made here",
        "ok       PORTIC.ERR: not there yet; can be made here",
    ]
    assert summary == f"Checked the library in {directory}: 14 ok, 0 warning(s), 0 failure(s)."


def missing_article(directory, env):
    (directory / "SEARCH.TXT").unlink()
    return env, "failure  menu1.cfg article 3, SEARCH.TXT: File not found"


def stale_line_count(directory, env):
    menu1 = read_lines(directory / "menu1.cfg")
    assert menu1[0] == '"Welcome to the library","WELCOME.TXT",16,"T",15'
    menu1[0] = '"Welcome to the library","WELCOME.TXT",12,"T",15'
    put_lines(directory / "menu1.cfg", menu1)
    return env, ("failure  menu1.cfg article 1, WELCOME.TXT: 16 lines, 12 stored"
                 " (quillo VERIFY stores the counts)")


def missing_drop_file(directory, env):
    (directory / "DOOR.SYS").unlink()
    return env, ("failure  drop file DOOR.SYS: File not found (the BBS writes it for each caller:"
                 " check as it starts the door)")


def unopenable_device(directory, env):
    return ({"QUILLO_COM1": str(directory / "no-such-tty")},
            f"failure  line: COM1 is {directory / 'no-such-tty'} and cannot be opened: "
            "No such file or directory (QUILLO_COM1 names another device)")


def archiver_without_linux_program(directory, env):
    put_lines(directory / "sysop.cfg", ['"Y"', '"ZSEND"', '" sz "', '"PAK a "'])
    return env, "failure  archiver PAK: has no Linux archiver; choose another in quillo SETUP item 1"


def sender_not_installed(directory, env):
    put_lines(directory / "sysop.cfg", ['"Y"', '"DSZ"', '"port 1 sz -m"', '"PKZIP "'])
    return env, "failure  sender DSZ: not found in {libexec} or on PATH"


@pytest.mark.parametrize("damage", [missing_article, stale_line_count, missing_drop_file,
                                    unopenable_device, archiver_without_linux_program,
                                    sender_not_installed])
def test_check_reports_what_would_fail(demo, damage):
    directory, env = demo
    env, failure = damage(directory, env)
    code, lines, summary = check(directory, env)
    assert code == 1
    libexec = os.path.join(os.path.dirname(os.path.realpath(QUILLO)), "libexec")
    assert [line for line in lines if not line.startswith("ok")] == [failure.format(libexec=libexec)]
    assert summary.endswith(" 0 warning(s), 1 failure(s); put them right before the first caller.")


def test_check_names_another_configuration_file(demo, tmp_path):
    directory, env = demo
    node = tmp_path / "node1"
    node.mkdir()
    shutil.move(directory / "DOOR.SYS", node / "DOOR.SYS")
    put_lines(node / "door.cfg", [str(node / "door.sys"), "Night Owl BBS", "Sam", "Sysop"])
    code, lines, _ = check(directory, env, str(node / "door.cfg"))
    assert code == 0
    assert lines[0] == (f'ok       configuration {node / "door.cfg"}: drop file '
                        f'{str(node / "door.sys").upper()}, BBS "Night Owl BBS", sysop "Sam Sysop"')


def test_check_shows_accented_names_on_the_sysops_terminal(demo):
    """SETUP and the BBS write names in CP437; --check shows them in UTF-8."""
    directory, env = demo
    put_lines(directory / "quillo!.cfg",
              ["DOOR.SYS", "Caf\u00e9 Owl BBS", "Zo\u00eb", "N\u00fa\u00f1ez"])
    door_sys = read_lines(directory / "DOOR.SYS")
    door_sys[9] = "JOS\u00c9 PE\u00d1A"
    put_lines(directory / "DOOR.SYS", door_sys)
    code, lines, _ = check(directory, env)
    assert code == 0
    assert lines[0] == ('ok       configuration quillo!.cfg: drop file DOOR.SYS, '
                        'BBS "Caf\u00e9 Owl BBS", sysop "Zo\u00eb N\u00fa\u00f1ez"')
    assert lines[1].startswith('ok       drop file DOOR.SYS (DOOR.SYS): caller "JOS\u00c9 PE\u00d1A",')


def test_check_looks_at_the_socket_door32_sys_hands_over(demo):
    directory, env = demo
    door, caller = socket.socketpair()
    with door, caller:
        handle = door.fileno()
        put_lines(directory / "DOOR32.SYS", ["2", str(handle), "38400", "Night Owl BBS", "7",
                                              "Ann Reader", "ANN", "50", "30", "1", "3"])
        put_lines(directory / "quillo!.cfg", ["door32.sys", "Night Owl BBS", "Sam", "Sysop"])
        code, lines, _ = check(directory, {}, pass_fds=(handle,))
        assert select.select([caller], [], [], 0)[0] == []  # nothing was sent to the caller
    assert code == 0, "\n".join(lines)
    assert lines[1:3] == [
        'ok       drop file DOOR32.SYS (DOOR32.SYS): caller "Ann Reader", level 50, 30 minutes'
        f' left, node 3, comm type 2, handle {handle}, COM1 at 38400',
        f"ok       line: DOOR32.SYS hands over: descriptor {handle}, a socket",
    ]


HANDLE = "<the socket>"


@pytest.mark.parametrize("door32, stdin, env, expected", [
    pytest.param(["0", HANDLE, "38400", "WWIV 5.9.0.3677", "7", "Ann Reader", "ANN", "50", "15000"],
                 subprocess.DEVNULL, {}, [
                     "ok       line: DOOR32.SYS hands over: descriptor {handle}, a socket"],
                 id="wwiv-socket-seconds"),
    pytest.param(["0", HANDLE, "38400", "WWIV 5.9.0.3677"], "pty", {}, [
        "warning  line: the door's standard input and output (a terminal), not the drop file's"
        " line: DOOR32.SYS comm type 0, handle {handle}: a socket; the standard streams are a"
        " terminal and win"], id="wwiv-stdio"),
    pytest.param(["2", "-1", "38400", "ENiGMA 0.5.0"], subprocess.PIPE, {}, [
        "warning  line: the door's standard input and output (a pipe), not the drop file's line:"
        " DOOR32.SYS comm type 2, handle -1: no open descriptor; the standard streams are taken"],
        id="enigma-stdio"),
    pytest.param(["2", "-1", "38400", "ENiGMA 0.5.0"], subprocess.DEVNULL, {}, [
        "failure  line: no line for the caller: DOOR32.SYS comm type 2, handle -1: no open"
        " descriptor; the standard streams are no terminal, socket or pipe, and QUILLO_COM1"
        " names no device"], id="no-line"),
    pytest.param(["2", "-1", "38400", "ENiGMA 0.5.0"], subprocess.DEVNULL,
                 {"QUILLO_COM1": "connect:127.0.0.1:9"}, [
                     "warning  line: COM1, not the drop file's line: DOOR32.SYS comm type 2, handle"
                     " -1: no open descriptor; QUILLO_COM1 names the line",
                     "ok       line: COM1 is connect:127.0.0.1:9: the door connects to 127.0.0.1"
                     " port 9 when it starts, telnet off"], id="enigma-socket"),
])
def test_check_names_the_line_the_door_takes_from_door32_sys(demo, door32, stdin, env, expected):
    directory, _ = demo
    door, caller = socket.socketpair()
    master, slave = os.openpty()
    with door, caller:
        handle = door.fileno()
        put_lines(directory / "DOOR32.SYS", [str(handle) if line == HANDLE else line
                                             for line in door32])
        put_lines(directory / "quillo!.cfg", ["door32.sys", "Night Owl BBS", "Sam", "Sysop"])
        _, lines, _ = check(directory, env, pass_fds=(handle,),
                            stdin=slave if stdin == "pty" else stdin)
        assert select.select([caller], [], [], 0)[0] == []  # nothing was sent to the caller
    os.close(master)
    os.close(slave)
    line_checks = [line for line in lines if line[9:].startswith("line: ")]
    assert line_checks == [line.format(handle=handle) for line in expected], "\n".join(lines)
    if door32[3].startswith("WWIV") and len(door32) > 8:  # its seconds, as minutes
        assert lines[1] == ('ok       drop file DOOR32.SYS (DOOR32.SYS): caller "Ann Reader", level'
                            f' 50, 250 minutes left, node 1, comm type 0, handle {handle}, COM1 at'
                            ' 38400')


def test_check_names_the_articles_read_as_utf8(demo):
    directory, env = demo
    (directory / "CREME.TXT").write_bytes("Caf\u00e9 cr\u00e8me\r\n".encode())
    (directory / "BOX.ANS").write_bytes(b"\x1b[s\xc4\xb3\r\n")  # CP437 art, UTF-8 by chance
    menu3 = read_lines(directory / "menu3.cfg")
    menu3[3] = '"Creme","CREME.TXT",1,"T",7'
    menu3[4] = '"Box","BOX.ANS",1,"A",7'
    put_lines(directory / "menu3.cfg", menu3)
    code, lines, summary = check(directory, env)
    assert code == 0
    assert [line for line in lines if "UTF-8" in line] == [
        "ok       menu3.cfg article 4, CREME.TXT: read as UTF-8, shown in CP437"]
    assert "ok       menu3.cfg: 5 article(s), every file there, line counts as stored" in lines


def test_check_warns_of_articles_no_caller_can_reach(demo):
    directory, env = demo
    titles = read_lines(directory / "menu.cfg")
    titles[2] = '"EMPTY"'
    put_lines(directory / "menu.cfg", titles)
    code, lines, summary = check(directory, env)
    assert code == 0
    assert [line for line in lines if not line.startswith("ok")] == [
        "warning  menu3.cfg: 3 article(s) in a menu titled EMPTY, which callers cannot choose"]
    assert summary.endswith(": 13 ok, 1 warning(s), 0 failure(s).")


def unset_pcbdir(directory, env):
    put_lines(directory / "quillo!.cfg", ["%PCBDIR%/DOOR.SYS", "Quillo Demo BBS", "Demo", "Sysop"])
    return env


@pytest.mark.parametrize("setting, damage, check_line, refusal", [
    ({"QUILLO_CHARSET": "latin1"}, None,
     "QUILLO_CHARSET=latin1: not cp437, utf8 or auto", None),
    ({"QUILLO_TELNET": "maybe"}, None, "QUILLO_TELNET=maybe: not on or off", None),
    ({"QUILLO_CONSOLE": "/dev/nonexistent"}, None,
     "QUILLO_CONSOLE=/dev/nonexistent: cannot be opened: No such file or directory", None),
    ({"QUILLO_CONSOLE": "/dev/null"}, None, "QUILLO_CONSOLE=/dev/null: not a terminal", None),
    ({}, unset_pcbdir,
     "configuration quillo!.cfg: PCBDIR is not set (the drop file's path %PCBDIR%/DOOR.SYS"
     " names it)",
     "PCBDIR is not set (the drop file's path %PCBDIR%/DOOR.SYS names it)"),
])
def test_a_bad_setting_fails_the_check_and_stops_the_door(demo, setting, damage, check_line,
                                                          refusal):
    directory, env = demo
    env = {**env, **setting}
    if damage:
        env = damage(directory, env)
    code, lines, _ = check(directory, env)
    assert code == 1
    assert "failure  " + check_line in lines, "\n".join(lines)

    before = snapshot(directory)
    done = run(directory, "quillo!.cfg", env=env)
    assert done.returncode == 2
    assert done.stderr == f"quillo: {refusal or check_line}; the door does not start\n"
    assert snapshot(directory) == before  # no log, no PORTIC.ERR, the drop file untouched


def test_good_settings_pass_in_any_case(demo):
    directory, env = demo
    env = {**env, "QUILLO_CHARSET": "UTF-8", "QUILLO_TELNET": "Off",
           "QUILLO_CONSOLE": env["QUILLO_COM1"]}
    code, lines, _ = check(directory, env)
    assert code == 0, "\n".join(lines)


def test_check_warns_of_a_missing_screen_file(demo):
    directory, env = demo
    (directory / "goodbye.scr").unlink()
    code, lines, summary = check(directory, env)
    assert code == 0
    assert [line for line in lines if not line.startswith("ok")] == [
        'warning  goodbye.scr: File not found; callers see "File not found!" on leaving'
        " (quillo SETUP item 1 or 5 writes a first one)"]


def test_a_refusal_reaches_the_sysops_console_too(demo):
    directory, env = demo
    master, console = os.openpty()
    try:
        done = run(directory, "quillo!.cfg",
                   env={**env, "QUILLO_CONSOLE": os.ttyname(console), "QUILLO_TELNET": "maybe"})
        assert done.returncode == 2
        assert select.select([master], [], [], 5)[0] == [master]
        shown = os.read(master, 4096).decode()
    finally:
        os.close(master)
        os.close(console)
    assert shown.endswith("\r\n")  # a line of its own, whatever the terminal's output mode
    assert shown.rstrip("\r\n") == "quillo: QUILLO_TELNET=maybe: not on or off; the door does not start"
