#!/usr/bin/python3
"""Every benchmark of the door, measured side by side with the tool a sysop
would use instead, in one run; prints the tables.

  statistics   item 4 of `quillo SETUP` (225 article slots in use) against one
               `grep -ci opened` pass over the same log
  VERIFY       `quillo VERIFY` of one article against `wc -l` of it
  title        the door started with a caller's line and a console, to the
               last byte of its title screen, against ptyclock writing the
               same bytes to the same pseudo-terminal
  page paint   key N in the reader to the last byte of the next page, against
               ptyclock writing the same bytes when a key comes (on the same
               pair of pseudo-terminals, read by the same code)
  many nodes   256 and 1,024 doors idle at a prompt, on pseudo-terminals and
               over TCP with telnet (CPU over 30 s, wake-ups, proportional
               memory and descriptors per door, against as many `cat`s), then
               all reading an article and quitting at once (the shared log
               complete, no torn line)
  others       bench/run_frame_bench.py and bench/bench_caller_lines.py, as
               they print themselves

Everything runs on pseudo-terminals, the anchors too, and every figure is the
median of pairs run in turn (ours, then the anchor). The table and the
scaling rows run on two CPUs only, the same two for both sides of every pair:
on a virtual machine one CPU can run the same work at half the pace of
another, and a pair that lands on two different ones measures that instead.
Files are in the page cache (one warm-up run first). Not a test: nothing here
fails on a slow machine, but a wrong result (counts, progress line, bytes, log)
stops it.

Usage: bench/run_benches.py [path to a Release build of quillo] [--pairs N]
       [--nodes N] [--idle-seconds S] [--only table|scaling|nodes|others]
       [--cpus A,B]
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
import door_rows  # noqa: E402

PTYCLOCK = None  # built into the scratch directory at the start

sys.path.insert(0, str(HERE.parent / "tests" / "e2e"))
from doorharness import _Screen, _Stream  # noqa: E402  pyte with the scrolls ncurses sends

SCALES = [10_000, 100_000, 1_000_000, 10_000_000]
NAMES = [f"ARTICLES\\MENU{menu:02d}\\ART{slot:02d}.TXT" for menu in range(1, 16) for slot in range(1, 16)]
SETUP_KEYS = b"4\rn\r6\r"  # statistics, keep the log, leave


def crlf(lines):
    return b"".join(line.encode("cp437") + b"\r\n" for line in lines)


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


def timed(directory, program, keys=b""):
    """Fork to exit of program on a terminal of its own, keys typed ahead there."""
    run = door_rows.Run(PTYCLOCK, directory, [(keys, 0)], program, ["--console-keys"])
    assert run.exit == 0, f"{program[0]} ended with {run.exit}"
    return run.elapsed


def bench_statistics(quillo, directory, lines, pairs, per_text=False):
    """(ours, one grep -ci) spreads; with per_text also a grep -c per text."""
    counts = statistics_case(directory, lines)
    grep = subprocess.run(["grep", "-ci", "opened", "quillo.log"], cwd=directory, capture_output=True)
    assert int(grep.stdout.split()[0]) == counts[0]
    ours = lambda: timed(directory, [quillo, "SETUP"], SETUP_KEYS)
    result = door_rows.pairs_of(ours, lambda: timed(directory, ["/usr/bin/grep", "-ci", "opened",
                                                                 "quillo.log"]), pairs)
    check_stats(directory, counts)
    if not per_text:
        return result
    # What a sysop would script: one grep -c for the visits and one per text.
    (directory / "texts").write_text("DOOR OPENED\n" + "".join(f"ARTICLE READ: {n}\n" for n in NAMES))
    script = 'while IFS= read -r text; do grep -cF "$text" quillo.log; done < texts'
    each = door_rows.pairs_of(ours, lambda: timed(directory, ["/bin/sh", "-c", script]), pairs)
    return result, each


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


def bench_verify(quillo, directory, lines, pairs, first=False):
    """VERIFY against wc -l; first: each VERIFY finds the count stale and
    writes the menu file (the warm-up would store it otherwise)."""
    write_article_library(directory, lines)
    last = {}
    stale = (directory / "menu1.cfg").read_bytes()

    def ours():
        if first:
            (directory / "menu1.cfg").write_bytes(stale)
        seconds, output, code = ptyrun.run([quillo, "VERIFY"], directory) if not last else (
            timed(directory, [quillo, "VERIFY"]), None, 0)
        if output is not None:
            last["output"] = output
        return seconds

    def wc():
        return timed(directory, ["/usr/bin/wc", "-l", "big.txt"])

    result = door_rows.pairs_of(ours, wc, pairs)
    menu1 = (directory / "menu1.cfg").read_bytes().split(b"\r\n")[0].split(b",")
    assert float(menu1[2]) == lines, menu1  # older builds store 1E+07
    screen = _Screen(ptyrun.COLUMNS, ptyrun.ROWS)
    _Stream(screen).feed(last["output"].decode("utf-8", "replace"))
    shown = [row.rstrip() for row in screen.display if row.startswith("Processing ")]
    assert shown == [f"Processing big.txt line  {lines - 1}"], f"the progress line shows {shown!r}"
    return result


# --- title and page paint ---------------------------------------------------

LONG_LINES = 260
WORDS = "the quick brown fox jumps over a lazy dog while the sysop reads the log".split()
VISIT_KEYWORD = "250 "  # line 250 alone, past the visit's 10 pages
SEARCH_BYTES = 50_000_000
SEARCH_KEYWORD = "needle"


def door_library(directory, lines=LONG_LINES, last_line=None):
    """The demo library with a long article of full lines as menu 3's article 4;
    last_line ends it instead of its last numbered line."""
    shutil.copytree(HERE.parent / "demo", directory)
    for name in os.listdir(directory):
        if name.upper() in ("PORTIC.ERR", "QUILLO.LOG"):
            os.remove(directory / name)
    numbered = lambda n: (f"{n:3d} " + " ".join(WORDS[(n + k) % len(WORDS)] for k in range(14)))[:76]
    with open(directory / "LONG.TXT", "wb") as article:
        for start in range(1, lines + 1, 100_000):
            article.write(crlf(numbered(n) for n in range(start, min(lines, start + 99_999) + 1)))
        if last_line:
            article.write(crlf([last_line]))
            lines += 1
    menu3 = (directory / "menu3.cfg").read_bytes().split(b"\r\n")
    menu3[3] = f'"A long article","LONG.TXT",{lines},"T",14'.encode()
    (directory / "menu3.cfg").write_bytes(b"\r\n".join(menu3))
    return directory


# --- report -----------------------------------------------------------------

def ms(values, digits=2):
    median, p10, p90 = values
    return f"{median * 1000:.{digits}f} ms ({p10 * 1000:.{digits}f}-{p90 * 1000:.{digits}f})"


def row(figure, ours, anchor_name, anchor, target, digits=2):
    ratio = ours[0] / anchor[0]
    mark = "" if ratio <= target else "  (over target)"
    return (f"| {figure} | {ms(ours, digits)} | {anchor_name} {ms(anchor, digits)} "
            f"| {ratio:.2f} | at most {target:g}{mark} |")


def lines_label(lines):
    return f"{lines // 1_000_000}M" if lines >= 1_000_000 else f"{lines // 1000}k"


def door_table(quillo, scratch, pairs, idle_seconds):
    print("| figure | ours, median (p10-p90) | anchor, median (p10-p90) | ratio | target |")
    print("|---|---|---|---|---|")
    directory = door_library(scratch / "search", lines=SEARCH_BYTES // 78,
                             last_line=f"the last line, with the {SEARCH_KEYWORD} on it")
    size = (directory / "LONG.TXT").stat().st_size
    search = door_rows.bench_search(PTYCLOCK, quillo, directory, SEARCH_KEYWORD, pairs)
    print(row(f"keyword search through a {size / 1e6:.0f} MB article, keyword on its last line, "
              "Enter to the found page's last byte", *search[:1], f"grep -ci {SEARCH_KEYWORD}",
              search[1], 1.2, 1))
    shutil.rmtree(directory)
    idle = many_nodes.idle_switches(quillo, door_library(scratch / "idle"), pairs, idle_seconds)
    print(f"| an idle door at a prompt, no console, {idle_seconds:.0f} s | "
          f"{idle[0][0]:.0f} wake-ups ({idle[0][1]:.0f}-{idle[0][2]:.0f}) | cat blocked on its line: "
          f"{idle[1][0]:.0f} ({idle[1][1]:.0f}-{idle[1][2]:.0f}) | - | at most 4 wake-ups |")
    directory = door_library(scratch / "door")
    title, title_bytes = door_rows.bench_title(PTYCLOCK, quillo, directory, pairs)
    print(row("door start to the title's last byte, with a console", *title[:1],
              f"ptyclock writing the same {title_bytes} B", title[1], 1.3))
    on, off = door_rows.mirror_page_cpu(PTYCLOCK, quillo, directory, pairs)
    print(row("the sysop's mirror: door CPU per page, console on", on, "off", off, 1.5, 3))
    visit_off, visit_on, cat, visit_bytes = door_rows.bench_visit(PTYCLOCK, quillo, directory,
                                                                  VISIT_KEYWORD, pairs)
    print(row("one whole visit's CPU (title, menu, 10 pages, a search, quit), no console",
              visit_off, f"cat of the same {visit_bytes / 1000:.0f} KB", cat, 3))
    print(row("the same visit's CPU, with the console", visit_on, "cat", cat, 5))
    paint, page_bytes = door_rows.bench_paint(PTYCLOCK, quillo, directory, pairs)
    print(row("page paint (key N to the page's last byte), with a console", *paint[:1],
              f"ptyclock serving the same {page_bytes} B", paint[1], 2, 3))
    return directory


def main():
    global PTYCLOCK
    parser = argparse.ArgumentParser()
    parser.add_argument("quillo", nargs="?", default=str(HERE.parent / "build-release" / "quillo"))
    parser.add_argument("--pairs", type=int, default=15)
    parser.add_argument("--nodes", type=int, nargs="*", default=[256, 1024])
    parser.add_argument("--idle-seconds", type=float, default=30)
    parser.add_argument("--only", choices=["table", "scaling", "nodes", "others"])
    parser.add_argument("--cpus", help="the CPUs of the table and scaling rows (default: the "
                        "first two this process may run on)")
    options = parser.parse_args()
    quillo = os.path.abspath(options.quillo)
    assert options.pairs >= 1
    every_cpu = os.sched_getaffinity(0)
    pinned = ({int(cpu) for cpu in options.cpus.split(",")} if options.cpus
              else set(sorted(every_cpu)[:2]))
    print(f"quillo: {quillo}; median (p10-p90) of {options.pairs} pairs run in turn, "
          f"each run under bench/ptyclock.c; table and scaling on CPUs "
          f"{','.join(map(str, sorted(pinned)))}\n")

    scale_results = {}
    with tempfile.TemporaryDirectory() as scratch:
        scratch = Path(scratch)
        PTYCLOCK = door_rows.build_ptyclock(scratch)
        os.sched_setaffinity(0, pinned)  # the programs run under ptyclock inherit it
        if options.only in (None, "table"):
            door_table(quillo, scratch, options.pairs, options.idle_seconds)
            directory = scratch / "statistics-1M"
            directory.mkdir()
            one, each = bench_statistics(quillo, directory, 1_000_000, options.pairs, per_text=True)
            print(row("statistics, 1M-line log, 225 slots", one[0], "grep -ci", one[1], 1.2, 1))
            print(row("statistics, 1M-line log, 225 slots", each[0], "grep -c per text (226)",
                      each[1], 1.2, 1))
            shutil.rmtree(directory)
            directory = scratch / "verify-first"
            directory.mkdir()
            first = bench_verify(quillo, directory, 1_000_000, options.pairs, first=True)
            print(row("first VERIFY of a 1M-line article (writes menu1.cfg)", first[0], "wc -l",
                      first[1], 1.5, 1))
            shutil.rmtree(directory)
            print()
        if options.only in (None, "scaling"):
            for lines in SCALES:
                for kind, bench in (("statistics", bench_statistics), ("VERIFY", bench_verify)):
                    directory = scratch / f"{kind}-{lines}"
                    directory.mkdir()
                    scale_results[kind, lines] = bench(quillo, directory, lines, options.pairs)
                    shutil.rmtree(directory)
            print("| lines | statistics | grep -ci | ratio | VERIFY | wc -l | ratio |")
            print("|---|---|---|---|---|---|---|")
            for lines in SCALES:
                s, g = scale_results["statistics", lines]
                v, w = scale_results["VERIFY", lines]
                print(f"| {lines_label(lines)} | {ms(s, 1)} | {ms(g, 1)} | {s[0] / g[0]:.2f} "
                      f"| {ms(v, 1)} | {ms(w, 1)} | {v[0] / w[0]:.2f} |")
            print()
        os.sched_setaffinity(0, every_cpu)  # many doors at once take every CPU, as on a host
        if options.only in (None, "nodes"):
            for count in options.nodes:
                many_nodes.report(quillo, door_library(scratch / f"nodes-{count}"), count,
                                  options.idle_seconds)
    if options.only in (None, "others"):
        for script in ("run_frame_bench.py", "bench_caller_lines.py"):
            print(f"bench/{script}:")
            subprocess.run([sys.executable, str(HERE / script), quillo], check=False)
            print()


if __name__ == "__main__":
    main()
