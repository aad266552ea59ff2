"""How each visit ended stays in quillo.log: the opening, then one line that
names what ended the visit and when."""

import os
import re

import pytest
from doorharness import DOOR_SYS, put_lines, read_lines

FIRST_PROMPT = "Press <ENTER> to Continue"
MAIN_PROMPT = "Enter your selection -->"
FAKETIME = "/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1"


def to_main_menu(door):
    door.caller.wait_for(FIRST_PROMPT)
    door.caller.type("\r")
    door.caller.wait_for("Welcome to the Quillo! article library")
    door.caller.type("\r")
    door.caller.wait_for(MAIN_PROMPT)


def hang_up(door, clock):
    to_main_menu(door)
    door.caller.hang_up()


def keyboard_timeout(door, clock):
    to_main_menu(door)
    clock.write_text("+300\n")  # five minutes of the caller's silence
    # The door sleeps until its next rule is due, in real time; a NUL is no
    # key, but wakes it to look at its clock.
    door.caller.type("\x00")
    door.caller.wait_for("Keyboard timeout after")


def expired_time(door, clock):
    door.caller.wait_for("Sorry, but your time has expired!")


def sysop_f8(door, clock):
    to_main_menu(door)
    door.sysop.press("F8")
    door.caller.wait_for("Thank you for using Quillo!")


@pytest.mark.parametrize("ending, minutes_left, line", [
    (hang_up, "45", "CARRIER LOST"),
    (keyboard_timeout, "45", "KEYBOARD TIMEOUT"),
    (expired_time, "1", "TIME EXPIRED"),
    (sysop_f8, "45", "SENT BACK BY THE SYSOP"),
])
def test_the_log_says_how_the_visit_ended(library, tmp_path, door_run, ending, minutes_left, line):
    if not os.path.exists(FAKETIME):
        pytest.skip("libfaketime is not installed")
    put_lines(library / "quillo!.cfg", ["door.sys", "Night Owl BBS", "Sam", "Sysop"])
    put_lines(library / "DOOR.SYS", DOOR_SYS[:18] + [minutes_left] + DOOR_SYS[19:])
    # The door's clock (monotonic too) moves only as the test says.
    clock = tmp_path / "faketime"
    clock.write_text("+0\n")
    door = door_run(library, "quillo!.cfg", env={
        "LD_PRELOAD": FAKETIME, "FAKETIME_TIMESTAMP_FILE": str(clock), "FAKETIME_NO_CACHE": "1",
        "ASAN_OPTIONS": "verify_asan_link_order=0"})
    ending(door, clock)
    assert door.wait_exit(timeout=20) == 0
    log = read_lines(library / "quillo.log")
    assert log[0] == "=" * 65
    assert log[1].startswith("DOOR OPENED by JOHN DOE on ")
    assert re.fullmatch(line + r" at \d\d:\d\d:\d\d", log[-1]), log
    assert len(log) == 3


def test_a_quit_is_closed_once(door_sys_library, door_run):
    """The caller's quit logs its closing; a hang-up at the farewell adds nothing."""
    door = door_run(door_sys_library, "quillo!.cfg")
    to_main_menu(door)
    door.caller.type("Q\r")
    door.caller.wait_for("Thank you for visiting the Quillo! library")
    door.caller.hang_up()
    assert door.wait_exit() == 0
    log = read_lines(door_sys_library / "quillo.log")
    assert re.fullmatch(r"DOOR CLOSED at \d\d:\d\d:\d\d", log[-1]), log
    assert len(log) == 3
