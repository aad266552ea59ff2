"""The door's rows of the bench table, each run under bench/ptyclock.c (compiled
by the bench): the door and its anchor are started the same way, on the same
pair of pseudo-terminals, read by the same small C loop.

  search       Enter after the keyword to the last byte of the found page, in a
               50 MB article with the keyword on its last line, against
               `grep -ci` of the keyword over the file (fork to exit)
  title        fork to the title's last byte, against ptyclock writing the
               same bytes to the same line (fork, exec, one write)
  page paint   key N to the page's last byte, against ptyclock serving the
               same bytes on each key
  mirror       the door's CPU per page with the sysop's console against
               without one (the caller's line its standard streams), over the
               pages of five doors each, run in turn
  visit        one whole visit's CPU (title, menu, 10 pages, a search, quit),
               without and with the console, against `cat` of the same bytes
               to the same line
  idle         voluntary context switches of doors idle at a prompt for 30 s
               (no console), against `cat` blocked on a line of its own
"""

import os
import statistics
import subprocess
import time
from pathlib import Path

HERE = Path(__file__).resolve().parent


def build_ptyclock(directory):
    binary = Path(directory) / "ptyclock"
    subprocess.run(["cc", "-O2", "-Wall", "-Wextra", "-o", str(binary), str(HERE / "ptyclock.c"),
                    "-lutil"], check=True)
    return str(binary)


class Run:
    """One ptyclock run: the steps' times (s) and bytes, the program's CPU (s) and
    voluntary switches, the caller's bytes."""

    def __init__(self, ptyclock, directory, steps, program, flags=()):
        directory = Path(directory)
        (directory / "steps.txt").write_text(
            "".join(f"{keys.hex() or '-'} {quiet_ms}\n" for keys, quiet_ms in steps))
        out = subprocess.run([ptyclock, "run", *flags, "out.bin", "steps.txt", "--", *program],
                             cwd=directory, capture_output=True, check=True, text=True).stdout
        self.steps, self.step_bytes, self.step_cpu = [], [], []
        for line in out.splitlines():
            words = line.split()
            if words[0] == "step":
                self.steps.append(int(words[1]) / 1e6)
                self.step_bytes.append(int(words[2]))
                self.step_cpu.append(int(words[3]) / 1e9)
            elif words[0] == "elapsed":
                self.elapsed = int(words[1]) / 1e6
                self.cpu = int(words[3]) / 1e6
                self.switches = int(words[5])
                self.exit = int(words[7])
        self.received = (directory / "out.bin").read_bytes()


def spread(samples):
    """(median, p10, p90)."""
    ordered = sorted(samples)
    pick = lambda q: ordered[min(len(ordered) - 1, round(q * (len(ordered) - 1)))]
    return statistics.median(ordered), pick(0.1), pick(0.9)


# The keys of a visit, each with the quiet (ms) that ends its step.
TO_MAIN_MENU = [(b"", 300), (b"\r", 100), (b"\r", 100)]
TO_READER = TO_MAIN_MENU + [(b"3\r", 100), (b"4\r", 150)]
QUIT = [(b"M", 100), (b"Q\r", 100), (b"Q\r", 100), (b"\r", 100)]


def door(quillo):
    return [quillo, "quillo!.cfg"]


def bench_search(ptyclock, quillo, directory, keyword, pairs):
    steps = TO_READER + [(b"S", 100), (keyword.encode() + b"\r", 400)]
    found = []

    def ours():
        run = Run(ptyclock, directory, steps, door(quillo), ["--kill"])
        found.append(run.received[-run.step_bytes[-1]:])
        return run.steps[-1]

    def grep():
        run = Run(ptyclock, directory, [(b"", 0)], ["/usr/bin/grep", "-ci", keyword, "LONG.TXT"])
        return run.elapsed

    result = pairs_of(ours, grep, pairs)
    assert keyword.upper().encode() in found[0], "the search did not show the found line"
    assert all(page == found[0] for page in found), "the found page differs between runs"
    return result


def bench_title(ptyclock, quillo, directory, pairs):
    title = Run(ptyclock, directory, [(b"", 400)], door(quillo), ["--kill"]).received
    assert b"to Continue" in title, "no title screen"
    (Path(directory) / "title.bin").write_bytes(title)

    def ours():
        run = Run(ptyclock, directory, [(b"", 300)], door(quillo), ["--kill"])
        assert run.received == title, "the title's bytes differ between runs"
        return run.steps[0]

    def anchor():
        run = Run(ptyclock, directory, [(b"", 100)], [ptyclock, "write", "title.bin"])
        assert run.received == title
        return run.steps[0]

    return pairs_of(ours, anchor, pairs), len(title)


def bench_paint(ptyclock, quillo, directory, pairs):
    """Key N to the page's last byte, pairs pages; and the page's bytes."""
    pages = [(b"N", 60), (b"P", 60)] * pairs
    run = Run(ptyclock, directory, TO_READER + pages, door(quillo), ["--kill"])
    ours = run.steps[len(TO_READER)::2]
    size = run.step_bytes[len(TO_READER)]
    page = run.received[sum(run.step_bytes[:len(TO_READER)]):][:size]
    (Path(directory) / "page.bin").write_bytes(page)
    anchor = Run(ptyclock, directory, [(b"", 100)] + [(b"N", 60)] * pairs,
                 [ptyclock, "serve", "page.bin"], ["--kill"]).steps[1:]
    return (spread(ours), spread(anchor)), size


def page_cpu(ptyclock, quillo, directory, pages, flags):
    """The door's CPU (s) for each page, from its schedstat around the step."""
    steps = TO_READER + [(b"N", 60), (b"P", 60)] * (pages // 2)
    run = Run(ptyclock, directory, steps, door(quillo), ["--kill", *flags])
    return [b - a for a, b in zip(run.step_cpu[len(TO_READER) - 1:], run.step_cpu[len(TO_READER):])]


def mirror_page_cpu(ptyclock, quillo, directory, pairs, doors=5):
    """Per-page CPU without and with the console, from doors run in turn: one
    door's pages share its luck (the CPU it lands on), so each side takes the
    pages of several."""
    off, on = [], []
    for _ in range(doors):
        off += page_cpu(ptyclock, quillo, directory, 2 * pairs // doors + 2, ["--stdio"])
        on += page_cpu(ptyclock, quillo, directory, 2 * pairs // doors + 2, [])
    return spread(on), spread(off)


def visit_steps(keyword):
    return (TO_READER + [(b"N", 60)] * 9 + [(b"S", 60), (keyword.encode() + b"\r", 150)]
            + [(b"M", 100), (b"Q\r", 100), (b"Q\r", 100), (b"\r", 100)])


def bench_visit(ptyclock, quillo, directory, keyword, pairs):
    """CPU of whole visits without and with the console, and of cat."""
    steps = visit_steps(keyword)
    first = Run(ptyclock, directory, steps, door(quillo), ["--stdio"])
    assert first.exit == 0, f"the visit ended with {first.exit}"
    (Path(directory) / "visit.bin").write_bytes(first.received)
    off, on, cat = [], [], []
    for _ in range(pairs):
        run = Run(ptyclock, directory, steps, door(quillo), ["--stdio"])
        assert run.received == first.received, "the visit's bytes differ between runs"
        off.append(run.cpu)
        on.append(Run(ptyclock, directory, steps, door(quillo)).cpu)
        cat.append(Run(ptyclock, directory, [(b"", 0)], ["/bin/cat", "visit.bin"], ["--stdio"]).cpu)
    return spread(off), spread(on), spread(cat), len(first.received)


def pairs_of(ours, anchor, pairs):
    """(spread of ours, spread of anchor), run in turn after a warm-up of each."""
    ours()
    anchor()
    a, b = [], []
    for _ in range(pairs):
        a.append(ours())
        b.append(anchor())
    return spread(a), spread(b)


def switches(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("voluntary_ctxt_switches"):
                return int(line.split()[1])
    return 0
