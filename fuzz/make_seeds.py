#!/usr/bin/env python3
"""Writes the fuzz targets' seed corpora, fuzz/corpus/<target>/, from the
end-to-end fixtures and the demo library: one file per seed, in the input
layout each target's header comment gives. Run it again after a fixture or a
layout changes; seeds already there and not made here are kept."""

import pathlib
import struct
import sys
import tempfile

HERE = pathlib.Path(__file__).resolve().parent
TOP = HERE.parent
sys.path.insert(0, str(TOP / "tests" / "e2e"))

import pcboard_fixtures as pcb  # noqa: E402
import test_drop_files as drops  # noqa: E402

DEMO = TOP / "demo"


def text_drop_seeds():
    """Each text drop file as the e2e visits write it, and a short one."""
    seeds = {}
    with tempfile.TemporaryDirectory() as scratch:
        for kind, make in drops.NODES.items():
            if kind in ("PCBOARD.SYS", "USERS.SYS"):
                continue
            directory = pathlib.Path(scratch) / kind
            directory.mkdir()
            node = make(directory, drops.MINUTES)
            whole = node.drop_file.read_bytes()
            target = "fuzz_" + kind.lower().replace(".", "_").replace("1_def", "_def")
            if not (HERE / (target + ".cpp")).exists():
                continue
            seeds[target] = {"e2e-visit": whole, "cut-short": whole[: len(whole) // 3]}
    seeds["fuzz_door32_sys"] = {"demo": (DEMO / "DOOR32.SYS").read_bytes(),
                                "lf-line-ends": (DEMO / "DOOR32.SYS").read_bytes()
                                .replace(b"\r\n", b"\n")}
    return seeds


def pcboard_seeds():
    sys_record = pcb.pcboard_sys_record()
    user = pcb.pcb_user_record()
    users_sys = pcb.users_sys_record()
    return {
        "fuzz_pcboard_sys": {
            "record-alone": sys_record,
            "record-and-users": sys_record + b"\0USERS\0" + b" " * 400 + user,
        },
        "fuzz_users_sys": {
            "valid-pcboard-sys": b"\0" + users_sys,
            "own-pcboard-sys": bytes([0x80 + len(sys_record) // 2]) + sys_record + users_sys,
        },
    }


def screen_seeds():
    gallery = (DEMO / "GALLERY.ANS").read_bytes()
    hello = (DEMO / "hello.scr").read_bytes()
    markup = (DEMO / "MARKUP.TXT").read_bytes()
    options = bytes([1, 1, 7, 0, 0, 0, 0, 1, 0, 0])
    return {
        "fuzz_virtual_screen": {"gallery-full-window": bytes([1, 23]) + gallery,
                                "hello-window": bytes([3, 20]) + hello},
        "fuzz_markup": {"hello": options + hello, "markup-guide": options + markup[:4000]},
        "fuzz_utf8_keys": {"demo-utf8": markup[:2000].decode("cp437").encode("utf-8"),
                           "accented": "fé au Ünïcode ─│ ".encode("utf-8")},
    }


def key_seeds():
    def keys(*pairs):
        return b"".join(struct.pack("<BH", flag, value) for flag, value in pairs)

    # ncurses' KEY_F(n) is 0o410 + n; the arrows 0o402 to 0o405.
    function_keys = keys(*[(1, 0o410 + n) for n in (3, 4, 5, 7, 8, 9, 10)])
    typed = keys(*[(0, ord(c)) for c in "search me"], (0, 27), (0, ord("x")), (0, 0xE9))
    return {"fuzz_key_decoder": {"function-keys": function_keys, "typed-and-escape": typed}}


def config_seeds():
    menus = sorted(DEMO.glob("menu*.cfg"))
    return {"fuzz_config_fields": {path.name: path.read_bytes() for path in menus[:3]}}


def log_counter_seeds():
    texts = b"\0".join([b"GALLERY.ANS", b"SEARCH.TXT", b"WELCOME.TXT"]) + b"\0\0"
    log = b"\x02\x01".join([b"12-21-92 10:00 JOHN DOE READ GALLERY.ANS",
                            b"12-21-92 10:01 JOHN DOE READ search.txt",
                            b"12-21-92 10:02 MARY READ WELCOME.TXT"]) + b"\x02\x01"
    return {"fuzz_log_counter": {"small-blocks": b"\0" + texts + log,
                                 "large-blocks": b"\x40" + texts + log}}


def telnet_line_seeds():
    # Kept by hand in git: see the files themselves.
    return {}


def main():
    made = {}
    for part in (text_drop_seeds, pcboard_seeds, screen_seeds, key_seeds, config_seeds,
                 log_counter_seeds, telnet_line_seeds):
        made.update(part())
    targets = {path.stem for path in HERE.glob("fuzz_*.cpp")}
    unknown = set(made) - targets
    if unknown:
        sys.exit(f"seeds for no target: {sorted(unknown)}")
    for target, seeds in sorted(made.items()):
        directory = HERE / "corpus" / target
        directory.mkdir(parents=True, exist_ok=True)
        for name, data in seeds.items():
            (directory / name).write_bytes(data)
    bare = sorted(t for t in targets if not any((HERE / "corpus" / t).glob("*")))
    if bare:
        sys.exit(f"targets with no seed: {bare}")


if __name__ == "__main__":
    main()
