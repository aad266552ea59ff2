"""Many doors at once in one library, as on a busy multi-node BBS: each on a
pseudo-terminal of its own that is its standard streams (QUILLO_COM1=stdio),
as Linux BBS hosts run a native door, with its own configuration and drop
file and the one shared activity log.

  idle   every door at the main menu's prompt: the CPU all of them use over
         the idle period (/proc/<pid>/schedstat), and each one's
         proportional set size (Pss, /proc/<pid>/smaps_rollup)
  visit  then all at once: menu 3, its long article, back, quit, log off;
         every door must end with 0 and the log must hold each visit's four
         lines whole (a torn line would match none of them)
"""

import os
import re
import select
import shutil
import statistics
import time

import ptyrun

# (text to wait for since the last keys, keys to send once it came and the
# door has been quiet a moment); the door must be waiting for its key.
TO_IDLE = [(b"to Continue", b"\r"), (b"to Continue", b"\r"), (b"Enter your selection", b"")]
VISIT = [(b"", b"3\r"), (b"DOWNLOAD", b"4\r"), (b" 20 ", b"M"), (b"DOWNLOAD", b"Q\r"),
         (b"Enter your selection", b"Q\r"), (b"Thank you", b"\r")]
QUIET_SECONDS = 0.1

LOG_LINES = [re.compile(p) for p in (r"={65}", r"DOOR OPENED by .+ on \d\d-\d\d-\d{4} at \d\d:\d\d:\d\d",
                                     r"ARTICLE READ: LONG\.TXT", r"DOOR CLOSED at \d\d:\d\d:\d\d")]


class Node:
    def __init__(self, quillo, directory, number):
        # The drop file's name tells its kind: each node has a folder for it.
        config = f"node{number}.cfg"
        (directory / config).write_bytes(
            b"".join(line + b"\r\n" for line in [b"node%d/DOOR.SYS" % number, b"Night Owl BBS",
                                                 b"Sam", b"Sysop"]))
        (directory / f"node{number}").mkdir()
        shutil.copy(directory / "DOOR.SYS", directory / f"node{number}" / "DOOR.SYS")
        self.pid, self.fd = ptyrun._fork_on_terminal([quillo, config], directory,
                                                    {"QUILLO_COM1": "stdio"})
        self.received = bytearray()
        self.cursor_answers = ptyrun.CursorAnswers()
        self.script, self.mark, self.seen_at = [], 0, None
        self.last_arrival = time.perf_counter()
        self.exit_code = None

    def follow(self, script):
        self.script, self.mark, self.seen_at = list(script), len(self.received), None

    def take(self):
        try:
            data = os.read(self.fd, 65536)
        except OSError:
            data = b""
        if not data:
            os.close(self.fd)
            self.fd = None
            _, status = os.waitpid(self.pid, 0)
            self.exit_code = os.waitstatus_to_exitcode(status)
            return
        self.received += data
        self.last_arrival = time.perf_counter()
        self.cursor_answers.answer(self.received, self.fd)

    def advance(self, now):
        """Sends the next keys when their text came and the door fell quiet."""
        if not self.script or self.fd is None:
            return
        text, keys = self.script[0]
        if self.seen_at is None and text in self.received[self.mark:]:
            self.seen_at = now
        if self.seen_at is not None and now - self.last_arrival >= QUIET_SECONDS:
            self.script.pop(0)
            self.mark, self.seen_at = len(self.received), None
            if keys:
                os.write(self.fd, keys)

    def cpu_seconds(self):
        """Time on a CPU so far, to the nanosecond (utime and stime count whole ticks)."""
        with open(f"/proc/{self.pid}/schedstat") as schedstat:
            return int(schedstat.read().split()[0]) / 1e9

    def pss_kib(self):
        with open(f"/proc/{self.pid}/smaps_rollup") as rollup:
            for line in rollup:
                if line.startswith("Pss:"):
                    return int(line.split()[1])
        return 0


def pump(nodes, until, timeout):
    """Drains every door and moves their scripts on until until() or timeout."""
    deadline = time.perf_counter() + timeout
    while not until():
        now = time.perf_counter()
        if now > deadline:
            stuck = [n for n in nodes if n.script or n.fd is not None]
            raise TimeoutError(f"{len(stuck)} doors stuck; one shows "
                               f"{bytes(stuck[0].received[-200:]) if stuck else b''!r}")
        fds = {n.fd: n for n in nodes if n.fd is not None}
        if fds:
            ready, _, _ = select.select(list(fds), [], [], QUIET_SECONDS / 2)
            for fd in ready:
                fds[fd].take()
        else:
            time.sleep(0.01)
        now = time.perf_counter()
        for node in nodes:
            node.advance(now)


def check_log(directory, visits):
    log = (directory / "quillo.log").read_bytes().decode("cp437")
    assert log.endswith("\r\n"), "the log ends inside a line"
    lines = log.split("\r\n")[:-1]
    counts = [0] * len(LOG_LINES)
    for line in lines:
        kinds = [i for i, pattern in enumerate(LOG_LINES) if pattern.fullmatch(line)]
        assert kinds, f"a torn or foreign log line: {line!r}"
        counts[kinds[0]] += 1
    assert counts == [visits] * len(LOG_LINES), f"the log holds {counts} of each kind, not {visits}"
    return len(lines)


def report(quillo, directory, count, idle_seconds):
    nodes = []
    try:
        for number in range(1, count + 1):
            node = Node(quillo, directory, number)
            node.follow(TO_IDLE)
            nodes.append(node)
        pump(nodes, lambda: all(not n.script for n in nodes), 120)
        for node in nodes:
            assert node.fd is not None, f"a door ended early: {bytes(node.received[-300:])!r}"
        before = sum(n.cpu_seconds() for n in nodes)
        started = time.perf_counter()
        pump(nodes, lambda: time.perf_counter() - started >= idle_seconds, idle_seconds + 10)
        elapsed = time.perf_counter() - started
        used = sum(n.cpu_seconds() for n in nodes) - before
        pss = [n.pss_kib() for n in nodes]

        started = time.perf_counter()
        for node in nodes:
            node.follow(VISIT)
        pump(nodes, lambda: all(n.fd is None for n in nodes), 300)
        visit_seconds = time.perf_counter() - started
        codes = {n.exit_code for n in nodes}
        assert codes == {0}, f"exit codes {codes}"
        lines = check_log(directory, count)
    finally:
        for node in nodes:
            if node.fd is not None:
                try:
                    os.kill(node.pid, 9)
                    os.waitpid(node.pid, 0)
                except OSError:
                    pass
                os.close(node.fd)

    print(f"| many nodes: {count} doors idle at a prompt on ptys | figure |")
    print("|---|---|")
    print(f"| CPU of all doors over {elapsed:.0f} s | {used * 1000:.0f} ms ({used / elapsed * 100:.3f} % of one "
          f"core; {used / elapsed / count * 100:.5f} % per door) |")
    print(f"| proportional memory (Pss) per door | median {statistics.median(pss)} KiB, "
          f"max {max(pss)} KiB, all {sum(pss) / 1024:.1f} MiB |")
    print(f"| all reading an article and quitting at once | {visit_seconds:.1f} s; every door ended 0; "
          f"log {lines} lines, {count} visits whole, no torn line |")
    print()
