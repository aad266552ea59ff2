"""Fixtures shared by the end-to-end tests; the harness itself is doorharness.py."""

import os
import sys

import pytest

sys.path.insert(0, os.path.dirname(__file__))

from doorharness import DoorRun, copy_demo, name_door_sys  # noqa: E402


def pytest_collection_modifyitems(config, items):
    """QUILLO_E2E_SHARD=k/n keeps every n-th test from the k-th on: CTest runs
    the shards of a file whose rows wait out real limits side by side."""
    shard = os.environ.get("QUILLO_E2E_SHARD")
    if not shard:
        return
    number, shards = map(int, shard.split("/"))
    kept = items[number - 1::shards]
    config.hook.pytest_deselected(items=[item for item in items if item not in kept])
    items[:] = kept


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
    return copy_demo(tmp_path / "library")


@pytest.fixture
def door_sys_library(library):
    """The demo library with a configuration naming the DOOR.SYS beside it."""
    return name_door_sys(library)
