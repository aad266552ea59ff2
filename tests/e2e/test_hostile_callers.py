"""Hostile callers, one row of a table each: callers who stall, flood, close
half-way or send odd names, and a wall clock that jumps. Whatever they do, the
door keeps its limits, ends after the caller, costs no more than about a
second of CPU after a flood, writes the drop file back and puts only printable
text into the sysop's files. Each row measures its figure (time to the end,
CPU, peak memory, lines lost) and prints it with -s; the waits are bounds, not
figures to meet."""

import contextlib
import fcntl
import os
import re
import select
import shutil
import struct
import termios
import threading
import time

import pytest

from doorharness import DOOR_SYS, copy_demo, put_lines, read_lines
from host_simulator import HostedDoor
import pcboard_fixtures as pcb
from test_faults import FAKETIME, FIRST_PROMPT, to_gallery
from test_faults import Case, system_log  # noqa: F401  (the module's system-log listener)
from test_faults import ARTICLE_PROMPT, assert_whole_door_sys, peak_memory_kb, sanitized
from test_hosts_socket import RZ, download, to_main_menu


def report(name, **figures):
    """One row's measured figures, for the closing note (pytest -s shows them)."""
    print(f"\n{name}: " + ", ".join(f"{key}={value}" for key, value in figures.items()))


MAIN_MENU = "Q=Quit Door"
MENU_ONE = "Q=Quit to Main"


def seconds(start, end):
    return round(end - start, 2)


@contextlib.contextmanager
def hosted(directory, kind, **options):
    """A door started by the host simulator, ended whatever the row does."""
    door = HostedDoor(directory, kind, **options)
    try:
        yield door
    finally:
        door.close()


def door_sys_with_minutes(minutes_left):
    """DOOR_SYS with the caller's time left (line 18 in seconds, line 19 in minutes)."""
    lines = list(DOOR_SYS)
    lines[17], lines[18] = str(minutes_left * 60), str(minutes_left)
    return lines


def assert_written_back(path, original_lines, minutes_left):
    """The drop file replaced, the minutes left on line 19 one of minutes_left."""
    written = read_lines(path)
    assert written[:18] + written[19:] == original_lines[:18] + original_lines[19:]
    assert int(written[18]) in minutes_left, f"{written[18]} minutes written back"


def big_ansi_article(library, megabytes=30):
    """The gallery's first article (GALLERY.ANS) as megabytes of coloured block
    rows; its saved cursor makes it a picture, sent whole without pages."""
    rows = b"".join(b"\x1b[1;%dm" % (31 + colour) + b"\xdb" * 70 + b"\x1b[0m\r\n"
                    for colour in range(7))
    megabyte = rows * ((1 << 20) // len(rows))
    with open(library / "GALLERY.ANS", "wb") as picture:
        picture.write(b"\x1b[s")
        for _ in range(megabytes):
            picture.write(megabyte)


def stall_mid_article(caller, after_bytes=100_000):
    """Into the big article; once after_bytes of it came, the caller reads no more."""
    to_gallery(caller)
    sent = len(caller.received)
    caller.type("1\r")
    caller.wait_bytes(sent + after_bytes, timeout=30)
    caller.stop_reading()
    return time.monotonic()


def unread_bytes(fd):
    return struct.unpack("i", fcntl.ioctl(fd, termios.FIONREAD, b"\0" * 4))[0]


def wait_line_full(fd, timeout=10):
    """Until what waits unread at the caller's end (fd) stops growing: the
    door's next send meets a full line."""
    deadline = time.monotonic() + timeout
    last, steady_since = -1, time.monotonic()
    while time.monotonic() < deadline:
        waiting = unread_bytes(fd)
        if waiting != last:
            last, steady_since = waiting, time.monotonic()
        elif waiting > 0 and time.monotonic() - steady_since > 0.3:
            return waiting
        time.sleep(0.02)
    raise AssertionError(f"the line never filled: {last} bytes unread")


def early_in_a_minute(latest_second=40):
    """Until the clock's second is at most latest_second: the time limit of a
    caller with two minutes left falls on the next minute of the clock, and
    must not fall before the row has stalled."""
    while time.time() % 60 > latest_second:
        time.sleep(0.2)
    started_wall, started = time.time(), time.monotonic()
    return started, started + 60 - started_wall % 60


def stalled_reader_at_the_limit(kind):
    """A caller with two minutes left stops reading in the middle of a 30 MB
    picture: the door still ends the visit at the time limit, writes the drop
    file back with the time spent, and leaves nothing running."""
    def row(case):
        lines = door_sys_with_minutes(2)
        if kind == "tcp":
            library = copy_demo(case.tmp / "library")
        else:
            library = case.library()
            put_lines(library / "DOOR.SYS", lines)
        big_ansi_article(library)
        started, limit = early_in_a_minute()
        if kind == "tcp":
            door = hosted(library, "tcp", drop_file="DOOR.SYS", door_sys=lines,
                          receive_buffer=4096)
        else:
            door = contextlib.nullcontext(case.remote(library))
        with door as run:
            run.caller.wait_for(FIRST_PROMPT)
            stalled = stall_mid_article(run.caller)
            try:
                code = run.wait_exit(timeout=limit - time.monotonic() + 15)
            finally:
                ended = time.monotonic()
                report(f"stalled-reader-{kind}-limit", stall_to_end_s=seconds(stalled, ended),
                       end_after_limit_s=seconds(limit, ended),
                       limit_after_start_s=seconds(started, limit))
            assert code == 0
            run.assert_no_process_left()
            assert_written_back(library / "DOOR.SYS", lines, minutes_left=(0, 1))
    return row


def stalled_reader_f8(case):
    """The same stall with time to spare, then the sysop sends the caller
    back with F8: the door ends, the drop file written back."""
    library = case.library()
    big_ansi_article(library)
    run = case.remote(library)
    stall_mid_article(run.caller)
    wait_line_full(run.caller.master)
    run.sysop.press("F8")
    pressed = time.monotonic()
    try:
        code = run.wait_exit(timeout=10)
    finally:
        report("stalled-reader-F8", f8_to_exit_s=seconds(pressed, time.monotonic()))
    assert code == 0
    run.assert_no_process_left()
    assert_written_back(library / "DOOR.SYS", DOOR_SYS, minutes_left=(44, 45))


DOWNLOAD_MEGABYTES = 48


def add_big_download(library):
    """Article 4 of the gallery: DOWNLOAD_MEGABYTES of random bytes."""
    with open(library / "BIG.DAT", "wb") as article:
        for _ in range(DOWNLOAD_MEGABYTES):
            article.write(os.urandom(1 << 20))
    menu3 = (library / "menu3.cfg").read_bytes().split(b"\r\n")
    menu3[3] = b'"A big download","BIG.DAT",1,"T",14'
    (library / "menu3.cfg").write_bytes(b"\r\n".join(menu3))


def shown_within(console, text, timeout=5):
    """Whether the console showed text by the time its full-screen view ended
    (its last bytes may still be on their way when the door has exited)."""
    def shown():
        return text in "\n".join(console.full_screen_rows())

    with console.arrived:
        console.arrived.wait_for(shown, timeout)
    return shown()


def wait_received(directory, count, timeout=30):
    """Until the receiver has written more than count bytes into directory."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        got = sum(entry.stat().st_size for entry in directory.iterdir())
        if got > count:
            return got
        time.sleep(0.02)
    raise AssertionError(f"the receiver got {got} bytes within {timeout} s")


def broken_download(ending, telnet):
    """A socket caller's connection ends in the middle of a download, closed
    half-way (its end of stream sent, nothing more read) or reset: the door
    takes the carrier-lost exit with the drop file written back, and neither
    it nor the sender is left running."""
    def row(case):
        if shutil.which("rz") is None:
            pytest.skip("needs lrzsz")
        library = copy_demo(case.tmp / "library")
        add_big_download(library)
        received = case.tmp / "received"
        received.mkdir()
        env = {} if telnet else {"QUILLO_TELNET": "off"}
        with hosted(library, "tcp", drop_file="DOOR.SYS", env=env) as host:
            caller = host.caller
            caller.escaped = telnet
            caller.wait_for(FIRST_PROMPT)
            to_gallery(caller)
            caller.wait_for("4.] A big download")
            download(caller, 4)
            receiving = threading.Thread(target=caller.receive_with, args=(RZ, received),
                                         daemon=True)
            receiving.start()
            got = wait_received(received, 4 << 20)
            caller.stop_reading()
            receiving.join(timeout=10)
            assert host.process.poll() is None, "the door ended before the connection did"
            getattr(caller, ending)()
            broken = time.monotonic()
            try:
                code = host.wait_exit(timeout=20)
            finally:
                name = f"{ending.replace('_', '-')}-mid-download" + ("" if telnet else "-telnet-off")
                report(name, seconds_to_end=seconds(broken, time.monotonic()),
                       received_mb=round(got / (1 << 20), 1))
            assert code == 0
            host.assert_no_process_left()
            assert shown_within(host.sysop, "Carrier lost ...")
            assert_written_back(library / "DOOR.SYS", DOOR_SYS, minutes_left=(44, 45))
            assert "FILE DOWNLOADED" not in read_lines(library / "quillo.log")
    return row


def faked_wall_clock(clock_file):
    """The door's environment for libfaketime: the wall clock moved by the
    offset in clock_file (read at every call), the monotonic clock left alone."""
    clock_file.write_text("+0\n")
    return {"LD_PRELOAD": FAKETIME, "FAKETIME_TIMESTAMP_FILE": str(clock_file),
            "FAKETIME_NO_CACHE": "1", "FAKETIME_DONT_FAKE_MONOTONIC": "1",
            "ASAN_OPTIONS": "verify_asan_link_order=0"}


def menu_one_and_back(caller):
    caller.type("1\r")
    caller.wait_for(MENU_ONE)
    caller.type("Q\r")
    caller.wait_for(MAIN_MENU)


def clock_jump(name, offset_seconds):
    """The wall clock set back or forward in the middle of a visit with 45
    minutes left: the caller keeps reading and quits, and the door counts
    the visit by the time that passed: no expiry, no keyboard time-out, the
    minutes left written back."""
    def row(case):
        if not os.path.exists(FAKETIME):
            pytest.skip("libfaketime is not installed")
        library = case.library()
        clock = case.tmp / "faketime"
        run = case.remote(library, env=faked_wall_clock(clock))
        run.caller.type("\r")
        run.caller.wait_for("Welcome to the Quillo! article library")
        run.caller.type("\r")
        run.caller.wait_for(MAIN_MENU)
        clock.write_text(f"{offset_seconds:+d}\n")
        jumped = time.monotonic()
        try:  # a door that ends early shows why below
            while time.monotonic() - jumped < 4:
                menu_one_and_back(run.caller)
                time.sleep(0.5)
            run.caller.type("Q\r")
            run.caller.wait_for("Thank you for visiting the Quillo! library")
            run.caller.type("\r")
        except (AssertionError, OSError):
            pass
        code = run.wait_exit(timeout=15)
        shown = run.caller.received.decode("cp437")
        expired, timed_out = "your time has expired" in shown, "Keyboard timeout" in shown
        minutes = int(read_lines(library / "DOOR.SYS")[18])
        report(name, minutes_left=minutes, expired=expired,
               keyboard_timeout=timed_out, exit_code=code)
        assert not expired and not timed_out
        assert code == 0
        assert_written_back(library / "DOOR.SYS", DOOR_SYS, minutes_left=(44, 45))
    return row


TELNET_OFFERS = b"\xff\xfb\x01"  # IAC WILL ECHO, the first of the door's offers


def idle_socket_no_reopen(case):
    """A socket caller idles at the main menu through the port-recovery
    window (50-55 s): the socket is never reopened (no second set of telnet
    offers), and a key typed at 52 s is echoed."""
    library = copy_demo(case.tmp / "library")
    with hosted(library, "tcp") as host:
        caller = host.caller
        caller.wait_for(FIRST_PROMPT)
        caller.type("\r")
        caller.wait_for("Welcome to the Quillo! article library")
        caller.type("\r")
        caller.wait_for(MAIN_MENU)
        idle_from = time.monotonic()
        time.sleep(52 - (time.monotonic() - idle_from))
        sent = len(caller.received)
        caller.type("1")
        typed = time.monotonic()
        try:
            answer_s = round(caller.wait_bytes(sent, timeout=20) - typed, 3)
        except AssertionError:
            answer_s = None
        time.sleep(max(0.0, 57 - (time.monotonic() - idle_from)))
        offers = caller.wire.count(TELNET_OFFERS)
        report("idle-socket-no-reopen", telnet_offer_sets=offers, key_answer_s=answer_s)
        assert offers == 1
        assert answer_s is not None
        caller.hang_up()
        assert host.wait_exit(timeout=10) == 0
        host.assert_no_process_left()


UNKNOWN_TERM_LINE = ("TERM=nosuchterm is not a terminal type known here: "
                     "the console is drawn as xterm")


def unknown_term(case):
    """The sysop's TERM names a type terminfo does not know: the console is
    drawn as xterm and says so in one line (and in the system log), the
    caller's screen is mirrored there, and a hot-key (F8) works."""
    library = case.library()
    run = case.remote(library, env={"TERM": "nosuchterm"})
    run.sysop.wait_for(FIRST_PROMPT)
    said = run.sysop.received.decode("utf-8", "replace").count(UNKNOWN_TERM_LINE + "\r\n")
    run.sysop.press("F8")
    pressed = time.monotonic()
    run.caller.wait_for("Thank you for using Quillo!")
    answer_s = round(time.monotonic() - pressed, 2)
    code = run.wait_exit()
    report("unknown-TERM", console_lines=said, f8_answer_s=answer_s, exit_code=code)
    assert said == 1
    assert code == 0
    case.logged(run.pid, UNKNOWN_TERM_LINE)


def stray_control_bytes(data):
    """Bytes below 0x20 other than the CR LF line ends, and DEL."""
    return sum(1 for byte in data.replace(b"\r\n", b"") if byte < 0x20 or byte == 0x7F)


ACTIVITY_LOG_LINE = re.compile(
    r"={65}|DOOR OPENED by .* on \d\d-\d\d-\d{4} at \d\d:\d\d:\d\d"
    r"|(DOOR CLOSED|CARRIER LOST|KEYBOARD TIMEOUT|TIME EXPIRED|SENT BACK BY THE SYSOP)"
    r" at \d\d:\d\d:\d\d|ARTICLE READ: .*|FILE DOWNLOADED")


def activity_log_figures(library):
    """quillo.log's stray control bytes, its lines in none of the door's forms,
    and its lines."""
    data = (library / "quillo.log").read_bytes()
    lines = data.decode("cp437").split("\r\n")[:-1]
    odd = [line for line in lines if not ACTIVITY_LOG_LINE.fullmatch(line)]
    return stray_control_bytes(data), odd, lines


def system_log_control_bytes(case, pid, wanted):
    """Stray control bytes in the door's system-log lines (None where the test
    cannot listen), once wanted lines came."""
    if not case.log:
        return None
    lines = case.log.lines(pid, timeout=20 if wanted else 0.3, wanted=wanted)
    assert len(lines) >= wanted, lines
    return sum(stray_control_bytes(line.encode("utf-8")) for line in lines)


# A window title, a status request (the terminal answers it as typed keys), ENQ
# (the answer-back) and DEL; each is shown as one "?".
CONTROL_NAME = "\x1b]0;owned\x07JOHN \x1b[5n\x05DOE\x7f"
CONTROL_NAME_SHOWN = "?]0;owned?JOHN ?[5n?DOE?"
FORGING_NAME = "X\r\nDOOR CLOSED at 23:59"  # PCBOARD.SYS holds 25 bytes of a name


def door_sys_named(name):
    lines = list(DOOR_SYS)
    lines[9] = name
    return lines


def quit_at_the_main_menu(caller):
    caller.type("\r")
    caller.wait_for("Welcome to the Quillo! article library")
    caller.type("\r")
    caller.wait_for(MAIN_MENU)
    caller.type("Q\r")
    caller.wait_for("Thank you for visiting the Quillo! library")
    caller.type("\r")


def control_bytes_in_door_sys_name(case):
    """A DOOR.SYS caller named with terminal controls visits and quits:
    quillo.log holds the name with every control byte shown, on its line."""
    library = case.library()
    put_lines(library / "DOOR.SYS", door_sys_named(CONTROL_NAME))
    run = case.remote(library)
    quit_at_the_main_menu(run.caller)
    code = run.wait_exit()
    stray, odd, lines = activity_log_figures(library)
    system_stray = system_log_control_bytes(case, run.pid, wanted=0)
    report("control-bytes-in-DOOR.SYS-name", log_control_bytes=stray, odd_log_lines=len(odd),
           system_log_control_bytes=system_stray)
    assert code == 0
    assert stray == 0 and odd == [] and system_stray in (0, None)
    assert lines[1].startswith(f"DOOR OPENED by {CONTROL_NAME_SHOWN} on ")
    assert lines[2].startswith("DOOR CLOSED at ") and len(lines) == 3


def forged_line_in_pcboard_name(case):
    """A PCBOARD.SYS caller whose name holds CR LF and a closing line visits:
    the log gets no line of the name's making."""
    library = copy_demo(case.tmp / "library")
    node = pcb.write_pcboard_node(case.tmp / "node1", user_name=FORGING_NAME, minutes_used=0,
                                  logon_time=time.strftime("%H:%M"))
    put_lines(library / "quillo!.cfg", [node["drop_file"], "Night Owl BBS", "Sam", "Sysop"])
    run = case.remote(library)
    run.caller.hang_up()
    code = run.wait_exit()
    stray, odd, lines = activity_log_figures(library)
    system_stray = system_log_control_bytes(case, run.pid, wanted=0)
    report("forged-line-in-PCBOARD.SYS-name", log_control_bytes=stray, odd_log_lines=len(odd),
           log_lines=len(lines), system_log_control_bytes=system_stray)
    assert code == 0
    assert stray == 0 and odd == [] and system_stray in (0, None)
    assert len(lines) == 3 and lines[1].startswith("DOOR OPENED by X??DOOR CLOSED at 23:59 on ")
    assert lines[2].startswith("CARRIER LOST at ")


def control_bytes_in_failed_drop_file_path(case):
    """The drop file's directory is named with terminal controls and is gone
    before the write-back: the failure reaches the system log with the path
    shown, as clean as quillo.log and PORTIC.ERR."""
    if not case.log:
        pytest.skip(case.log_missing)
    library = case.library()
    node = case.tmp / "node\x1b]0;owned\x07\x05"
    node.mkdir()
    put_lines(node / "DOOR.SYS", door_sys_named(CONTROL_NAME))
    put_lines(library / "quillo!.cfg", [str(node / "DOOR.SYS"), "Night Owl BBS", "Sam", "Sysop"])
    run = case.remote(library)
    shutil.rmtree(node)
    run.caller.hang_up()
    run.wait_exit()
    stray, odd, _ = activity_log_figures(library)
    error_stray = stray_control_bytes((library / "PORTIC.ERR").read_bytes())
    system_stray = system_log_control_bytes(case, run.pid, wanted=2)
    report("control-bytes-in-failed-drop-file-path", log_control_bytes=stray,
           odd_log_lines=len(odd), error_file_control_bytes=error_stray,
           system_log_control_bytes=system_stray)
    assert stray == 0 and odd == [] and error_stray == 0 and system_stray == 0
    shown_path = str(case.tmp / "node?]0;owned??" / "DOOR.SYS").upper()  # the door keeps paths in capitals
    case.logged(run.pid, "drop file not written back: " + shown_path, wanted=2)
    case.logged(run.pid, "Portico: ERROR #  53 ", shown_path, wanted=2)


def long_text_line_hang_up(case):
    """A 50 MB one-line text article: its page is shown without the line ever
    held whole, and a caller who hangs up as it opens finds the door gone,
    the drop file written back."""
    library = case.library()
    with open(library / "GLOSSARY.TXT", "wb") as article:
        for _ in range(50):
            article.write(b"x" * (1 << 20))
    run = case.remote(library)
    before_kb = peak_memory_kb(run.pid)
    to_gallery(run.caller)
    opened = time.monotonic()
    run.caller.type("3\r")
    run.caller.wait_for("EOF", timeout=30)
    page_s = round(time.monotonic() - opened, 2)
    grown_kb = peak_memory_kb(run.pid) - before_kb
    run.caller.type("M")
    run.caller.wait_for(ARTICLE_PROMPT)
    run.caller.type("3\r")
    time.sleep(0.05)  # the door has the key and is at the line
    hung_up = time.monotonic()
    run.caller.hang_up()
    try:
        code = run.wait_exit(timeout=30)
    finally:
        ended_s = round(time.monotonic() - hung_up, 2)
        report("50MB-text-line-hang-up", hang_up_to_end_s=ended_s, page_s=page_s,
               peak_memory_growth_kb=grown_kb)
    assert code == 0
    assert grown_kb < 20 * 1024, f"{grown_kb} kB more for a 50 MB line"
    assert_whole_door_sys(library / "DOOR.SYS")


FLOOD_MEGABYTES = 10
# How long a row waits for the door to take a flood, and then to answer: the
# door before its floods were bounded took minutes.
FLOOD_LIMIT_S = 60
PASTE = b"All work and no play makes Jack a dull boy.\r\n"
IAC, SB, SE, TTYPE, NAWS = b"\xff", b"\xfa", b"\xf0", b"\x18", b"\x1f"


def cpu_seconds(pid):
    """The door's CPU time so far, user and system."""
    with open(f"/proc/{pid}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def unread_at_door_tcp(client):
    """What the door has not read yet of a TCP caller's bytes: its socket's receive queue."""
    port = client.getsockname()[1]
    with open("/proc/net/tcp") as table:
        for line in table.readlines()[1:]:
            fields = line.split()
            if int(fields[2].split(":")[1], 16) == port:
                return int(fields[4].split(":")[1], 16)
    return 0


def flood(fd, payload, limit_s=FLOOD_LIMIT_S):
    """payload written to fd as fast as the line takes it, for at most limit_s:
    the bytes written."""
    view, written = memoryview(payload), 0
    deadline = time.monotonic() + limit_s
    while written < len(view) and time.monotonic() < deadline:
        if select.select([], [fd], [], 0.1)[1]:
            written += os.write(fd, view[written:written + 16384])
    return written


def until_read(unread, limit_s=FLOOD_LIMIT_S):
    """Until the door has read every byte sent (unread() is 0 twice running:
    a pseudo-terminal moves what it holds on in steps); False after limit_s."""
    deadline = time.monotonic() + limit_s
    empty = 0
    while empty < 2:
        if time.monotonic() > deadline:
            return False
        empty = empty + 1 if unread() == 0 else 0
        time.sleep(0.02)
    return True


def menu_one_answer_s(caller):
    """Seconds from the keys to menu 1 to the menu on the caller's screen; None
    when it does not come."""
    typed = time.monotonic()
    caller.type("\r1\r")  # the first Enter ends what a flood left half-typed
    try:
        caller.wait_for(MENU_ONE, timeout=FLOOD_LIMIT_S)
    except AssertionError:
        return None
    return seconds(typed, time.monotonic())


def flood_at_main_menu(name, run, fd, unread, payload, then=b""):
    """At the main menu the caller sends payload, then the bytes then, and once
    the door has read them, the keys to menu 1: the door answers, for about
    a second of CPU in all, its memory not grown by the flood. Returns the caller."""
    caller = run.caller
    to_main_menu(caller)
    cpu_before, memory_before_kb = cpu_seconds(run.pid), peak_memory_kb(run.pid)
    shown_before = len(caller.received)
    written = flood(fd, payload) + flood(fd, then)
    ended = time.monotonic()
    taken = until_read(unread)
    read_s = seconds(ended, time.monotonic())
    answer_s = menu_one_answer_s(caller) if taken else None
    cpu_s = round(cpu_seconds(run.pid) - cpu_before, 2)
    grown_kb = peak_memory_kb(run.pid) - memory_before_kb
    report(name, flood_mb=round(written / (1 << 20), 1), read_after_flood_s=read_s,
           answer_s=answer_s, cpu_s=cpu_s, peak_memory_growth_kb=grown_kb,
           sent_to_caller_kb=(len(caller.received) - shown_before) >> 10)
    slower = 3 if sanitized() else 1  # the sanitizers' own work
    assert written == len(payload) + len(then), "the door stopped taking the flood"
    assert taken, f"the flood still unread {FLOOD_LIMIT_S} s after its end"
    assert answer_s is not None
    assert cpu_s < 1.5 * slower
    if not sanitized():  # whose allocator holds freed memory back a while
        assert grown_kb < 4096
    return caller


def paste_on_pty(case):
    """A pseudo-terminal caller (no telnet) pastes 10 MB of text at the main menu."""
    run = case.remote(case.library())
    payload = (PASTE * (FLOOD_MEGABYTES * (1 << 20) // len(PASTE) + 1))[:FLOOD_MEGABYTES << 20]
    flood_at_main_menu("paste-10MB", run, run.caller.master,
                       lambda: unread_bytes(run.caller.slave), payload)


def socket_flood(name, unit, head=b"", then=b""):
    """A telnet caller on TCP floods the main menu with head and 10 MB of unit
    repeated, then sends then."""
    def row(case):
        payload = head + unit * ((FLOOD_MEGABYTES << 20) // len(unit))
        with hosted(copy_demo(case.tmp / "library"), "tcp") as host:
            host.pid = host.process.pid
            caller = flood_at_main_menu(name, host, host.caller.sock.fileno(),
                                        lambda: unread_at_door_tcp(host.caller.sock),
                                        payload, then)
            shown = caller.received.decode("cp437")
            assert "xxxxxxxx" not in shown, "a subnegotiation's bytes were taken as keys"
    return row


ROWS = [
    pytest.param(stalled_reader_at_the_limit("tcp"), id="stalled-reader-tcp-limit"),
    pytest.param(stalled_reader_at_the_limit("pty"), id="stalled-reader-pty-limit"),
    pytest.param(stalled_reader_f8, id="stalled-reader-F8"),
    pytest.param(broken_download("half_close", telnet=True), id="half-close-mid-download"),
    pytest.param(broken_download("reset", telnet=True), id="reset-mid-download"),
    pytest.param(broken_download("half_close", telnet=False),
                 id="half-close-mid-download-telnet-off"),
    pytest.param(broken_download("reset", telnet=False), id="reset-mid-download-telnet-off"),
    pytest.param(clock_jump("clock-jump-minus-1h", -3600), id="clock-jump-minus-1h"),
    pytest.param(clock_jump("clock-jump-minus-10min", -600), id="clock-jump-minus-10min"),
    pytest.param(clock_jump("clock-jump-plus-1h", 3600), id="clock-jump-plus-1h"),
    pytest.param(clock_jump("clock-jump-plus-1day", 86400), id="clock-jump-plus-1day"),
    pytest.param(idle_socket_no_reopen, id="idle-socket-no-reopen"),
    pytest.param(unknown_term, id="unknown-TERM"),
    pytest.param(control_bytes_in_door_sys_name, id="control-bytes-in-DOOR.SYS-name"),
    pytest.param(forged_line_in_pcboard_name, id="forged-line-in-PCBOARD.SYS-name"),
    pytest.param(control_bytes_in_failed_drop_file_path,
                 id="control-bytes-in-failed-drop-file-path"),
    pytest.param(long_text_line_hang_up, id="50MB-text-line-hang-up"),
    pytest.param(paste_on_pty, id="paste-10MB"),
    pytest.param(socket_flood("CR-NUL-flood", b"\r\0"), id="CR-NUL-flood"),
    pytest.param(socket_flood("NUL-flood", b"\0"), id="NUL-flood"),
    pytest.param(socket_flood("endless-subnegotiation", b"x", IAC + SB + TTYPE, then=IAC + SE),
                 id="endless-subnegotiation"),
    pytest.param(socket_flood("endless-subnegotiation-NAWS", b"x", IAC + SB + NAWS, then=IAC + SE),
                 id="endless-subnegotiation-NAWS"),
]


@pytest.mark.parametrize("row", ROWS)
def test_hostile_caller(row, tmp_path, door_run, system_log):  # noqa: F811
    row(Case(tmp_path, door_run, system_log))
