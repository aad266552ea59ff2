"""The libexec wrappers that let the setup utility's command words run on
Linux: the archivers give the archive the extension the door expects and store
the article without its directories; the sender front turns the door's
`... port N <arguments> <file>` line into an sz call."""

import os
import shutil
import stat
import subprocess
import zipfile

import pytest
from doorharness import SOURCE_DIR

LIBEXEC = SOURCE_DIR / "libexec"
ARTICLE = b"Line 1\r\nLine 2 with 'quotes' and $dollars\r\n"


def run(command, cwd, after_wrappers=None):
    """A command line as the door runs it: /bin/sh -c, the wrappers first on PATH
    (then after_wrappers, a directory of stand-ins for the tools they call)."""
    rest = os.environ.get("PATH", "/usr/bin:/bin")
    if after_wrappers:
        rest = f"{after_wrappers}:{rest}"
    return subprocess.run(["/bin/sh", "-c", command], cwd=cwd, capture_output=True,
                          env={"PATH": f"{LIBEXEC}:{rest}", "HOME": str(cwd)}, timeout=120)


def listing(archive, extension):
    if extension == ".ZIP":
        with zipfile.ZipFile(archive) as packed:
            return packed.namelist()
    if extension == ".LZH":
        out = subprocess.run(["lha", "l", str(archive)], capture_output=True, check=True).stdout
    else:
        out = subprocess.run(["arj", "l", str(archive)], capture_output=True, check=True).stdout
    return [name for name in ["IT'S HERE.TXT", "sub/IT'S HERE.TXT"] if name.encode() in out]


@pytest.mark.parametrize("command,extension,tool", [
    ("PKZIP ", ".ZIP", "zip"), ("LHA a ", ".LZH", "lha"), ("ARJ a ", ".ARJ", "arj")])
def test_archiver_makes_the_archive_the_door_sends(tmp_path, command, extension, tool):
    if shutil.which(tool) is None:
        pytest.skip(f"{tool} is not installed")
    (tmp_path / "sub").mkdir()
    (tmp_path / "sub" / "IT'S HERE.TXT").write_bytes(ARTICLE)
    # As the door quotes them: single quotes, an embedded one written '\''.
    result = run(command + "'sub/IT'\\''S HERE' 'sub/IT'\\''S HERE.TXT'", tmp_path)
    assert result.returncode == 0, result.stderr
    assert result.stdout == b""  # nothing for the caller's line
    archive = tmp_path / "sub" / f"IT'S HERE{extension}"
    assert archive.is_file()
    assert listing(archive, extension) == ["IT'S HERE.TXT"]
    unpacked = tmp_path / "unpacked"
    unpacked.mkdir()
    if extension == ".ZIP":
        zipfile.ZipFile(archive).extractall(unpacked)
    elif extension == ".LZH":
        subprocess.run(["lha", "x", str(archive)], cwd=unpacked, check=True, capture_output=True)
    else:
        subprocess.run(["arj", "e", "-y", str(archive)], cwd=unpacked, check=True,
                       capture_output=True)
    assert (unpacked / "IT'S HERE.TXT").read_bytes() == ARTICLE


def test_pak_tells_the_sysop_there_is_no_such_archiver(tmp_path):
    (tmp_path / "A.TXT").write_bytes(ARTICLE)
    result = run("PAK a 'A' 'A.TXT'", tmp_path)
    assert result.returncode != 0
    assert b"no PAK archiver" in result.stderr
    assert sorted(os.listdir(tmp_path)) == ["A.TXT"]


@pytest.mark.parametrize("command,expected", [
    ("ZSEND port 1 sz 'LONG.ZIP'", ["--", "LONG.ZIP"]),
    ("ZSEND port 0 sz 'it'\\''s here.txt'", ["--", "it's here.txt"]),
    ("ZSEND port 2 -q sz 'A.TXT'", ["-q", "--", "A.TXT"]),
    ("ZSEND port 3 sz -e -q 'A.TXT'", ["-e", "-q", "--", "A.TXT"]),
    ("ZSEND port 4 '*.TXT'", ["--", "*.TXT"]),
])
def test_sender_front_hands_the_file_to_sz(tmp_path, command, expected):
    stub = tmp_path / "bin"
    stub.mkdir()
    (stub / "sz").write_text('#!/bin/sh\nfor a in "$@"; do printf "%s\\n" "$a"; done\n')
    (stub / "sz").chmod(stat.S_IRWXU)
    (tmp_path / "A.TXT").write_bytes(ARTICLE)
    # The stub stands after the wrappers on PATH, where Debian's sz would be.
    result = run(command, tmp_path, after_wrappers=stub)
    assert result.returncode == 0, result.stderr
    assert result.stdout.decode().splitlines() == expected
