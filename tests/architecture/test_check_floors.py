"""The floor check itself: a climbing or crossing include fails, a downward one passes."""
import pathlib
import subprocess
import sys

import pytest

CHECK = pathlib.Path(__file__).with_name("check_floors.py")


def run_check(tmp_path, files):
    for name, text in files.items():
        path = tmp_path / "src" / name
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text(text)
    return subprocess.run([sys.executable, str(CHECK), str(tmp_path / "src")],
                          capture_output=True, text=True)


@pytest.mark.parametrize("name, include, passes", [
    ("frame/start_up.cpp", "screen/markup.h", True),       # down
    ("screen/markup.cpp", "screen/ansi.h", True),          # own folder
    ("main.cpp", "library/door_main.h", True),             # the top stands on all
    ("door/caller_line.cpp", "frame/caller_input.h", False),  # up
    ("screen/status_line.cpp", "dropfiles/drop_file.h", False),  # across one floor
    ("library/door_main.cpp", "setup/setup.h", False),     # across one floor
    ("door/caller_line.cpp", "line/telnet_line.h", False),  # the door sees only SerialLine
    ("frame/exit.cpp", "main.h", True),                    # no folder: not checked
    ("gadgets/thing.cpp", "text/text.h", False),           # a folder with no floor
])
def test_include_direction(tmp_path, name, include, passes):
    result = run_check(tmp_path, {name: f'#include <string>\n#include "{include}"\n'})
    assert (result.returncode == 0) == passes, result.stdout
    if not passes:
        assert name in result.stdout
