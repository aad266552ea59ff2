"""The door as `cmake --install` lays it out, staged under DESTDIR: the staged
binary finds its own wrappers and demo, checks a copy of the demo, and sends a
download through the staged wrappers; the man page renders without warnings."""

import os
import shutil
import subprocess

import doorharness
import pytest
from doorharness import put_lines
from test_check_and_options import run
from test_library_visit import DOOR_SYS, Visit, add_long_article, check_downloads, run_visit

BINARY_DIR = os.environ.get("QUILLO_BINARY_DIR", "")
PREFIX = "usr"

pytestmark = pytest.mark.skipif(not BINARY_DIR or shutil.which("rz") is None,
                                reason="needs the build directory and lrzsz")


@pytest.fixture(scope="module")
def stage(tmp_path_factory):
    root = tmp_path_factory.mktemp("stage")
    subprocess.run(["cmake", "--install", BINARY_DIR, "--prefix", "/" + PREFIX],
                   env={**os.environ, "DESTDIR": str(root)}, check=True, capture_output=True)
    return root / PREFIX


@pytest.fixture
def staged_demo(stage, tmp_path):
    return shutil.copytree(stage / "share/quillo/demo", tmp_path / "library")


def test_layout_and_version(stage, tmp_path):
    for program in ("libexec/quillo/ZSEND", "libexec/quillo/PKZIP", "libexec/quillo/LHA",
                    "libexec/quillo/ARJ", "libexec/quillo/PAK", "share/quillo/demo/quillo-door.sh"):
        assert os.access(stage / program, os.X_OK), program
    for name in ("share/quillo/demo/menu.cfg", "share/quillo/demo/quillo!.cfg",
                 "share/doc/quillo/README.md", "share/man/man1/quillo.1.gz"):
        assert (stage / name).is_file(), name
    done = subprocess.run([stage / "bin/quillo", "--version"], cwd=tmp_path, capture_output=True,
                          text=True, timeout=30)
    assert done.returncode == 0
    assert done.stdout.startswith("quillo 1.50, build ")
    assert list(tmp_path.iterdir()) == []


def test_check_on_the_staged_demo_finds_the_staged_wrappers(stage, staged_demo, monkeypatch):
    monkeypatch.setattr("test_check_and_options.QUILLO", str(stage / "bin/quillo"))
    master, slave = os.openpty()
    try:
        done = run(staged_demo, "--check", env={"QUILLO_COM1": os.ttyname(slave)})
    finally:
        os.close(master)
        os.close(slave)
    assert done.returncode == 0, done.stdout
    assert f"ok       sender ZSEND: {stage}/bin/../libexec/quillo/ZSEND, which runs " in done.stdout


def test_download_through_the_staged_wrappers(stage, staged_demo, tmp_path, monkeypatch):
    monkeypatch.setattr(doorharness, "QUILLO", str(stage / "bin/quillo"))
    add_long_article(staged_demo)
    put_lines(staged_demo / "DOOR.SYS", DOOR_SYS)
    visit = Visit(staged_demo, ["quillo!.cfg"], remote=True)
    received = run_visit(visit, tmp_path, archive_answer_first=["Y", "N"])
    assert visit.finish() == 0
    check_downloads(received, staged_demo, ".ZIP")
    assert not (staged_demo / "PORTIC.ERR").exists()


@pytest.mark.skipif(shutil.which("man") is None, reason="needs man-db")
def test_man_page_renders_without_warnings(stage):
    done = subprocess.run(["man", "--warnings", "-l", stage / "share/man/man1/quillo.1.gz"],
                          env={**os.environ, "MANWIDTH": "80", "MAN_KEEP_FORMATTING": ""},
                          capture_output=True, text=True, timeout=60)
    assert done.returncode == 0
    assert done.stderr == ""
    text = done.stdout
    for heading in ("SYNOPSIS", "COMMANDS", "THE START DIRECTORY", "FILES", "ENVIRONMENT",
                    "EXIT STATUS", "EXAMPLES"):
        assert f"\n{heading}\n" in text, heading
    assert max(len(line) for line in text.splitlines()) <= 80
