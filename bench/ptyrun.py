"""Programs on fresh pseudo-terminals, timed from the fork to the bytes they
write, without a screen emulator in the way.

run()        a program on an 80 x 25 terminal of its own (the sysop's), with
             keys typed ahead; timed from the fork to its exit with every
             byte it wrote read
DoorLine     the door with a caller's line (a second pseudo-terminal, as
             QUILLO_COM1) beside its console; answers the door's two
             cursor-position requests as a CP437 ANSI terminal does
"""

import fcntl
import os
import pty
import select
import struct
import termios
import time
import tty

COLUMNS, ROWS = 80, 25
ENVIRONMENT = {"TERM": "xterm-256color", "LANG": "C.UTF-8", "PATH": "/usr/bin:/bin"}


def _fork_on_terminal(argv, cwd, env):
    """(pid, master) of argv started on a new pseudo-terminal of its own."""
    environment = dict(ENVIRONMENT, HOME=str(cwd), **(env or {}))
    pid, master = pty.fork()
    if pid == 0:
        try:
            os.chdir(cwd)
            fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", ROWS, COLUMNS, 0, 0))
            os.closerange(3, 65536)  # the other doors' terminals stay with the bench
            os.execve(argv[0], argv, environment)
        finally:
            os._exit(127)
    return pid, master


def _drain(fd):
    """Everything until the other side closes."""
    output = bytearray()
    while True:
        try:
            chunk = os.read(fd, 65536)
        except OSError:  # EIO: the slave side closed
            break
        if not chunk:
            break
        output += chunk
    return bytes(output)


def run(argv, cwd, keys=b"", env=None):
    """(seconds, output bytes, exit code) of argv run in cwd on a terminal."""
    start = time.perf_counter()
    pid, master = _fork_on_terminal(argv, cwd, env)
    if keys:
        os.write(master, keys)
    output = _drain(master)
    _, status = os.waitpid(pid, 0)
    elapsed = time.perf_counter() - start
    os.close(master)
    return elapsed, output, os.waitstatus_to_exitcode(status)


def _raw_pair():
    master, slave = os.openpty()
    tty.setraw(slave)
    fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", ROWS, COLUMNS, 0, 0))
    return master, slave


# The door asks where the cursor is twice: after " " (any ANSI terminal says
# column 2) and after CR and a UTF-8 zero-width character (a CP437 terminal
# has drawn three glyphs: column 4).
CURSOR_ANSWERS = [b"\x1b[1;2R", b"\x1b[1;4R"]
CURSOR_REQUEST = b"\x1b[6n"


class CursorAnswers:
    """Answers the door's cursor-position requests in what it sent so far.
    Looks only at bytes not looked at before: a door that asks once must not
    make every later read search the whole visit again."""

    def __init__(self):
        self.answered = 0
        self.looked_to = 0

    def answer(self, received, fd):
        while self.answered < len(CURSOR_ANSWERS):
            at = received.find(CURSOR_REQUEST, self.looked_to)
            if at < 0:
                # A request split across reads is found next time.
                self.looked_to = max(self.looked_to, len(received) - len(CURSOR_REQUEST) + 1)
                return
            self.looked_to = at + len(CURSOR_REQUEST)
            os.write(fd, CURSOR_ANSWERS[self.answered])
            self.answered += 1


class DoorLine:
    """A process whose caller's line is a pseudo-terminal held here, and whose
    own terminal (the sysop's console) is drained as it writes."""

    def __init__(self, argv, cwd, env=None, line_env="QUILLO_COM1"):
        self.master, self.slave = _raw_pair()
        self.device = os.ttyname(self.slave)
        self.started = time.perf_counter()
        self.pid, self.console = _fork_on_terminal(argv, cwd, {**(env or {}), line_env: self.device})
        self.received = bytearray()
        self.console_bytes = 0
        self._cursor_answers = CursorAnswers()

    def pump(self, timeout):
        """Takes what arrived within timeout on either side; False once both closed."""
        fds = [fd for fd in (self.master, self.console) if fd is not None]
        if not fds:
            return False
        ready, _, _ = select.select(fds, [], [], timeout)
        for fd in ready:
            try:
                data = os.read(fd, 65536)
            except OSError:
                data = b""
            if fd == self.console:
                if not data:
                    os.close(self.console)
                    self.console = None
                self.console_bytes += len(data)
                continue
            if not data:
                continue
            self.received += data
            self._cursor_answers.answer(self.received, self.master)
        return True

    def wait_bytes(self, count, timeout=30):
        """Until count bytes came from the door on the line; when the last came."""
        deadline = time.perf_counter() + timeout
        while len(self.received) < count:
            if time.perf_counter() > deadline:
                raise TimeoutError(f"{len(self.received)} of {count} bytes came")
            self.pump(0.5)
        return time.perf_counter()

    def wait_quiet(self, quiet=0.3, timeout=30):
        """Until nothing came on the line for quiet seconds; the bytes received by then."""
        deadline = time.perf_counter() + timeout
        size, since = len(self.received), time.perf_counter()
        while time.perf_counter() < deadline:
            self.pump(0.05)
            now = time.perf_counter()
            if len(self.received) != size:
                size, since = len(self.received), now
            elif now - since >= quiet:
                return size
        raise TimeoutError("the door never fell quiet")

    def settle(self, quiet=0.003, timeout=10):
        """Until neither the line nor the console had bytes for quiet seconds:
        the door is idle, as it is when a person presses the next key."""
        deadline = time.perf_counter() + timeout
        sizes = (len(self.received), self.console_bytes)
        since = time.perf_counter()
        while time.perf_counter() < deadline:
            self.pump(quiet / 3)
            now = time.perf_counter()
            if (len(self.received), self.console_bytes) != sizes:
                sizes, since = (len(self.received), self.console_bytes), now
            elif now - since >= quiet:
                return
        raise TimeoutError("the door never fell quiet")

    def wait_text(self, text, timeout=30):
        deadline = time.perf_counter() + timeout
        while text not in self.received:
            if time.perf_counter() > deadline:
                raise TimeoutError(f"never received {text!r}")
            self.pump(0.5)

    def type(self, data):
        os.write(self.master, data)

    def close(self):
        try:
            os.kill(self.pid, 9)
        except OSError:
            pass
        try:
            os.waitpid(self.pid, 0)
        except ChildProcessError:
            pass
        for fd in (self.master, self.slave, self.console):
            if fd is not None:
                try:
                    os.close(fd)
                except OSError:
                    pass
