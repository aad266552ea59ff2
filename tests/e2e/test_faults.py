"""Faults and bad input, one row of a table each: failed system calls during
the drop file's write-back (strace -e inject=), a full disk, kills during the
write-back, odd files and set-ups. Whatever happens, the drop file is whole,
no copy of it is left readable, the failure is in PORTIC.ERR or the system
log, and the door is gone soon after the caller."""

import os
import random
import re
import shutil
import signal
import socket
import stat
import subprocess
import threading
import time
import zipfile

import pytest
from doorharness import DOOR_SYS, QUILLO, SOURCE_DIR, copy_demo, name_door_sys, put_lines, read_lines

FIRST_PROMPT = "Press <ENTER> to Continue"
ARTICLE_PROMPT = "Enter your selection -->"
TEMP_NAME = re.compile(r"^\.quillo-.{6}$")
SYSTEM_LOG = "/dev/log"
TRACERS = []  # every strace started, reaped after its row


class SystemLog:
    """A listener on /dev/log, as a syslog daemon is: every datagram kept."""

    def __init__(self):
        self.messages = []
        self._socket = socket.socket(socket.AF_UNIX, socket.SOCK_DGRAM)
        self._socket.bind(SYSTEM_LOG)
        self._socket.settimeout(0.1)
        self._stop = threading.Event()
        self._thread = threading.Thread(target=self._read, daemon=True)
        self._thread.start()

    def _read(self):
        while not self._stop.is_set():
            try:
                self.messages.append(self._socket.recv(65536).decode("utf-8", "replace"))
            except socket.timeout:
                continue

    def lines(self, pid, timeout=20, wanted=1):
        """The door's messages (facility user, ident quillo), without their headers."""
        pattern = re.compile(rf"^<(\d+)>.*?quillo\[{pid}\]: (.*)$", re.S)
        deadline = time.monotonic() + timeout
        while True:
            found = [m for m in map(pattern.match, list(self.messages)) if m]
            if len(found) >= wanted or time.monotonic() > deadline:
                break
            time.sleep(0.02)
        for match in found:
            assert int(match.group(1)) >> 3 == 1  # LOG_USER
        return [match.group(2) for match in found]

    def close(self):
        self._stop.set()
        self._thread.join()
        self._socket.close()
        os.unlink(SYSTEM_LOG)


def open_system_log():
    """The listener, or why there can be none."""
    if os.path.exists(SYSTEM_LOG):
        probe = socket.socket(socket.AF_UNIX, socket.SOCK_DGRAM)
        try:
            probe.connect(SYSTEM_LOG)
            return None, "a syslog daemon owns /dev/log"
        except ConnectionRefusedError:
            os.unlink(SYSTEM_LOG)  # left by a listener that died
        except OSError as error:
            return None, f"/dev/log cannot be used: {error}"
        finally:
            probe.close()
    try:
        return SystemLog(), ""
    except OSError as error:
        return None, f"cannot listen on /dev/log: {error}"


@pytest.fixture(scope="module")
def system_log():
    listener, reason = open_system_log()
    yield listener, reason
    if listener:
        listener.close()


class Case:
    """What a row gets: a scratch directory, door runs, the system log if any."""

    def __init__(self, tmp_path, door_run, system_log):
        self.tmp = tmp_path
        self.door_run = door_run
        self.log, self.log_missing = system_log

    def library(self):
        return name_door_sys(copy_demo(self.tmp / "library"))

    def remote(self, directory, **options):
        run = self.door_run(directory, "quillo!.cfg", **options)
        run.caller.wait_for(FIRST_PROMPT)
        return run

    def logged(self, pid, *texts, wanted=1):
        """The system log holds a line of the door's with every text; a no
        where the test cannot listen."""
        if not self.log:
            return
        lines = self.log.lines(pid, wanted=wanted)
        assert any(all(text in line for text in texts) for line in lines), lines


def temp_copies(directory):
    return sorted(name for name in os.listdir(directory) if TEMP_NAME.match(name))


def assert_whole_door_sys(path, original=None):
    lines = read_lines(path)
    assert len(lines) == 52
    assert lines[:18] == DOOR_SYS[:18]
    if original is not None:
        assert path.read_bytes() == original


def error_numbers(directory):
    path = directory / "PORTIC.ERR"
    if not path.exists():
        return []
    return [int(line.split()[3]) for line in read_lines(path)]


def to_gallery(terminal):
    """From the first prompt to the gallery menu's article prompt."""
    terminal.type("\r")
    terminal.wait_for("Welcome to the Quillo! article library")
    terminal.type("\r")
    terminal.wait_for("Gallery and Extras")
    terminal.type("3\r")
    terminal.wait_for(ARTICLE_PROMPT)


def to_ansi_article(run, article="1"):
    """From the first prompt to the gallery menu's article."""
    to_gallery(run.caller)
    run.caller.type(article + "\r")


def strace_attached(pid, syscalls, injected, required=True):
    """strace injecting into syscalls of the running door ("error=EIO",
    "delay_enter=N"), once attached; where it cannot be, the row is skipped,
    or None when the row does without."""
    if shutil.which("strace") is None:
        if not required:
            return None
        pytest.skip("strace is not installed")
    tracer = subprocess.Popen(
        ["strace", "-p", str(pid), "-o", "/dev/null", "-e", f"trace={syscalls}",
         "-e", f"inject={syscalls}:{injected}"],
        stderr=subprocess.PIPE, text=True)
    TRACERS.append(tracer)
    line = tracer.stderr.readline()
    if "attached" not in line:
        tracer.kill()
        tracer.wait()
        if not required:
            return None
        pytest.skip(f"strace cannot attach here: {line.strip()}")
    return tracer


def injected_write_back(syscalls, error, number):
    """The caller hangs up while every call of syscalls fails with error: the
    drop file stays as it was, no copy is left, the failure is on record."""
    def row(case):
        if syscalls == "write" and sanitized():
            pytest.skip("the sanitizer's own checks need write(): the full disk shows it there")
        library = case.library()
        original = (library / "DOOR.SYS").read_bytes()
        run = case.remote(library)
        tracer = strace_attached(run.pid, syscalls, f"error={error}")
        run.caller.hang_up()
        run.wait_exit()
        tracer.wait(timeout=10)
        assert_whole_door_sys(library / "DOOR.SYS", original)
        assert temp_copies(library) == []
        if syscalls != "write":  # with write() failing, PORTIC.ERR cannot be written
            assert number in error_numbers(library)
        case.logged(run.pid, "drop file not written back", "DOOR.SYS", f"errno {errno_of(error)}")
        case.logged(run.pid, f"ERROR #  {number} ", "DOOR.SYS")
    return row


def sanitized():
    """The door built with AddressSanitizer, whose runtime writes to a pipe to
    check memory: with every write() failing it ends the door itself."""
    with open(QUILLO, "rb") as binary:
        return b"__asan_init" in binary.read()


def errno_of(name):
    import errno
    return getattr(errno, name)


def full_disk(case):
    """The door's directory, drop file and all, on a tmpfs with no room left."""
    if shutil.which("mount") is None:
        pytest.skip("no mount command here")
    mount_point = case.tmp / "small"
    mount_point.mkdir()
    mounted = subprocess.run(["mount", "-t", "tmpfs", "-o", "size=2m", "tmpfs", str(mount_point)],
                             capture_output=True, text=True)
    if mounted.returncode != 0:
        pytest.skip(f"cannot mount a tmpfs here: {mounted.stderr.strip()}")
    run = None
    try:
        library = name_door_sys(copy_demo(mount_point / "library"))
        original = (library / "DOOR.SYS").read_bytes()
        run = case.remote(library)
        filler = os.open(mount_point / "filler", os.O_WRONLY | os.O_CREAT)
        try:
            while True:
                os.write(filler, b"\0" * 4096)
        except OSError:
            pass
        finally:
            os.close(filler)
        run.caller.hang_up()
        run.wait_exit()
        assert_whole_door_sys(library / "DOOR.SYS", original)
        assert temp_copies(library) == []
        case.logged(run.pid, "drop file not written back", "DOOR.SYS", "errno 28")
        case.logged(run.pid, "ERROR #  61 ", "DOOR.SYS")
        case.logged(run.pid, "cannot append to PORTIC.ERR")
    finally:
        if run:
            run.close()
        subprocess.run(["umount", "-l", str(mount_point)], check=False)


def kills_during_write_back(case):
    """kill -9 at random points between the hang-up and the door's end, a
    hundred times: the drop file is always whole, a copy left behind is the
    owner's alone, and the next start removes it. strace holds each sync
    a while, where it may, so that many kills land inside the write-back."""
    library = case.library()
    rng = random.Random(11)
    slow_sync = "delay_enter=30000"
    # How long the door takes from the hang-up to its end: the kills spread over it.
    run = case.remote(library)
    strace_attached(run.pid, "fdatasync", slow_sync, required=False)
    started = time.monotonic()
    run.caller.hang_up()
    run.wait_exit()
    window = time.monotonic() - started
    run.close()
    left = 0
    for _ in range(100):
        run = case.remote(library)
        assert temp_copies(library) == []  # the start removed what the last kill left
        strace_attached(run.pid, "fdatasync", slow_sync, required=False)
        run.caller.hang_up()
        time.sleep(rng.uniform(0, window))
        try:
            run.terminate(signal.SIGKILL)
        except ProcessLookupError:
            pass  # it had ended already
        run.wait_exit()
        run.close()
        assert_whole_door_sys(library / "DOOR.SYS")
        for name in temp_copies(library):
            left += 1
            assert stat.S_IMODE((library / name).stat().st_mode) == 0o600
    run = case.remote(library)
    assert temp_copies(library) == []
    print(f"{left} of 100 kills left a copy")


def linked_drop_file(case):
    """DOOR.SYS is the BBS's file behind a link: the link stays, its target is replaced."""
    library = case.library()
    bbs = case.tmp / "bbs" / "node1"
    bbs.mkdir(parents=True)
    shutil.move(library / "DOOR.SYS", bbs / "DOOR.SYS")
    (bbs / "DOOR.SYS").chmod(0o640)
    os.symlink("../bbs/node1/DOOR.SYS", library / "DOOR.SYS")
    old_inode = (bbs / "DOOR.SYS").stat().st_ino
    run = case.remote(library)
    run.caller.hang_up()
    assert run.wait_exit() == 0
    assert (library / "DOOR.SYS").is_symlink()
    assert (bbs / "DOOR.SYS").stat().st_ino != old_inode  # written anew
    assert stat.S_IMODE((bbs / "DOOR.SYS").stat().st_mode) == 0o640
    assert_whole_door_sys(bbs / "DOOR.SYS")
    assert temp_copies(library) == [] and temp_copies(bbs) == []


def empty_ansi_article(case):
    """A 0-byte picture shows nothing; the visit goes on and ends as any other."""
    library = case.library()
    (library / "GALLERY.ANS").write_bytes(b"")
    old_inode = (library / "DOOR.SYS").stat().st_ino
    run = case.remote(library)
    to_ansi_article(run)
    run.caller.wait_for(FIRST_PROMPT)
    run.caller.type("\r")
    run.caller.wait_for(ARTICLE_PROMPT)
    run.caller.hang_up()
    assert run.wait_exit() == 0
    assert not (library / "PORTIC.ERR").exists()
    assert (library / "DOOR.SYS").stat().st_ino != old_inode
    assert_whole_door_sys(library / "DOOR.SYS")


def peak_memory_kb(pid):
    with open(f"/proc/{pid}/status") as status:
        return int(re.search(r"VmHWM:\s+(\d+) kB", status.read()).group(1))


def long_line_hang_up(case):
    """One 50 MB line on its way to the caller: a hang-up ends the door at
    once, and the picture is never held whole."""
    library = case.library()
    with open(library / "GALLERY.ANS", "wb") as picture:
        picture.write(b"\x1b[s")
        for _ in range(50):
            picture.write(b"x" * (1 << 20))
    run = case.remote(library)
    before_kb = peak_memory_kb(run.pid)
    to_ansi_article(run)
    sent = len(run.caller.received)
    run.caller.wait_bytes(sent + 200_000, timeout=20)
    grown_kb = peak_memory_kb(run.pid) - before_kb
    run.caller.hang_up()
    run.wait_exit(timeout=10)  # not a timing: the door has ended at all
    assert grown_kb < 20 * 1024, f"{grown_kb} kB more for a 50 MB picture"
    assert_whole_door_sys(library / "DOOR.SYS")


FAKETIME = "/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1"


def long_chat(case):
    """A sysop chat of twelve minutes at the main menu (libfaketime moves the
    door's clock on during it): the menu waits for the caller afterwards."""
    if not os.path.exists(FAKETIME):
        pytest.skip("libfaketime is not installed")
    library = case.library()
    clock = case.tmp / "faketime"
    clock.write_text("+0\n")
    run = case.remote(library, env={
        "LD_PRELOAD": FAKETIME, "FAKETIME_TIMESTAMP_FILE": str(clock), "FAKETIME_NO_CACHE": "1",
        "DONT_FAKE_MONOTONIC": "1", "ASAN_OPTIONS": "verify_asan_link_order=0"})
    run.caller.type("\r")
    run.caller.wait_for("Welcome to the Quillo! article library")
    run.caller.type("\r")
    run.caller.wait_for("Enter your selection -->")
    run.sysop.press("F10")
    run.caller.wait_for("Sysop CHAT active at")
    # Twelve minutes in steps of two, a word from the caller in each: no
    # step is long enough for the keyboard time-out.
    for step in range(1, 7):
        clock.write_text(f"+{120 * step}\n")
        run.caller.type(f"w{step} ")
        run.caller.wait_for(f"w{step}")
    run.sysop.press("ESC")
    run.caller.wait_for("Enter the MENU you wish to enter")  # the menu is back after the chat
    times = re.findall(r"Sysop CHAT (?:active|ended) at (\d\d):(\d\d)",
                       run.caller.received.decode("cp437"))
    minutes = [int(hours) * 60 + int(minute) for hours, minute in times]
    assert (minutes[1] - minutes[0]) % 1440 in (12, 13)  # the chat's twelve minutes
    run.caller.type("3\r")
    run.caller.wait_for(re.compile("The Quillo! ANSI gallery|Thank you for using"))
    assert "The Quillo! ANSI gallery" in run.caller.text()
    run.caller.hang_up()
    assert run.wait_exit() == 0
    assert 44 <= int(read_lines(library / "DOOR.SYS")[18]) <= 45  # the chat cost nothing


def reset_beside_menus_txt(case):
    """Reset asks first, and spares the demo's own article MENUS.TXT."""
    library = case.library()
    article = (library / "MENUS.TXT").read_bytes()
    menu3 = (library / "menu3.cfg").read_bytes()
    run = case.door_run(library, "SETUP", caller=False)
    run.sysop.wait_for("Selection --->")
    run.sysop.type("2\r")
    run.sysop.wait_for("Reset every menu? [y/N]")
    run.sysop.type("n\r")
    run.sysop.wait_for(re.compile(r"^Selection --->$", re.M))
    assert (library / "menu3.cfg").read_bytes() == menu3
    run.sysop.type("2\r")
    run.sysop.wait_for("Reset every menu? [y/N]")
    run.sysop.type("y\r")
    run.sysop.wait_for(re.compile(r"^Selection --->$", re.M))
    run.sysop.type("6\r")
    assert run.wait_exit() == 0
    assert (library / "MENUS.TXT").read_bytes() == article
    assert (library / "menu3.cfg").read_bytes() == b'"EMPTY","EMPTY",0,"E",0\r\n' * 15


def ten_million_lines(case):
    """The verifier stores a count of ten million as 10000000, not 1E+07."""
    library = case.library()
    with open(library / "HUGE.TXT", "wb") as huge:
        for _ in range(100):
            huge.write(b"x\r\n" * 100_000)
    menu1 = (library / "menu1.cfg").read_bytes().split(b"\r\n")
    menu1[0] = b'"Ten million lines","HUGE.TXT",0,"T",7'
    (library / "menu1.cfg").write_bytes(b"\r\n".join(menu1))
    run = case.door_run(library, "VERIFY", caller=False)
    assert run.wait_exit() == 0
    assert read_lines(library / "menu1.cfg")[0] == '"Ten million lines","HUGE.TXT",10000000,"T",7'


def local_download(case):
    """A local run has no caller: no sender waits on the sysop's terminal."""
    library = copy_demo(case.tmp / "library")
    run = case.door_run(library, "LOCAL", caller=False)
    run.sysop.wait_for(FIRST_PROMPT)
    to_gallery(run.sysop)
    run.sysop.type("D\r")
    run.sysop.wait_for("Downloads need a caller on the line")
    run.sysop.wait_for(ARTICLE_PROMPT)
    assert all("sz" not in name for name in processes_of(run.pid))
    run.terminate()
    assert run.wait_exit() == 0
    assert "FILE DOWNLOADED" not in (library / "quillo.log").read_text("cp437")


def processes_of(pid):
    children = subprocess.run(["ps", "-o", "comm=", "--ppid", str(pid)], capture_output=True,
                              text=True).stdout
    return children.split()


def dash_article(case):
    """An article named -rf.TXT is archived under its name by every wrapper."""
    (case.tmp / "-rf.TXT").write_bytes(b"rm -rf is no option\r\n")
    path = f"{SOURCE_DIR / 'libexec'}:{os.environ.get('PATH', '/usr/bin:/bin')}"
    for command, extension, lister in [("PKZIP ", ".ZIP", None), ("LHA a ", ".LZH", ["lha", "l"]),
                                       ("ARJ a ", ".ARJ", ["arj", "l"])]:
        tool = {".ZIP": "zip", ".LZH": "lha", ".ARJ": "arj"}[extension]
        if shutil.which(tool) is None:
            continue
        result = subprocess.run(["/bin/sh", "-c", command + "'-rf' '-rf.TXT'"], cwd=case.tmp,
                                capture_output=True, env={"PATH": path, "HOME": str(case.tmp)})
        archive = case.tmp / f"-rf{extension}"
        assert result.returncode == 0 and archive.is_file(), (command, result.stderr)
        if lister is None:
            assert zipfile.ZipFile(archive).namelist() == ["-rf.TXT"]
        else:
            listing = subprocess.run(lister + ["./" + archive.name], cwd=case.tmp,
                                     capture_output=True).stdout
            assert b"-rf.TXT" in listing, listing


def thirty_two_digit_door_sys(case):
    """A DOOR.SYS of 32-digit numbers runs a visit someone sees: with its
    numbers only, a local one on the console; with COM1: on line 1, the
    caller's. Either ends as a visit does, the drop file written back."""
    number = "9" * 32
    for port in [number, "COM1:"]:
        library = copy_demo(case.tmp / f"library-{len(port)}")
        name_door_sys(library)
        lines = [number] * 52 if port == number else [
            number if line.isdigit() else line for line in DOOR_SYS]
        put_lines(library / "DOOR.SYS", lines)
        if port == number:
            run = case.door_run(library, "quillo!.cfg", caller=False)
            run.sysop.wait_for("Type Y to switch to Color or N to return to BBS")
            run.sysop.type("N\r")
        else:
            run = case.remote(library)
            run.caller.hang_up()
        assert run.wait_exit() == 0
        written = read_lines(library / "DOOR.SYS")
        assert len(written) == 52 and written[9] == lines[9]
        assert not (library / "PORTIC.ERR").exists()


def system_log_lines(case):
    """The error trap's line and a failed write-back, with what failed, in the system log."""
    if not case.log:
        pytest.skip(case.log_missing)
    library = case.library()
    node = case.tmp / "node"
    node.mkdir()
    shutil.move(library / "DOOR.SYS", node / "DOOR.SYS")
    put_lines(library / "quillo!.cfg", [str(node / "DOOR.SYS"), "Night Owl BBS", "Sam", "Sysop"])
    run = case.remote(library)
    shutil.rmtree(node)  # the BBS's node directory is gone before the write-back
    run.caller.hang_up()
    run.wait_exit()
    lines = case.log.lines(run.pid, wanted=2)
    assert any(line.startswith("drop file not written back: ") and "DOOR.SYS" in line
               and line.endswith("(errno 2)") for line in lines), lines
    assert any(re.match(r"Portico: ERROR # {2}53 {2}in Line 0 {2}ON .*: cannot create .*DOOR\.SYS",
                        line) for line in lines), lines


ROWS = [
    pytest.param(injected_write_back("write", "ENOSPC", 61), id="write-ENOSPC"),
    pytest.param(injected_write_back("write", "EIO", 57), id="write-EIO"),
    pytest.param(injected_write_back("fdatasync", "EIO", 57), id="fdatasync-EIO"),
    pytest.param(injected_write_back("rename", "EIO", 57), id="rename-EIO"),
    pytest.param(full_disk, id="full-tmpfs"),
    pytest.param(kills_during_write_back, id="kill-9-loop"),
    pytest.param(linked_drop_file, id="symlinked-drop-file"),
    pytest.param(empty_ansi_article, id="empty-ansi-article"),
    pytest.param(long_line_hang_up, id="50MB-line-hang-up"),
    pytest.param(long_chat, id="long-chat"),
    pytest.param(reset_beside_menus_txt, id="reset-beside-MENUS.TXT"),
    pytest.param(ten_million_lines, id="10-million-lines"),
    pytest.param(local_download, id="local-download"),
    pytest.param(dash_article, id="dash-rf-article"),
    pytest.param(thirty_two_digit_door_sys, id="32-digit-DOOR.SYS"),
    pytest.param(system_log_lines, id="system-log"),
]


@pytest.mark.parametrize("row", ROWS)
def test_fault(row, tmp_path, door_run, system_log):
    try:
        row(Case(tmp_path, door_run, system_log))
    finally:
        while TRACERS:
            tracer = TRACERS.pop()
            tracer.kill()
            tracer.wait()
