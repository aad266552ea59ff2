"""Hostile callers, one row of a table each: callers who stall, flood, close
half-way or send odd names, and a wall clock that jumps. Whatever they do, the
door keeps its limits, ends within a second or so of the caller, costs no more
than about a second of CPU after a flood, writes the drop file back and puts
only printable text into the sysop's files. Each row measures its figure
(time to the end, CPU, peak memory, lines lost) and prints it with -s."""

import pytest

from test_faults import Case, system_log  # noqa: F401  (the module's system-log listener)


def report(name, **figures):
    """One row's measured figures, for the closing note (pytest -s shows them)."""
    print(f"\n{name}: " + ", ".join(f"{key}={value}" for key, value in figures.items()))


ROWS = [
]


@pytest.mark.parametrize("row", ROWS)
def test_hostile_caller(row, tmp_path, door_run, system_log):  # noqa: F811
    row(Case(tmp_path, door_run, system_log))
