"""Fixtures shared by the end-to-end tests; the harness itself is doorharness.py."""

import os
import shutil
import sys
from pathlib import Path

import pytest

sys.path.insert(0, os.path.dirname(__file__))

from doorharness import DOOR_SYS, DoorRun, put_lines  # noqa: E402

SOURCE_DIR = Path(os.environ.get("QUILLO_SOURCE_DIR", Path(__file__).resolve().parents[2]))


@pytest.fixture
def door_run():
    """Starts door runs (DoorRun's arguments) and ends whatever is left of them."""
    runs = []

    def start(*arguments, **options):
        run = DoorRun(*arguments, **options)
        runs.append(run)
        return run

    yield start
    for run in runs:
        run.close()


@pytest.fixture
def library(tmp_path):
    """A scratch copy of the demo article library, without a drop file."""
    directory = tmp_path / "library"
    shutil.copytree(SOURCE_DIR / "demo", directory)
    for name in os.listdir(directory):
        if name.upper() in ("DOOR.SYS", "PORTIC.ERR", "QUILLO.LOG"):
            os.remove(directory / name)
    return directory


@pytest.fixture
def door_sys_library(library):
    """The demo library with a configuration naming the DOOR.SYS beside it."""
    put_lines(library / "quillo!.cfg", ["door.sys", "Night Owl BBS", "Sam", "Sysop"])
    put_lines(library / "DOOR.SYS", DOOR_SYS)
    return library
