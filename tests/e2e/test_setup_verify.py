"""`quillo VERIFY`: the verifier alone, on a prepared article library."""

from doorharness import put_lines
from test_setup import FREE_ARTICLE, colour, menu_file, put, put_fresh_library


def prepared_library(directory):
    put_fresh_library(directory)
    put_lines(directory / "LONG.TXT", [f"line {n}" for n in range(1, 121)])
    put(directory, "empty.txt", b"")
    put(directory, "open.txt", b"one\r\ntwo\r\nthree")
    put(directory, "menu2.cfg", menu_file('"Long one","long.txt",0,"T",7',
                                          '"Nothing","EMPTY.TXT",99,"T",2',
                                          '"EMPTY","missing.txt",17,"T",7',
                                          '"Open end","open.txt",0,"a",22'))


def test_verify_stores_the_counts_and_ends(door_run, tmp_path):
    prepared_library(tmp_path)
    run = door_run(tmp_path, "VERIFY", caller=False)
    assert run.wait_exit() == 0
    assert (tmp_path / "menu2.cfg").read_bytes() == menu_file('"Long one","long.txt",120,"T",7',
                                                              '"Nothing","EMPTY.TXT",0,"T",2',
                                                              '"EMPTY","missing.txt",17,"T",7',
                                                              '"Open end","open.txt",3,"a",22')
    for menu in [1] + list(range(3, 16)):
        assert (tmp_path / f"menu{menu}.cfg").read_bytes() == FREE_ARTICLE * 15
    rows = run.sysop.full_screen_rows()
    assert rows[:3] == ["Quillo Verifier v1.20     08-15-1992", "", "Verifying your files:"]
    assert colour(run.sysop, 1) == ("white", True)
    assert rows[14] == "Processing open.txt line  2"
    assert "Selection --->" not in run.sysop.text()


def test_verify_word_in_any_case_after_blanks(door_run, tmp_path):
    put_fresh_library(tmp_path)
    run = door_run(tmp_path, "  verify", caller=False)
    assert run.wait_exit() == 0
    assert run.sysop.full_screen_rows()[0] == "Quillo Verifier v1.20     08-15-1992"


def test_verify_missing_article_ends_with_file_not_found(door_run, tmp_path):
    prepared_library(tmp_path)
    put(tmp_path, "menu1.cfg", menu_file('"Open","OPEN.TXT",0,"T",7'))
    broken = menu_file('"Gone","gone.txt",5,"T",7')
    put(tmp_path, "menu3.cfg", broken)
    run = door_run(tmp_path, "VERIFY", caller=False)
    assert run.wait_exit() != 0
    assert "File not found (gone.txt)" in run.sysop.text()
    assert run.sysop.received.count(b"File not found (gone.txt)") == 1
    assert (tmp_path / "menu1.cfg").read_bytes() == menu_file('"Open","OPEN.TXT",3,"T",7')
    assert (tmp_path / "menu2.cfg").read_bytes().startswith(b'"Long one","long.txt",120,"T",7\r\n')
    assert (tmp_path / "menu3.cfg").read_bytes() == broken


def broken_library(directory):
    prepared_library(directory)
    put(directory, "menu3.cfg", menu_file('"Gone","gone.txt",5,"T",7'))


def utf8_library(directory):
    """Two articles written on Linux, one CP437 picture that is valid UTF-8 by chance."""
    prepared_library(directory)
    put(directory, "CREME.TXT", "Caf\u00e9 cr\u00e8me\r\n".encode())
    put(directory, "NOTES.TXT", "\ufeffNotes\r\n".encode())
    put(directory, "BOX.ANS", b"\x1b[s\xc4\xb3\r\n")
    put(directory, "menu3.cfg", menu_file('"Creme","CREME.TXT",0,"T",7', '"Box","BOX.ANS",0,"A",7',
                                          '"Notes","NOTES.TXT",0,"T",7'))


def test_verify_leaves_its_last_words_on_the_normal_screen(door_run, tmp_path):
    cases = [
        (prepared_library, 0,
         ["Verified 3 articles in 1 menu; line counts stored in menu2.cfg."]),
        (utf8_library, 0,
         ["Verified 6 articles in 2 menus; line counts stored in menu2.cfg and menu3.cfg. Read as"
          " UTF-8: CREME.TXT and NOTES.TXT."]),
        (broken_library, 1,
         ["File not found (gone.txt)", "File: gone.txt   Working directory: {directory}"]),
    ]
    for number, (prepare, exit_code, last_words) in enumerate(cases):
        directory = tmp_path / str(number)
        directory.mkdir()
        prepare(directory)
        run = door_run(directory, "VERIFY", caller=False)
        assert run.wait_exit() == exit_code
        shown = [line for line in run.sysop.after_full_screen().splitlines() if line.strip()]
        assert shown == [line.format(directory=directory) for line in last_words]
