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
import socket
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


def node_config(directory, number):
    """The door's configuration for node number; the drop file's name tells its
    kind, so each node has a folder for it."""
    config = f"node{number}.cfg"
    if not (directory / config).exists():
        (directory / config).write_bytes(
            b"".join(line + b"\r\n" for line in [b"node%d/DOOR.SYS" % number, b"Night Owl BBS",
                                                 b"Sam", b"Sysop"]))
        (directory / f"node{number}").mkdir()
        shutil.copy(directory / "DOOR.SYS", directory / f"node{number}" / "DOOR.SYS")
    return config


def fork_on_socket(argv, cwd, server, env):
    """(pid, caller's end) of argv given a TCP connection from here as descriptor 3."""
    caller = socket.create_connection(server.getsockname())
    line, _ = server.accept()
    pid = os.fork()
    if pid == 0:
        try:
            os.chdir(cwd)
            os.dup2(line.fileno(), 3)
            null = os.open("/dev/null", os.O_RDWR)
            for fd in (0, 1, 2):
                os.dup2(null, fd)
            os.closerange(4, 65536)
            os.execve(argv[0], argv, dict(ptyrun.ENVIRONMENT, HOME=str(cwd), **env))
        finally:
            os._exit(127)
    line.close()
    return pid, caller


class Node:
    """A door (or, as the anchor, a cat) on a pty of its own or a TCP socket."""

    def __init__(self, quillo, directory, number, server=None, cat=False):
        argv = ["/bin/cat"] if cat else [quillo, node_config(directory, number)]
        if server is None:
            self.pid, self.fd = ptyrun._fork_on_terminal(argv, directory, {"QUILLO_COM1": "stdio"})
            self.sock = None
        else:
            env = {} if cat else {"QUILLO_COM1": "fd:3", "QUILLO_TELNET": "on"}
            if cat:
                argv = ["/bin/sh", "-c", "exec /bin/cat <&3"]
            self.pid, self.sock = fork_on_socket(argv, directory, server, env)
            self.fd = self.sock.fileno()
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
            if self.sock is not None:
                self.sock.close()
            else:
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

    def switches(self):
        with open(f"/proc/{self.pid}/status") as status:
            for line in status:
                if line.startswith("voluntary_ctxt_switches"):
                    return int(line.split()[1])
        return 0

    def descriptors(self):
        return len(os.listdir(f"/proc/{self.pid}/fd"))

    def end(self):
        if self.fd is not None:
            try:
                os.kill(self.pid, 9)
                os.waitpid(self.pid, 0)
            except OSError:
                pass
            if self.sock is not None:
                self.sock.close()
            else:
                os.close(self.fd)
            self.fd = None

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
            # poll, not select: a thousand doors hold descriptors past FD_SETSIZE.
            poller = select.poll()
            for fd in fds:
                poller.register(fd, select.POLLIN)
            for fd, _ in poller.poll(QUIET_SECONDS / 2 * 1000):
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


def spread(samples):
    ordered = sorted(samples)
    pick = lambda q: ordered[min(len(ordered) - 1, round(q * (len(ordered) - 1)))]
    return statistics.median(ordered), pick(0.1), pick(0.9)


def idle_window(nodes, idle_seconds):
    """(seconds, CPU seconds of each, voluntary switches of each) over an idle window."""
    cpu = [n.cpu_seconds() for n in nodes]
    woken = [n.switches() for n in nodes]
    started = time.perf_counter()
    pump(nodes, lambda: time.perf_counter() - started >= idle_seconds, idle_seconds + 10)
    elapsed = time.perf_counter() - started
    return (elapsed, [n.cpu_seconds() - c for n, c in zip(nodes, cpu)],
            [n.switches() - w for n, w in zip(nodes, woken)])


# Doors started at once in a batch: a thousand at once would wait longer for
# this one reader to answer their terminal probes than a door waits (2 s),
# and take the caller for one without ANSI.
START_BATCH = 64


def start_idle(quillo, directory, count, server=None, cat=False):
    nodes = []
    for number in range(1, count + 1):
        node = Node(quillo, directory, number, server, cat)
        if not cat:
            node.follow(TO_IDLE)
        nodes.append(node)
        if number % START_BATCH == 0:
            pump(nodes, lambda: all(not n.script for n in nodes), 300)
    pump(nodes, lambda: all(not n.script for n in nodes), 300)
    if cat:
        time.sleep(1)  # every cat past its start-up and blocked on its read
    for node in nodes:
        assert node.fd is not None, f"a door ended early: {bytes(node.received[-300:])!r}"
    return nodes


def idle_switches(quillo, directory, count, idle_seconds):
    """Spreads of the wake-ups of count doors idle at a prompt and of count cats."""
    nodes = start_idle(quillo, directory, count) + start_idle(quillo, directory, count, cat=True)
    try:
        _, _, woken = idle_window(nodes, idle_seconds)
    finally:
        for node in nodes:
            node.end()
    return spread(woken[:count]), spread(woken[count:])


def idle_figures(quillo, directory, count, idle_seconds, server, cat):
    nodes = start_idle(quillo, directory, count, server, cat)
    try:
        elapsed, cpu, woken = idle_window(nodes, idle_seconds)
        pss = [n.pss_kib() for n in nodes]
        fds = [n.descriptors() for n in nodes]
    except BaseException:
        for node in nodes:
            node.end()
        raise
    return nodes, (elapsed, sum(cpu), statistics.median(woken), statistics.median(pss), sum(pss),
                   statistics.median(fds))


def report(quillo, directory, count, idle_seconds):
    rows = []
    with socket.socket() as server:
        server.bind(("127.0.0.1", 0))
        server.listen(1024)
        for name, over in (("ptys", None), ("TCP, telnet on", server)):
            nodes, ours = idle_figures(quillo, directory, count, idle_seconds, over, False)
            visit = None
            if over is None:
                started = time.perf_counter()
                for node in nodes:
                    node.follow(VISIT)
                try:
                    pump(nodes, lambda: all(n.fd is None for n in nodes), 600)
                finally:
                    for node in nodes:
                        node.end()
                codes = {n.exit_code for n in nodes}
                assert codes == {0}, f"exit codes {codes}"
                visit = (time.perf_counter() - started, check_log(directory, count))
            else:
                for node in nodes:
                    node.end()
            cats, anchor = idle_figures(quillo, directory, count, idle_seconds, over, True)
            for node in cats:
                node.end()
            rows.append((name, ours, anchor, visit))

    print(f"| {count} idle at a prompt, {idle_seconds:.0f} s | CPU of all | share of a core | "
          "wake-ups per process | Pss per process (all) | descriptors per process |")
    print("|---|---|---|---|---|---|")
    for name, ours, anchor, _ in rows:
        for who, (elapsed, cpu, woken, pss, pss_all, fds) in ((f"doors on {name}", ours),
                                                              (f"cat on {name}", anchor)):
            print(f"| {who} | {cpu * 1000:.1f} ms | {cpu / elapsed * 100:.3f} % | {woken:.0f} | "
                  f"{pss:.0f} KiB ({pss_all / 1024:.1f} MiB) | {fds:.0f} |")
    for name, _, _, visit in rows:
        if visit:
            print(f"| all {count} on {name} reading an article and quitting at once | "
                  f"{visit[0]:.1f} s; every door ended 0; log {visit[1]} lines, {count} visits "
                  "whole, no torn line | | | | |")
    print()
