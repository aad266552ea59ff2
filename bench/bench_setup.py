#!/usr/bin/python3
"""Benchmarks of the setup utility against one pass of a standard tool.

  statistics: item 4 of `quillo SETUP` over a log of 1,000,000 lines with 225
              article slots in use, against `grep -ci opened` over the same log
  verifier:   `quillo VERIFY` on an article of 1,000,000 lines, against
              `wc -l` of the article; the progress line must still be shown

Usage: bench/bench_setup.py [path to a Release build of quillo]
Prints the median times and their ratios. Not a test: nothing here fails on
a slow machine."""

import os
import random
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))

import doorharness  # noqa: E402
from doorharness import put_lines  # noqa: E402

RUNS = 5
LOG_LINES = 1_000_000
ARTICLE_LINES = 1_000_000


def article_names():
    return [f"ARTICLES\\MENU{menu:02d}\\ART{slot:02d}.TXT" for menu in range(1, 16) for slot in range(1, 16)]


def write_library(directory, names):
    put_lines(directory / "menu.cfg", [f'"Menu {n}"' for n in range(1, 16)])
    for menu in range(15):
        put_lines(directory / f"menu{menu + 1}.cfg",
                  [f'"Article {slot}","{names[menu * 15 + slot]}",100,"T",7' for slot in range(15)])


def write_log(path, names):
    rng = random.Random(1)
    lines = []
    while len(lines) < LOG_LINES:
        lines.append("=" * 65)
        lines.append(f"DOOR OPENED by CALLER {rng.randrange(5000)} on 12-{rng.randrange(1, 29):02d}-1992 "
                     f"at {rng.randrange(24):02d}:{rng.randrange(60):02d}:{rng.randrange(60):02d}")
        for _ in range(rng.randrange(1, 8)):
            lines.append("ARTICLE READ: " + rng.choice(names))
            if rng.random() < 0.1:
                lines.append("FILE DOWNLOADED")
        lines.append(f"DOOR CLOSED at {rng.randrange(24):02d}:{rng.randrange(60):02d}:{rng.randrange(60):02d}")
    with open(path, "wb") as f:
        f.write(("\r\n".join(lines[:LOG_LINES]) + "\r\n").encode())


def run_console(directory, word, keys=""):
    """Runs quillo on an 80 x 25 pseudo-terminal; returns (seconds, rendered rows).
    The time runs from the start to the end of its output."""
    start = time.perf_counter()
    run = doorharness.DoorRun(directory, word, caller=False)
    run.child.delaybeforesend = None  # pexpect sleeps 50 ms before each send otherwise
    if keys:
        run.sysop.type(keys)
    run.sysop.closed.wait(120)
    elapsed = time.perf_counter() - start
    code = run.wait_exit()
    rows = run.sysop.rows()
    run.close()
    if code != 0:
        raise SystemExit(f"quillo {word} failed:\n" + "\n".join(rows))
    return elapsed, rows


def run_tool(command, directory):
    start = time.perf_counter()
    subprocess.run(command, cwd=directory, stdout=subprocess.PIPE, check=False)  # grep stops early when writing to /dev/null
    return time.perf_counter() - start


def bench_statistics(directory):
    names = article_names()
    write_library(directory, names)
    write_log(os.path.join(directory, "quillo.log"), names)
    ours = [run_console(directory, "SETUP", "4\rn\r6\r")[0] for _ in range(RUNS)]
    grep = [run_tool(["grep", "-ci", "opened", "quillo.log"], directory) for _ in range(RUNS)]
    with open(os.path.join(directory, "STATS.TXT"), "rb") as f:
        report = f.read().split(b"\r\n")
    assert len(report) == 5 + 225 + 1, len(report)
    return statistics.median(ours), statistics.median(grep)


def bench_verifier(directory):
    put_lines(directory / "menu.cfg", ['"EMPTY"'] * 15)
    for menu in range(1, 16):
        first = '"Big","big.txt",0,"T",7' if menu == 1 else '"EMPTY","EMPTY",0,"E",0'
        put_lines(directory / f"menu{menu}.cfg", [first] + ['"EMPTY","EMPTY",0,"E",0'] * 14)
    with open(os.path.join(directory, "big.txt"), "wb") as f:
        f.write(b"".join(b"line %d of a long article, with some text on it\r\n" % n
                         for n in range(ARTICLE_LINES)))
    runs = [run_console(directory, "VERIFY") for _ in range(RUNS)]
    shown = runs[-1][1][14]
    expected = f"Processing big.txt line  {ARTICLE_LINES - 1}"
    assert shown == expected, shown
    with open(os.path.join(directory, "menu1.cfg"), "rb") as f:
        assert f.readline() == b'"Big","big.txt",%d,"T",7\r\n' % ARTICLE_LINES
    wc = [run_tool(["wc", "-l", "big.txt"], directory) for _ in range(RUNS)]
    return statistics.median([seconds for seconds, _ in runs]), statistics.median(wc), shown


def main():
    doorharness.QUILLO = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else
                                         os.path.join(HERE, "..", "build-release", "quillo"))
    with tempfile.TemporaryDirectory() as directory:
        ours, grep = bench_statistics(Path(directory))
        print(f"statistics, {LOG_LINES} log lines, 225 slots: quillo {ours * 1000:.0f} ms, "
              f"grep -ci {grep * 1000:.0f} ms, ratio {ours / grep:.2f} (target < 3)")
    with tempfile.TemporaryDirectory() as directory:
        ours, wc, shown = bench_verifier(Path(directory))
        print(f"verifier, {ARTICLE_LINES} article lines: quillo {ours * 1000:.0f} ms, "
              f"wc -l {wc * 1000:.0f} ms, ratio {ours / wc:.2f} (target < 5); row 15: {shown!r}")


if __name__ == "__main__":
    main()
