"""The door frame end to end: a DOOR.SYS caller on a pseudo-terminal line, the
sysop's console on another; the ways a visit starts and ends."""

import re
import signal

import pytest

from doorharness import DOOR_SYS, copy_demo, name_door_sys, put_lines, read_lines

FIRST_PROMPT = "Press <ENTER> to Continue"
ERROR_LINE = re.compile(
    r"^Portico: ERROR # {2}(\d+) {2}in Line 0 {2}ON \d\d-\d\d-\d{4} AT \d\d:\d\d:\d\d$")


def written_back(library):
    lines = read_lines(library / "DOOR.SYS")
    assert len(lines) == 52
    return lines


def assert_time_written_back(library):
    """The drop file as read, with the minutes left now on line 19."""
    lines = written_back(library)
    assert int(lines[18]) in (44, 45)  # a minute boundary may pass during the visit
    assert lines[:18] + lines[19:] == DOOR_SYS[:18] + DOOR_SYS[19:]


def test_visit_reaches_the_first_prompt_on_both_screens(door_sys_library, door_run):
    door = door_run(door_sys_library, "quillo!.cfg")

    door.caller.wait_for(FIRST_PROMPT)
    door.sysop.wait_for(FIRST_PROMPT)
    # The sysop's status line names the caller and the time left.
    door.sysop.wait_for("JOHN DOE")
    assert door.sysop.rows()[24][69:73].strip() in ("44", "45")  # minutes left, columns 70-73
    # The probe was answered, so the door speaks ANSI: the prompt is positioned on row 23.
    assert FIRST_PROMPT in door.caller.rows()[22]


def test_caller_hanging_up_writes_the_time_back(door_sys_library, door_run):
    door = door_run(door_sys_library, "quillo!.cfg")
    door.caller.wait_for(FIRST_PROMPT)

    door.caller.hang_up()

    assert door.wait_exit() == 0
    door.assert_no_process_left()
    assert_time_written_back(door_sys_library)
    assert not (door_sys_library / "PORTIC.ERR").exists()


def test_host_stopping_the_door_writes_the_time_back(door_sys_library, door_run):
    door = door_run(door_sys_library, "quillo!.cfg")
    door.caller.wait_for(FIRST_PROMPT)

    door.terminate()

    assert door.wait_exit() == 0
    door.assert_no_process_left()
    assert_time_written_back(door_sys_library)
    assert "Thank you for using" not in door.caller.text()  # a quiet end


def test_sysop_sends_the_caller_back_with_the_farewell(door_sys_library, door_run):
    door = door_run(door_sys_library, "quillo!.cfg")
    door.caller.wait_for(FIRST_PROMPT)

    door.sysop.press("F8")

    door.caller.wait_for("Thank you for using Quillo!")
    door.caller.wait_for("Please wait while Night Owl BBS reloads.")
    assert door.wait_exit() == 0
    door.assert_no_process_left()
    assert_time_written_back(door_sys_library)


def test_missing_drop_file_ends_in_the_error_trap(door_sys_library, door_run):
    (door_sys_library / "DOOR.SYS").unlink()

    door = door_run(door_sys_library, "quillo!.cfg")

    door.sysop.wait_for("File not found  Aborting.......")
    assert door.wait_exit() == 0
    door.assert_no_process_left()
    lines = read_lines(door_sys_library / "PORTIC.ERR")
    assert len(lines) == 1
    assert ERROR_LINE.match(lines[0]).group(1) == "53"
    assert not (door_sys_library / "DOOR.SYS").exists()
    assert door.caller.received == b""  # the line was never opened


def test_a_missing_file_is_named_to_the_sysop(door_sys_library, door_run):
    """Under the door's message, the file and the directory the door looked in,
    for the sysop alone. A door started outside its library, with everything
    else right, meets the library's first file missing."""
    elsewhere = door_sys_library.parent / "elsewhere"
    elsewhere.mkdir()
    put_lines(elsewhere / "quillo!.cfg",
              [str(door_sys_library / "DOOR.SYS"), "Night Owl BBS", "Sam", "Sysop"])
    cases = [
        (elsewhere, "quillo!.cfg", "Thank you for using Quillo!", "sysop.cfg"),
        (door_sys_library, "missing.cfg", "File not found  Aborting.......", "MISSING.CFG"),
        (door_sys_library, "quillo!.cfg", "File not found  Aborting.......", "DOOR.SYS"),
    ]
    for directory, config, message, named in cases:
        if named == "DOOR.SYS":
            (door_sys_library / "DOOR.SYS").unlink()
        door = door_run(directory, config)
        door.sysop.wait_for(message)
        door.sysop.wait_for(f"File: {named}   Working directory: ")
        assert door.wait_exit() == 0
        assert f"File: {named}   Working directory: {directory}" in "".join(door.sysop.rows())
        assert b"Working directory" not in door.caller.received


def test_short_drop_file_is_reported_and_left_alone(door_sys_library, door_run):
    put = door_sys_library / "DOOR.SYS"
    put_lines(put, DOOR_SYS[:51])
    before = put.read_bytes()

    door = door_run(door_sys_library, "quillo!.cfg")

    door.sysop.wait_for("Input Past End  Aborting.......")
    assert door.wait_exit() == 0
    assert ERROR_LINE.match(read_lines(door_sys_library / "PORTIC.ERR")[0]).group(1) == "62"
    assert put.read_bytes() == before


def test_local_run_at_the_console(library, door_run):
    before = sorted(p.name for p in library.iterdir())
    door = door_run(library, "LOCAL", caller=False)

    door.sysop.wait_for(FIRST_PROMPT)
    door.sysop.wait_for("SysOp")  # the local caller on the status line
    door.sysop.press("F8")

    assert door.wait_exit() == 0
    door.assert_no_process_left()
    after = sorted(p.name for p in library.iterdir())
    assert [name for name in after if name not in before] in ([], ["quillo.log"])
    assert "DOOR.SYS" not in after


def test_host_stopping_a_local_run(library, door_run):
    door = door_run(library, "LOCAL", caller=False)
    door.sysop.wait_for(FIRST_PROMPT)

    door.terminate()

    assert door.wait_exit() == 0
    door.assert_no_process_left()
    assert not (library / "DOOR.SYS").exists()


# The sysop's shell around the door: output before it, the terminal's modes
# kept, a prompt after it.
OLD_OUTPUT = ["old output 1", "old output 2", "old output 3"]
AROUND_THE_DOOR = ("printf 'old output 1\\nold output 2\\nold output 3\\n'; "
                   "stty -g > modes.before; \"$@\"; echo \"door ended $?\"; "
                   "stty -g > modes.after; printf 'PROMPT$ '")


def title_then(keys):
    def act(door):
        door.sysop.wait_for(FIRST_PROMPT)
        door.sysop.press(*keys)
    return act


def caller_quits(door):
    for wanted, typed in [(FIRST_PROMPT, "\r"), ("Welcome to", "\r"),
                          ("Enter your selection", "q\r"), ("Thank you for visiting", "\r")]:
        door.caller.wait_for(wanted)
        door.caller.type(typed)


def caller_hangs_up(door):
    door.caller.wait_for(FIRST_PROMPT)
    door.caller.hang_up()


def host_signals(door):
    door.caller.wait_for(FIRST_PROMPT)
    door.terminate(signal.SIGHUP)


def one_minute_left(library):
    lines = list(DOOR_SYS)
    lines[17], lines[18] = "60", "1"
    put_lines(library / "DOOR.SYS", lines)


def no_drop_file(library):
    (library / "DOOR.SYS").unlink()


FAREWELL = ["Thank you for using Quillo!", "Please wait while Night Owl BBS reloads."]
WAYS_OUT = [
    # name, LOCAL, library prepared, what ends the visit, the last words in order
    ("local-end", True, None, title_then(["\r", "\r", "q\r", "\r"]), ["Returning you to DOS"]),
    ("local-F8", True, None, title_then(["F8"]), [FIRST_PROMPT, "Returning you to DOS"]),
    ("caller-quits", False, None, caller_quits, FAREWELL),
    ("F8", False, None, title_then(["F8"]), [FIRST_PROMPT] + FAREWELL),
    ("carrier-lost", False, None, caller_hangs_up, ["Carrier lost ... Loading Night Owl BBS"]),
    ("time-out", False, one_minute_left, lambda door: None,
     ["Sorry, but your time has expired!"] + FAREWELL),
    ("error-trap", False, no_drop_file, lambda door: None,
     ["File not found  Aborting.......", "File: DOOR.SYS"]),
    ("signal", False, None, host_signals, ["Carrier lost ... Loading Night Owl BBS"]),
]


@pytest.mark.parametrize("name, local, prepare, act, last_words", WAYS_OUT,
                         ids=[row[0] for row in WAYS_OUT])
def test_every_way_out_leaves_the_terminal_as_found(name, local, prepare, act, last_words,
                                                    tmp_path, door_run):
    """The sysop's terminal after the door: its normal screen back with what
    was on it, the terminal's modes as they were, the door's last words below
    the old output and the shell's prompt below them."""
    library = name_door_sys(copy_demo(tmp_path / "library"))
    if prepare:
        prepare(library)
    door = door_run(library, "LOCAL" if local else "quillo!.cfg", caller=not local,
                    shell=AROUND_THE_DOOR)
    act(door)
    assert door.wait_exit() == 0
    console = door.sysop
    rows = console.rows()
    assert not console.alternate
    assert not console.screen.cursor.hidden
    assert (library / "modes.after").read_text() == (library / "modes.before").read_text()
    # What was there stays in its rows (a long goodbye may scroll its first
    # lines away), the last words follow, then the shell goes on below.
    old_rows = [row for row in rows if row.startswith("old output")]
    assert old_rows and rows[:len(old_rows)] == OLD_OUTPUT[-len(old_rows):], rows
    ended = rows.index("door ended 0")
    assert rows[ended + 1] == "PROMPT$"
    words = [row.strip() for row in rows[len(old_rows):ended] if row.strip()]
    at = 0
    for wanted in last_words:
        found = [i for i, row in enumerate(words) if i >= at and row.startswith(wanted)]
        assert found, f"{wanted!r} missing from the last words {words}"
        at = found[0] + 1


MAIN_MENU = "Enter the MENU you wish to enter. Q=Quit Door"
SELECTION = "Enter your selection -->"


def looks(terminal, rows=range(1, 24)):
    """What the rows show: each cell's character and colours (a blank's
    background; the terminal's own is black)."""
    shown = []
    for row in rows:
        for column in range(1, 81):
            cell = terminal.cell(row, column)
            background = "black" if cell.bg == "default" else cell.bg
            if cell.data == " ":
                shown.append((" ", background, cell.reverse))
            else:
                shown.append((cell.data, cell.fg, background, cell.bold, cell.reverse))
    return shown


def at_the_main_menu(door):
    caller = door.caller
    for wanted in (FIRST_PROMPT, "Welcome to the Quillo! article library"):
        caller.wait_for(wanted)
        caller.type("\r")
    caller.wait_for(MAIN_MENU)
    caller.wait_for(SELECTION)


def wait_rows(terminal, wanted, shown=looks, timeout=10):
    """Until rows 1-23 of terminal are shown as wanted."""
    with terminal.arrived:
        terminal.arrived.wait_for(lambda: shown(terminal) == wanted, timeout)
    assert shown(terminal) == wanted, terminal.text()


def texts(terminal):
    return terminal.rows()[:23]


@pytest.mark.parametrize("display", ["on", "off"])
def test_chat_end_brings_the_callers_screen_back(display, door_sys_library, door_run):
    """The caller at the main menu has typed 1 when the sysop breaks in; at the
    chat's end the menu is back on his screen as it was, colours and all, the
    cursor at the prompt without the 1, which the chat took; his next answer
    is taken there. With the local display off, F9 then shows that screen."""
    door = door_run(door_sys_library, "quillo!.cfg")
    caller = door.caller
    at_the_main_menu(door)
    door.sysop.wait_for(SELECTION)
    if display == "off":
        door.sysop.press("F9")
        wait_rows(door.sysop, [""] * 23, texts)
    broken_in = looks(caller)
    cursor = (caller.screen.cursor.y, caller.screen.cursor.x)
    caller.type("1")
    caller.wait_for(SELECTION + " 1")

    door.sysop.press("F10")
    caller.wait_for("Sysop CHAT active at")
    caller.type("hello sysop")
    door.sysop.wait_for("hello sysop")
    door.sysop.press("ESC")

    wait_rows(caller, broken_in)
    assert (caller.screen.cursor.y, caller.screen.cursor.x) == cursor
    assert "Sysop CHAT ended at" in caller.received.decode("cp437")
    if display == "off":
        wait_rows(door.sysop, [""] * 23, texts)  # dark again
        door.sysop.press("F9")
        door.sysop.wait_for(MAIN_MENU)
        assert door.sysop.rows()[:23] == caller.rows()[:23]
    caller.type("1\r")
    caller.wait_for("Q=Quit to Main")


def test_f9_shows_what_the_caller_sees_now(door_sys_library, door_run):
    """The display switched off at the title and on again at the main menu:
    the sysop sees the menu the caller has, in its colours."""
    door = door_run(door_sys_library, "quillo!.cfg")
    door.caller.wait_for(FIRST_PROMPT)
    door.sysop.wait_for(FIRST_PROMPT)
    door.sysop.press("F9")
    wait_rows(door.sysop, [""] * 23, texts)
    at_the_main_menu(door)

    door.sysop.press("F9")

    wait_rows(door.sysop, texts(door.caller), texts)
    door.sysop.wait_for("JOHN DOE")  # the status rows too
    # The menu's colours: its title yellow, its numbers in another colour.
    title = door.caller.rows()[0].index("Quillo!")
    assert door.sysop.cell(1, title + 1).fg != "default"
    assert door.sysop.cell(1, title + 1).fg != door.sysop.cell(4, 11).fg
