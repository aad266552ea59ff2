"""Every environment variable the door, its host wrapper and its scripts read
is explained to the sysop: all of them in the README, the door's and the
wrapper's in the man page as well."""

import pathlib
import re

ROOT = pathlib.Path(__file__).resolve().parents[2]

# In the door's code: any "QUILLO_..." text (getenv("QUILLO_CHARSET"),
# "QUILLO_COM" + n), and any name handed to a getenv or to the drop file's
# %VAR% expansion.
CODE_QUILLO = re.compile(r'"(QUILLO_[A-Z0-9_]+)')
CODE_READ = re.compile(r'(?:getenv|GetEnv|EnvironmentValue|ExpandVariable)\([^;]*?"([A-Z][A-Z0-9_]*)"')
# In a shell script: a variable read ($QUILLO_BIN, ${QUILLO_NODES:-16}).
SHELL_READ = re.compile(r'\$\{?(QUILLO_[A-Z0-9_]+)')


def found(paths, *patterns):
    names = set()
    for path in paths:
        text = path.read_text(encoding="utf-8", errors="replace")
        for pattern in patterns:
            names.update(pattern.findall(text))
    return names


def door_and_wrapper_names():
    sources = [p for p in (ROOT / "src").rglob("*") if p.suffix in (".cpp", ".h")]
    wrappers = [ROOT / "demo" / "quillo-door.sh", *(ROOT / "libexec").iterdir()]
    return found(sources, CODE_QUILLO, CODE_READ) | found(wrappers, SHELL_READ)


def script_names():
    return found((ROOT / "scripts").glob("*.sh"), SHELL_READ)


def as_documented(name):
    # The line variables are built from "QUILLO_COM" and the port's number.
    return "QUILLO_COM1" if name == "QUILLO_COM" else name


def undocumented(names, document):
    text = (ROOT / document).read_text(encoding="utf-8")
    return sorted(name for name in names if not re.search(
        r"(?<![A-Z0-9_])" + re.escape(as_documented(name)) + r"(?![A-Z0-9_])", text))


def test_the_search_finds_the_variables_it_is_meant_to():
    door = door_and_wrapper_names()
    assert {"QUILLO_COM", "QUILLO_CHARSET", "QUILLO_TELNET", "QUILLO_CONSOLE", "QUILLO_BIN",
            "PCBDIR", "PCBDRIVE", "PCBDAT", "TERM", "SHELL", "PATH"} <= door, sorted(door)
    assert {"QUILLO_KEEP_DEMO", "QUILLO_SANITIZE"} <= script_names()


def test_the_readme_explains_every_variable():
    assert undocumented(door_and_wrapper_names() | script_names(), "README.md") == []


def test_the_man_page_explains_every_variable_of_the_door_and_the_wrapper():
    assert undocumented(door_and_wrapper_names(), "docs/quillo.1") == []
