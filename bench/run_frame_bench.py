#!/usr/bin/python3
"""Two figures of the door's input loop, measured on the real binary over
pseudo-terminals (the e2e harness):

  idle CPU      share of one core the door uses while it waits at a prompt,
                from /proc/<pid>/stat (utime + stime) over the idle period;
                target below 1 %
  echo latency  from a byte written to the caller's line to the first byte of
                its echo coming back, while the caller types in a sysop chat
                (an input without a length limit); target median below 5 ms

Usage: bench/run_frame_bench.py [path to quillo] [--idle-seconds N] [--keys N]
(the binary defaults to $QUILLO_BIN, else build/quillo). Not a test: it reports.
"""

import argparse
import os
import statistics
import sys
import tempfile
import time
from pathlib import Path

SOURCE = Path(__file__).resolve().parents[1]
sys.path.insert(0, str(SOURCE / "tests" / "e2e"))

import doorharness  # noqa: E402
from doorharness import DoorRun, copy_demo, name_door_sys  # noqa: E402

TICKS_PER_SECOND = os.sysconf("SC_CLK_TCK")


def cpu_ticks(pid):
    with open(f"/proc/{pid}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])  # utime, stime


def idle_share(door, seconds):
    before, start = cpu_ticks(door.pid), time.monotonic()
    time.sleep(seconds)
    used, elapsed = cpu_ticks(door.pid) - before, time.monotonic() - start
    return used / TICKS_PER_SECOND / elapsed, used


def echo_latencies(door, keys):
    door.sysop.press("F10")
    door.caller.wait_for("Sysop CHAT active at")
    latencies = []
    for n in range(keys):
        key = "abcdefghij "[n % 11]
        received = len(door.caller.received)
        sent = time.perf_counter()
        door.caller.type(key)
        arrived = door.caller.wait_bytes(received)
        latencies.append((arrived - sent) * 1000)
        time.sleep(0.01)  # a fast typist, not a flood: each key meets a waiting loop
    door.sysop.press("ESC")
    return latencies


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("binary", nargs="?",
                        default=os.environ.get("QUILLO_BIN", str(SOURCE / "build" / "quillo")))
    parser.add_argument("--idle-seconds", type=float, default=10)
    parser.add_argument("--keys", type=int, default=300)
    options = parser.parse_args()
    doorharness.QUILLO = os.path.abspath(options.binary)

    with tempfile.TemporaryDirectory() as scratch:
        library = name_door_sys(copy_demo(Path(scratch) / "library"))
        door = DoorRun(library, "quillo!.cfg")
        try:
            door.caller.wait_for("to Continue")
            share, ticks = idle_share(door, options.idle_seconds)
            latencies = echo_latencies(door, options.keys)
        finally:
            door.caller.hang_up()
            door.wait_exit()
            door.close()

    latencies.sort()
    print(f"idle CPU at a prompt: {share * 100:.3f} % of one core "
          f"({ticks} ticks in {options.idle_seconds:g} s; target < 1 %)")
    print(f"echo latency over {len(latencies)} keys: median {statistics.median(latencies):.3f} ms, "
          f"p95 {latencies[int(len(latencies) * 0.95) - 1]:.3f} ms, "
          f"max {latencies[-1]:.3f} ms (target median < 5 ms)")


if __name__ == "__main__":
    main()
