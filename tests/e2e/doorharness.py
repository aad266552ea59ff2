"""Drive the built door (QUILLO_BIN) the way a BBS host does.

The caller's line is a pseudo-terminal: the door opens its slave side as COM
port n (environment QUILLO_COM<n> = the slave's path), and the harness holds
the master side, rendering what the door sends with pyte (an emulator we did
not write) and answering the door's ANSI cursor-position request
(ESC [6n -> ESC [row;colR) as a real terminal would. The sysop's console is a
second pseudo-terminal of 80 x 25 with TERM=xterm-256color: the door's own
standard streams (pexpect), so its TerminalView draws there; that screen is
rendered by pyte too.

API (all waits raise AssertionError with both screens when they time out):

    door = DoorRun(directory, "quillo!.cfg")      # arguments of the door
    door = DoorRun(directory, "LOCAL", caller=False)  # no caller's line
    door = DoorRun(directory, "quillo!.cfg", caller_encoding="utf-8")  # a UTF-8 terminal
    door = DoorRun(directory, "LOCAL", caller=False, shell='echo old; "$@"; echo done')
                                           # the door run by a shell script ("$@" is
                                           # the door), its console as a real terminal
                                           # keeps both screens (door.sysop.alternate)
    door.caller.wait_for("to Continue")    # text anywhere on the caller's screen
    door.caller.type("3\\r")               # bytes (str in the caller's encoding, CP437)
    door.caller.rows()                     # 25 rendered rows, right-trimmed
    door.sysop.full_screen_rows()          # the rows when the full-screen view ended
    door.sysop.after_full_screen()         # text printed on the normal screen after it
    door.caller.received                   # every byte the door sent, as bytes
    door.caller.wait_bytes(n) -> float     # until more than n bytes came; when (perf_counter)
    door.caller.hang_up()                  # the caller drops the line
    door.caller.stop_reading()             # the caller's terminal takes nothing more
    door.sysop.wait_for("Aborting")        # the sysop's console, same calls
    door.sysop.press("F10")                # a named key (KEYS) or raw text
    door.terminate()                       # SIGTERM, as a host stopping a door
    door.wait_exit(timeout=10) -> int      # exit code; the console is drained
    door.assert_no_process_left()          # nothing of the door's session runs
    door.close()                           # always safe; kills what is left

`door_run` (conftest.py) is a fixture that builds DoorRun objects and closes
them after the test. `crlf`, `put_lines`, `read_lines` and `DOOR_SYS` help with
CR LF text files; `copy_demo` and `name_door_sys` build a library to visit;
`spawn` starts the door on a console alone, for tests that read it their own
way. Every wait wakes on what arrives; no test sleeps for a fixed time.
"""

import codecs
import copy
import os
import re
import select
import shutil
import signal
import threading
import time
from pathlib import Path

import pexpect
import pyte

QUILLO = os.environ.get("QUILLO_BIN", "")
SOURCE_DIR = Path(os.environ.get("QUILLO_SOURCE_DIR", Path(__file__).resolve().parents[2]))

COLUMNS, ROWS = 80, 25

# The sysop's keys as xterm sends them.
KEYS = {
    "ENTER": "\r", "ESC": "\x1b",
    "UP": "\x1b[A", "DOWN": "\x1b[B", "RIGHT": "\x1b[C", "LEFT": "\x1b[D", "HOME": "\x1b[H",
    "F3": "\x1bOR", "F4": "\x1bOS", "F5": "\x1b[15~", "F6": "\x1b[17~", "F7": "\x1b[18~",
    "F8": "\x1b[19~", "F9": "\x1b[20~", "F10": "\x1b[21~",
    "ALT-X": "\x1bx", "ALT-N": "\x1bn",
}

# A DOOR.SYS of a caller on COM1 with 45 minutes left, every line as a BBS writes it.
DOOR_SYS = [
    "COM1:", "38400", "8", "1", "38400", "Y", "N", "N", "N", "JOHN DOE",            # 1-10
    "SPRINGFIELD, IL", "217-555-1212", "217-555-3434", "SECRET", "100", "12",      # 11-16
    "12-20-92", "2700", "45", "GR", "24", "N", "1,2,3", "1", "12/31/99", "42",     # 17-26
    "Z", "3", "17", "0", "9999", "01/01/70", "C:\\BBS", "C:\\BBS\\GEN",            # 27-34
    "DEMO SYSOP", "JD", "00:00", "Y", "Y", "Y", "7", "0", "12/20/92", "09:30",     # 35-44
    "08:15", "99", "0", "120", "340", "A CALLER", "5", "2",                       # 45-52
]


def crlf(lines):
    """Lines as the bytes of a DOS text file (CP437, CR LF)."""
    return b"".join(line.encode("cp437") + b"\r\n" for line in lines)


def put_lines(path, lines):
    """Writes lines as a DOS text file."""
    path.write_bytes(crlf(lines))


def read_lines(path):
    """A DOS text file's lines (CR LF ends, CP437)."""
    text = path.read_bytes().decode("cp437")
    assert text.endswith("\r\n") or text == "", f"{path} does not end with CR LF"
    return text.split("\r\n")[:-1]


def copy_demo(directory):
    """A scratch copy of the demo article library, without a drop file or a log."""
    shutil.copytree(SOURCE_DIR / "demo", directory)
    for name in os.listdir(directory):
        if name.upper() in ("DOOR.SYS", "PORTIC.ERR", "QUILLO.LOG"):
            os.remove(directory / name)
    return directory


def name_door_sys(directory):
    """A configuration naming the DOOR.SYS (DOOR_SYS) written beside it."""
    put_lines(directory / "quillo!.cfg", ["door.sys", "Night Owl BBS", "Sam", "Sysop"])
    put_lines(directory / "DOOR.SYS", DOOR_SYS)
    return directory


def spawn(directory, arguments, env=None, shell=None):
    """The door started in directory on an 80 x 25 xterm console (a pexpect
    child); with shell, that script is started, the door's command line its
    arguments."""
    environment = {
        "TERM": "xterm-256color",
        "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
        "HOME": str(directory),
        "LANG": "C.UTF-8",
    }
    environment.update(env or {})
    if shell is not None:
        return pexpect.spawn("/bin/sh", ["-c", shell, "sh", QUILLO, *arguments],
                             cwd=str(directory), dimensions=(ROWS, COLUMNS), env=environment)
    return pexpect.spawn(QUILLO, list(arguments), cwd=str(directory),
                         dimensions=(ROWS, COLUMNS), env=environment)


# xterm's private modes that switch to and from the alternate screen.
_ALTERNATE_SCREEN_MODES = {47, 1047, 1049}
_LEAVE_ALTERNATE_SCREEN = b"\x1b[?1049l"
_ESCAPE_SEQUENCE = re.compile(r"\x1b(\[[0-?]*[ -/]*[@-~]|[()][0-9A-Za-z]|[=>78])")


class _Screen(pyte.Screen):
    """pyte's screen plus what it lacks: the xterm scrolls and repeat that
    ncurses sends (SU, SD, REP), an answer channel for reports, and the rows a
    full-screen program left when it gave the alternate screen up (pyte draws
    both screens on one, so what is printed after that scrolls them)."""

    answer = None
    last_drawn = " "
    left_full_screen = None

    def set_mode(self, *modes, **kwargs):
        if kwargs.get("private") and _ALTERNATE_SCREEN_MODES & set(modes):
            self.left_full_screen = None
        super().set_mode(*modes, **kwargs)

    def reset_mode(self, *modes, **kwargs):
        if kwargs.get("private") and _ALTERNATE_SCREEN_MODES & set(modes):
            self.left_full_screen = {
                "rows": [row.rstrip() for row in self.display],
                "cells": {y: dict(self.buffer[y]) for y in range(self.lines)},
            }
        super().reset_mode(*modes, **kwargs)

    def draw(self, data):
        if data:
            self.last_drawn = data[-1]
        super().draw(data)

    def scroll_up(self, count=1, *rest):
        top, bottom = self.margins or pyte.screens.Margins(0, self.lines - 1)
        x, y = self.cursor.x, self.cursor.y
        self.cursor.y = bottom
        for _ in range(max(count, 1)):
            self.index()
        self.cursor.x, self.cursor.y = x, y

    def scroll_down(self, count=1, *rest):
        top, bottom = self.margins or pyte.screens.Margins(0, self.lines - 1)
        x, y = self.cursor.x, self.cursor.y
        self.cursor.y = top
        for _ in range(max(count, 1)):
            self.reverse_index()
        self.cursor.x, self.cursor.y = x, y

    def repeat_last(self, count=1, *rest):
        self.draw(self.last_drawn * max(count, 1))

    def write_process_input(self, data):
        if self.answer:
            self.answer(data)


class _TwoScreens(_Screen):
    """A terminal that keeps its normal screen apart while a full-screen
    program has the alternate one, as xterm does: leaving it brings back the
    normal screen's rows and its cursor as they were."""

    alternate = False
    _normal = None

    def set_mode(self, *modes, **kwargs):
        if kwargs.get("private") and _ALTERNATE_SCREEN_MODES & set(modes) and not self.alternate:
            self._normal = (copy.deepcopy(self.buffer), copy.copy(self.cursor))
            self.alternate = True
            super().set_mode(*modes, **kwargs)
            self.erase_in_display(2)
            return
        super().set_mode(*modes, **kwargs)

    def reset_mode(self, *modes, **kwargs):
        leaving = kwargs.get("private") and _ALTERNATE_SCREEN_MODES & set(modes) and self.alternate
        super().reset_mode(*modes, **kwargs)
        if leaving:
            self.buffer, self.cursor = self._normal
            self.alternate = False
            self.dirty.update(range(self.lines))


class _Stream(pyte.Stream):
    csi = dict(pyte.Stream.csi, S="scroll_up", T="scroll_down", b="repeat_last")


class _Terminal:
    """A rendered screen fed from a background reader; waits poll it."""

    def __init__(self, name, decode, screen_class=_Screen):
        self.name = name
        self.screen = screen_class(COLUMNS, ROWS)
        self.stream = _Stream(self.screen)
        self.received = b""
        self.last_arrival = 0.0  # time.perf_counter() of the latest bytes
        self.arrived = threading.Condition()
        self.closed = threading.Event()
        self._decode = decode
        self._lock = threading.Lock()
        self.peer = None  # the other terminal, for failure reports
        self.stalled = threading.Event()

    def stop_reading(self):
        """The terminal takes nothing more, as a stalled caller's: what the door
        sends stays in the line until the line is full."""
        self.stalled.set()

    def _stalls(self):
        """True, after a short sleep, while the terminal takes nothing."""
        if not self.stalled.is_set():
            return False
        time.sleep(0.05)
        return True

    def _feed(self, data):
        arrival = time.perf_counter()
        with self._lock:
            self.received += data
            self.stream.feed(self._decode(data))
        with self.arrived:
            self.last_arrival = arrival
            self.arrived.notify_all()

    def _end(self):
        """Nothing more can arrive: waits stop at once."""
        with self.arrived:
            self.closed.set()
            self.arrived.notify_all()

    def _read_from(self, source, read_chunk, pauses):
        """The reader thread: what read_chunk takes from source is fed until it
        returns None (the end) or fails; b"" is nothing yet."""
        while not self._stop.is_set():
            if pauses() or self._stalls():
                continue
            ready, _, _ = select.select([source], [], [], 0.05)
            if not ready:
                continue
            try:
                data = read_chunk()
            except (EOFError, OSError):
                break
            if data is None:
                break
            if data:
                self._feed(data)
        self._end()

    def wait_bytes(self, count, timeout=5):
        """Until more than count bytes have been received in all; their arrival time."""
        with self.arrived:
            if not self.arrived.wait_for(lambda: len(self.received) > count, timeout):
                raise AssertionError(f"{self.name}: nothing more arrived within {timeout} s")
            return self.last_arrival

    def rows(self):
        with self._lock:
            return [row.rstrip() for row in self.screen.display]

    def full_screen_rows(self):
        """The rows as the full-screen view left them, or as they are while it runs."""
        with self._lock:
            left = self.screen.left_full_screen
            return left["rows"] if left else [row.rstrip() for row in self.screen.display]

    def full_screen_cell(self, row, column):
        """cell(row, column) as the full-screen view left it."""
        with self._lock:
            left = self.screen.left_full_screen
            line = left["cells"][row - 1] if left else self.screen.buffer[row - 1]
            return line.get(column - 1, self.screen.default_char)

    def after_full_screen(self):
        """The text printed after the full-screen view gave the terminal back,
        escape sequences left out."""
        with self._lock:
            head, leave, tail = self.received.rpartition(_LEAVE_ALTERNATE_SCREEN)
        text = tail.decode("utf-8", errors="replace") if leave else ""
        return _ESCAPE_SEQUENCE.sub("", text)

    def text(self):
        return "\n".join(self.rows())

    def cell(self, row, column):
        """The pyte cell at 1-based row and column (char, fg, bg, bold, blink)."""
        with self._lock:
            return self.screen.buffer[row - 1][column - 1]

    def wait_for(self, text, timeout=20):
        """Until text (a string, or a compiled regular expression) is on the screen."""
        def shown():
            screen = self.text()
            return text.search(screen) if isinstance(text, re.Pattern) else text in screen

        with self.arrived:
            self.arrived.wait_for(lambda: shown() or self.closed.is_set(), timeout)
        if not shown():
            report = f"{self.name} never showed {text!r}:\n{self.text()}"
            if self.peer:
                report += f"\n--- {self.peer.name}:\n{self.peer.text()}"
            raise AssertionError(report)


class CallerLine(_Terminal):
    """The master side of the caller's pseudo-terminal; its terminal shows
    encoding ("cp437", or "utf-8" for a caller's UTF-8 terminal)."""

    def __init__(self, encoding="cp437"):
        super().__init__("caller", codecs.getincrementaldecoder(encoding)("replace").decode)
        self.encoding = encoding
        self.master, self.slave = os.openpty()
        self.device = os.ttyname(self.slave)
        self.screen.answer = self._answer
        self._stop = threading.Event()
        self._thread = threading.Thread(target=self._read, daemon=True)
        self._thread.start()

    def _answer(self, data):
        if not self._stop.is_set():
            os.write(self.master, data.encode("ascii"))

    def _holding(self):
        """True while someone else reads the master (a file transfer)."""
        return False

    def _read(self):
        self._read_from(self.master, lambda: os.read(self.master, 65536) or None, self._holding)

    def type(self, data):
        os.write(self.master, data.encode(self.encoding) if isinstance(data, str) else data)

    def hang_up(self):
        """The caller drops the line: the master side closes."""
        if self._stop.is_set():
            return
        self._stop.set()
        self._thread.join()
        os.close(self.master)
        os.close(self.slave)

    close = hang_up


class PexpectTerminal(_Terminal):
    """A terminal read from a pexpect child's pseudo-terminal by a background thread."""

    def __init__(self, name, child, decode, answer=None, screen_class=_Screen):
        super().__init__(name, decode, screen_class)
        self.child = child
        self.screen.answer = answer  # replies to the door's reports, e.g. the cursor position
        self._thread = threading.Thread(target=self._read, daemon=True)
        self._thread.start()

    def _read(self):
        while True:
            try:
                data = self.child.read_nonblocking(65536, timeout=0.05)
            except pexpect.TIMEOUT:
                continue
            except (pexpect.EOF, OSError, ValueError):
                break
            self._feed(data)
        self._end()


class SysopConsole(PexpectTerminal):
    """The door's own terminal, through pexpect."""

    def __init__(self, child, screen_class=_Screen):
        decoder = codecs.getincrementaldecoder("utf-8")(errors="replace")
        super().__init__("sysop", child, decoder.decode, screen_class=screen_class)

    @property
    def alternate(self):
        """True while the terminal shows its alternate screen (a shell= run)."""
        return self.screen.alternate

    def press(self, *keys):
        """Named keys (KEYS) or literal text, in order."""
        for key in keys:
            self.child.send(KEYS.get(key, key))

    type = press


def _session_members(session_id):
    members = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as stat:
                fields = stat.read().rsplit(")", 1)[1].split()
        except OSError:
            continue
        # fields[0] is the state; the session id is the 6th field after the name
        if int(fields[3]) == session_id and fields[0] != "Z":
            members.append(int(entry))
    return members


class DoorRun:
    """One run of the door: started in directory with the given arguments."""

    def __init__(self, directory, *arguments, caller=True, com=1, env=None,
                 caller_encoding="cp437", shell=None):
        assert QUILLO, "QUILLO_BIN is not set"
        self.directory = directory
        self.caller = CallerLine(caller_encoding) if caller else None
        line = {f"QUILLO_COM{com}": self.caller.device} if self.caller else {}
        self.child = spawn(directory, arguments, {**line, **(env or {})}, shell)
        self.pid = self.child.pid
        self.shell = shell
        self.sysop = SysopConsole(self.child, _TwoScreens if shell is not None else _Screen)
        if self.caller:
            self.caller.peer, self.sysop.peer = self.sysop, self.caller
        self.exit_code = None

    def door_pid(self):
        """The door's own process (under a shell=, the script's child)."""
        if self.shell is None:
            return self.pid
        for pid in _session_members(self.pid):
            try:
                if os.path.realpath(f"/proc/{pid}/exe") == os.path.realpath(QUILLO):
                    return pid
            except OSError:
                pass
        raise AssertionError("the door is not running")

    def terminate(self, sig=signal.SIGTERM):
        os.kill(self.door_pid(), sig)

    def wait_exit(self, timeout=10):
        """The door's exit code, once it has ended and its console is drained."""
        if not self.sysop.closed.wait(timeout):
            shown = self.sysop.text()
            if self.caller:
                shown += "\n--- caller:\n" + self.caller.text()
            raise AssertionError(f"the door did not end within {timeout} s:\n{shown}")
        self.child.wait()
        self.child.close()
        self.exit_code = self.child.exitstatus
        if self.exit_code is None and self.child.signalstatus is not None:
            self.exit_code = -self.child.signalstatus
        return self.exit_code

    def assert_no_process_left(self, timeout=5):
        deadline = time.monotonic() + timeout
        while _session_members(self.pid):
            if time.monotonic() > deadline:
                raise AssertionError(f"left running: {_session_members(self.pid)}")
            time.sleep(0.05)

    def close(self):
        if self.child.isalive():
            self.child.terminate(force=True)
        for pid in _session_members(self.pid):
            try:
                os.kill(pid, signal.SIGKILL)
            except OSError:
                pass
        if self.caller:
            self.caller.close()
