#!/usr/bin/python3
"""Every benchmark of the door, measured side by side with the tool a sysop
would use instead, in one run; prints the tables.

  statistics   item 4 of `quillo SETUP` (225 article slots in use) against one
               `grep -ci opened` pass over the same log
  VERIFY       `quillo VERIFY` of one article against `wc -l` of it
  title        the door started with a caller's line and a console, to the
               last byte of its title screen, against a shell's printf of the
               same bytes to a pseudo-terminal
  page paint   key N in the reader to the last byte of the next page, against
               a resident process writing the same bytes when a key comes (on
               the same pair of pseudo-terminals, read by the same code)
  many nodes   256 doors idle at a prompt on pseudo-terminals (CPU over 30 s,
               proportional memory per door), then all reading an article and
               quitting at once (the shared log complete, no torn line)
  others       bench/run_frame_bench.py and bench/bench_caller_lines.py, as
               they print themselves

Everything runs on pseudo-terminals, the anchors too, and every figure is the
median of pairs run in turn (ours, then the anchor). Files are in the page
cache (one warm-up run first). Not a test: nothing here fails on a slow
machine, but a wrong result (counts, progress line, bytes, log) stops it.

Usage: bench/run_benches.py [path to a Release build of quillo] [--pairs N]
       [--nodes N] [--idle-seconds S] [--only table|scaling|nodes|others]
"""

import argparse
import os
import random
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))

import ptyrun  # noqa: E402
import many_nodes  # noqa: E402

sys.path.insert(0, str(HERE.parent / "tests" / "e2e"))
from doorharness import _Screen, _Stream  # noqa: E402  pyte with the scrolls ncurses sends

SCALES = [10_000, 100_000, 1_000_000, 10_000_000]
NAMES = [f"ARTICLES\\MENU{menu:02d}\\ART{slot:02d}.TXT" for menu in range(1, 16) for slot in range(1, 16)]
SETUP_KEYS = b"4\rn\r6\r"  # statistics, keep the log, leave


def crlf(lines):
    return b"".join(line.encode("cp437") + b"\r\n" for line in lines)


def median_pairs(ours, anchor, pairs):
    """Medians (seconds) of ours() and anchor(), run in turn pairs times after a warm-up each."""
    ours()
    anchor()
    a, b = [], []
    for _ in range(pairs):
        a.append(ours())
        b.append(anchor())
    return statistics.median(a), statistics.median(b)


# --- statistics -------------------------------------------------------------

def write_library(directory):
    (directory / "menu.cfg").write_bytes(crlf([f'"Menu {n}"' for n in range(1, 16)]))
    for menu in range(15):
        (directory / f"menu{menu + 1}.cfg").write_bytes(
            crlf([f'"Article {slot}","{NAMES[menu * 15 + slot]}",100,"T",7' for slot in range(15)]))


def make_log(lines_wanted, seed=1):
    """(bytes, counts): a log of visits as the door writes it, and how many
    lines name "OPENED" and each article."""
    rng = random.Random(seed)
    lines, opened, reads = [], 0, dict.fromkeys(NAMES, 0)
    while len(lines) < lines_wanted:
        lines.append("=" * 65)
        lines.append(f"DOOR OPENED by CALLER {rng.randrange(5000)} on 12-{rng.randrange(1, 29):02d}-1992 "
                     f"at {rng.randrange(24):02d}:{rng.randrange(60):02d}:{rng.randrange(60):02d}")
        for _ in range(rng.randrange(1, 8)):
            lines.append("ARTICLE READ: " + rng.choice(NAMES))
            if rng.random() < 0.1:
                lines.append("FILE DOWNLOADED")
        lines.append(f"DOOR CLOSED at {rng.randrange(24):02d}:{rng.randrange(60):02d}:{rng.randrange(60):02d}")
    lines = lines[:lines_wanted]
    for line in lines:
        if line.startswith("DOOR OPENED"):
            opened += 1
        elif line.startswith("ARTICLE READ: "):
            reads[line[14:]] += 1
    return crlf(lines), [opened] + [reads[name] for name in NAMES]


def statistics_case(directory, lines):
    """Writes the library and a log of lines lines; the counts STATS.TXT must show."""
    write_library(directory)
    if lines <= 1_000_000:
        log, counts = make_log(lines)
    else:  # copies of a million-line log
        block, counts = make_log(1_000_000)
        copies = lines // 1_000_000
        log, counts = block * copies, [n * copies for n in counts]
    (directory / "quillo.log").write_bytes(log)
    return counts


def check_stats(directory, counts):
    report = (directory / "STATS.TXT").read_bytes().decode("cp437").split("\r\n")
    shown = [int(m.group(1)) for m in (re.search(r" (-?\d+) +time\(s\)", line) for line in report) if m]
    assert shown == counts, "STATS.TXT does not hold the log's counts"


def bench_statistics(quillo, directory, lines, pairs):
    counts = statistics_case(directory, lines)

    def ours():
        seconds, _, code = ptyrun.run([quillo, "SETUP"], directory, SETUP_KEYS)
        assert code == 0, f"quillo SETUP ended with {code}"
        return seconds

    def grep():
        seconds, output, _ = ptyrun.run(["/usr/bin/grep", "-ci", "opened", "quillo.log"], directory)
        assert int(output.split()[0]) == counts[0]
        return seconds

    result = median_pairs(ours, grep, pairs)
    check_stats(directory, counts)
    return result


# --- VERIFY -----------------------------------------------------------------

def write_article_library(directory, lines):
    (directory / "menu.cfg").write_bytes(crlf(['"EMPTY"'] * 15))
    for menu in range(1, 16):
        first = '"Big","big.txt",0,"T",7' if menu == 1 else '"EMPTY","EMPTY",0,"E",0'
        (directory / f"menu{menu}.cfg").write_bytes(crlf([first] + ['"EMPTY","EMPTY",0,"E",0'] * 14))
    with open(directory / "big.txt", "wb") as article:
        step = 100_000
        for start in range(0, lines, step):
            article.write(b"".join(b"line %d of a long article, with some text on it\r\n" % n
                                   for n in range(start, min(lines, start + step))))


def bench_verify(quillo, directory, lines, pairs):
    write_article_library(directory, lines)
    last = {}

    def ours():
        seconds, output, code = ptyrun.run([quillo, "VERIFY"], directory)
        assert code == 0, f"quillo VERIFY ended with {code}"
        last["output"] = output
        return seconds

    def wc():
        seconds, output, _ = ptyrun.run(["/usr/bin/wc", "-l", "big.txt"], directory)
        assert int(output.split()[0]) == lines
        return seconds

    result = median_pairs(ours, wc, pairs)
    menu1 = (directory / "menu1.cfg").read_bytes().split(b"\r\n")[0].split(b",")
    assert float(menu1[2]) == lines, menu1  # older builds store 1E+07
    screen = _Screen(ptyrun.COLUMNS, ptyrun.ROWS)
    _Stream(screen).feed(last["output"].decode("utf-8", "replace"))
    shown = [row.rstrip() for row in screen.display if row.startswith("Processing ")]
    assert shown == [f"Processing big.txt line  {lines - 1}"], f"the progress line shows {shown!r}"
    return result


# --- title and page paint ---------------------------------------------------

LONG_LINES = 120
WORDS = "the quick brown fox jumps over a lazy dog while the sysop reads the log".split()


def door_library(directory):
    """The demo library with a long article of full lines as menu 3's article 4."""
    shutil.copytree(HERE.parent / "demo", directory)
    for name in os.listdir(directory):
        if name.upper() in ("PORTIC.ERR", "QUILLO.LOG"):
            os.remove(directory / name)
    lines = [(f"{n:3d} " + " ".join(WORDS[(n + k) % len(WORDS)] for k in range(14)))[:76]
             for n in range(1, LONG_LINES + 1)]
    (directory / "LONG.TXT").write_bytes(crlf(lines))
    menu3 = (directory / "menu3.cfg").read_bytes().split(b"\r\n")
    menu3[3] = f'"A long article","LONG.TXT",{LONG_LINES},"T",14'.encode()
    (directory / "menu3.cfg").write_bytes(b"\r\n".join(menu3))
    return directory


def printf_format(data):
    """A printf format that prints data exactly."""
    out = []
    for byte in data:
        char = chr(byte)
        if 32 <= byte < 127 and char not in "\\%'\"":
            out.append(char)
        else:
            out.append("\\%03o" % byte)
    return "".join(out)


def title_bytes(quillo, directory):
    door = ptyrun.DoorLine([quillo, "quillo!.cfg"], directory)
    try:
        size = door.wait_quiet(0.5)
        return bytes(door.received[:size])
    finally:
        door.close()


def bench_title(quillo, directory, pairs):
    title = title_bytes(quillo, directory)
    assert b"to Continue" in title, "no title screen"

    def ours():
        door = ptyrun.DoorLine([quillo, "quillo!.cfg"], directory)
        try:
            arrived = door.wait_bytes(len(title))
            assert bytes(door.received[:len(title)]) == title, "the title's bytes differ between runs"
            return arrived - door.started
        finally:
            door.close()

    form = printf_format(title)

    def shell():
        writer = ptyrun.DoorLine(["/bin/sh", "-c", 'printf "$1" > "$QUILLO_COM1"', "sh", form],
                                 directory)
        try:
            return writer.wait_bytes(len(title)) - writer.started
        finally:
            writer.close()

    return median_pairs(ours, shell, pairs), title


def open_reader(quillo, directory):
    """A door showing page 1 of the long article, and the bytes of key N there."""
    door = ptyrun.DoorLine([quillo, "quillo!.cfg"], directory)
    door.wait_text(b"to Continue")
    for keys, shown in [(b"\r", b"How it works"), (b"\r", b"Enter your selection"),
                        (b"3\r", b"DOWNLOAD"), (b"4\r", b"  1 ")]:
        start = len(door.received)
        door.type(keys)
        while shown not in door.received[start:]:
            door.pump(1)
    door.wait_quiet(0.5)
    return door


def page_bytes(door, key):
    start = len(door.received)
    door.type(key)
    return bytes(door.received[start:door.wait_quiet(0.5)])


def timed_page(line, key, page):
    """From key, typed on a line that fell quiet, to the last byte of page."""
    line.settle()  # the sysop's copy of the page before is drawn
    start = len(line.received)
    sent = time.perf_counter()
    line.type(key)
    arrived = line.wait_bytes(start + len(page))
    assert bytes(line.received[start:start + len(page)]) == page, "the page differs"
    return arrived - sent


# The anchor: a process that has the caller's line open and writes the page in
# one write each time a key comes. It runs on the same two pseudo-terminals
# as the door and is timed by the same reading code, so the figure is the
# door's own cost, not the harness's.
RESIDENT_WRITER = """import os, sys
page = open(sys.argv[1], "rb").read()
line = os.open(os.environ["QUILLO_COM1"], os.O_RDWR | os.O_NOCTTY)
while os.read(line, 1):
    os.write(line, page)
"""


def bench_paint(quillo, directory, pairs):
    door = open_reader(quillo, directory)
    writer = None
    try:
        next_page = page_bytes(door, b"N")
        back = page_bytes(door, b"P")
        assert b" 21 " in next_page and b"  1 " in back

        def ours():
            took = timed_page(door, b"N", next_page)
            start = len(door.received)
            door.type(b"P")
            door.wait_bytes(start + len(back))
            return took

        (directory / "page.bin").write_bytes(next_page)
        writer = ptyrun.DoorLine([sys.executable, "-c", RESIDENT_WRITER, "page.bin"], directory)
        result = median_pairs(ours, lambda: timed_page(writer, b"N", next_page), pairs)
    finally:
        door.close()
        if writer is not None:
            writer.close()
    return result, next_page


# --- report -----------------------------------------------------------------

def row(figure, ours, anchor_name, anchor, target, unit=1000, digits=1):
    ratio = ours / anchor
    mark = "" if ratio <= target else "  (over target)"
    return (f"| {figure} | {ours * unit:.{digits}f} ms | {anchor_name} {anchor * unit:.{digits}f} ms "
            f"| {ratio:.2f} | at most {target:g}{mark} |")


def lines_label(lines):
    return f"{lines // 1_000_000}M" if lines >= 1_000_000 else f"{lines // 1000}k"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("quillo", nargs="?", default=str(HERE.parent / "build-release" / "quillo"))
    parser.add_argument("--pairs", type=int, default=7)
    parser.add_argument("--nodes", type=int, default=256)
    parser.add_argument("--idle-seconds", type=float, default=30)
    parser.add_argument("--only", choices=["table", "scaling", "nodes", "others"])
    options = parser.parse_args()
    quillo = os.path.abspath(options.quillo)
    assert options.pairs >= 1
    print(f"quillo: {quillo}; medians of {options.pairs} pairs run in turn\n")

    scale_results = {}
    with tempfile.TemporaryDirectory() as scratch:
        scratch = Path(scratch)
        if options.only in (None, "table", "scaling"):
            scales = SCALES if options.only != "table" else [10_000, 1_000_000, 10_000_000]
            for lines in scales:
                for kind, bench in (("statistics", bench_statistics), ("VERIFY", bench_verify)):
                    directory = scratch / f"{kind}-{lines}"
                    directory.mkdir()
                    scale_results[kind, lines] = bench(quillo, directory, lines, options.pairs)
                    shutil.rmtree(directory)
        if options.only in (None, "table"):
            (title, title_sent) = bench_title(quillo, door_library(scratch / "title"), options.pairs)
            (paint, page) = bench_paint(quillo, door_library(scratch / "paint"), options.pairs)
            r = scale_results
            print("| figure | ours | anchor | ratio | target |")
            print("|---|---|---|---|---|")
            print(row("statistics, 1M-line log, 225 slots", r["statistics", 1_000_000][0], "grep -ci",
                      r["statistics", 1_000_000][1], 1.2))
            print(row("statistics, 10M lines", r["statistics", 10_000_000][0], "grep -ci",
                      r["statistics", 10_000_000][1], 1.2))
            print(row("statistics, 10k lines", r["statistics", 10_000][0], "grep -ci",
                      r["statistics", 10_000][1], 2))
            print(row("VERIFY, 1M-line article, on a pty", r["VERIFY", 1_000_000][0], "wc -l",
                      r["VERIFY", 1_000_000][1], 1.5))
            print(row("VERIFY, 10M lines, on a pty", r["VERIFY", 10_000_000][0], "wc -l",
                      r["VERIFY", 10_000_000][1], 1.2))
            print(row("door start to title, with a console", title[0],
                      f"sh printf of the same {len(title_sent)} B", title[1], 1.5, digits=2))
            print(row("page paint (key N to the last byte), with a console", paint[0],
                      f"resident writer of the same {len(page) / 1000:.1f} KB", paint[1], 2,
                      digits=3))
            print()
        if options.only in (None, "scaling"):
            print("| lines | statistics | grep -ci | ratio | VERIFY | wc -l | ratio |")
            print("|---|---|---|---|---|---|---|")
            for lines in SCALES:
                s, g = scale_results["statistics", lines]
                v, w = scale_results["VERIFY", lines]
                print(f"| {lines_label(lines)} | {s * 1000:.1f} ms | {g * 1000:.1f} ms | {s / g:.2f} "
                      f"| {v * 1000:.1f} ms | {w * 1000:.1f} ms | {v / w:.2f} |")
            print()
        if options.only in (None, "nodes"):
            many_nodes.report(quillo, door_library(scratch / "nodes"), options.nodes,
                              options.idle_seconds)
    if options.only in (None, "others"):
        for script in ("run_frame_bench.py", "bench_caller_lines.py"):
            print(f"bench/{script}:")
            subprocess.run([sys.executable, str(HERE / script), quillo], check=False)
            print()


if __name__ == "__main__":
    main()
