"""PCBoard drop files for end-to-end visits: PCBOARD.SYS, the users file,
PCBOARD.DAT and USERS.SYS, built field by field at their byte offsets, and
readers for what the door writes back.

Typical use:

    node = write_pcboard_node(tmp_path)            # the PCBOARD.SYS kind
    config_line_1 = node["drop_file"]               # path for the door's config
    ... run a visit ...
    assert read_pcboard_sys(node["pcboard_sys"])["minutes_left"] == 57 - used

    node = write_users_sys_node(tmp_path)          # the USERS.SYS kind
"""

import os
import struct

PCBOARD_SYS_LENGTH = 128
USER_RECORD_LENGTH = 400
USERS_SYS_LENGTH = 258


def _text(value, width, fill=b" "):
    data = value.encode("cp437") if isinstance(value, str) else bytes(value)
    return data[:width].ljust(width, fill)


def _int16(value):
    return struct.pack("<H", value & 0xFFFF)


def _int32(value):
    return struct.pack("<I", value & 0xFFFFFFFF)


def _flag(on):
    return b"-1" if on else b" 0"


def pcboard_sys_record(
    *,
    connect_speed="14400",
    port_speed="38400",
    graphics="Y",
    user_record=2,
    first_name="JOHN",
    password="SECRET",
    user_name="JOHN Q PUBLIC",
    logon_time="10:15",
    minutes_used=3,
    time_limit=60,
    download_limit_k=100,
    minutes_left=57,
    node=1,
    com_port=1,
    display=True,
    sysop_next=" ",
    language="    ",
):
    """The 128-byte PCBOARD.SYS record. The unused bytes hold distinct values,
    so a writer that touches them shows."""
    hours, minutes = (int(part) for part in logon_time.split(":"))
    record = b"".join(
        [
            _flag(display),                      # 0 local display
            _flag(False),                        # 2 printer
            _flag(True),                         # 4 page bell
            _flag(False),                        # 6 caller alarm
            _text(sysop_next, 1),                # 8 sysop next
            _flag(True),                         # 9 error-corrected
            _text(graphics, 1),                  # 11 graphics
            b"U",                                # 12 node chat
            _text(port_speed, 5),                # 13 port speed
            _text(connect_speed, 5),             # 18 connect speed ("Local")
            _int16(user_record),                 # 23 users-file record
            _text(first_name, 15),               # 25 first name
            _text(password, 12),                 # 40 password
            _int16(hours * 60 + minutes),        # 52 logon, minutes since midnight
            _int16(minutes_used),                # 54 minutes used
            _text(logon_time, 5),                # 56 logon time HH:MM
            _int16(time_limit),                  # 61 time limit
            _int16(download_limit_k),            # 63 download limit, K
            b"0",                                # 65 conference
            bytes(range(0xA0, 0xAE)),            # 66 unused (14)
            _text(language, 4),                  # 80 language
            _text(user_name, 25),                # 84 user name
            _int16(minutes_left),                # 109 minutes left
            bytes([node & 0xFF]),                # 111 node number
            bytes(range(0xB0, 0xBD)),            # 112 unused (13)
            str(com_port).encode()[:1],          # 125 COM port digit
            b"\xC0\xC1",                         # 126 unused
        ]
    )
    assert len(record) == PCBOARD_SYS_LENGTH
    return record


def pcb_user_record(
    *,
    name="JOHN Q PUBLIC",
    city="SPRINGFIELD, IL",
    security=110,
    times_on=345,
    last_date="921220",
    elapsed_minutes=1234,
):
    """One 400-byte record of the PCBoard users file."""
    record = b"".join(
        [
            _text(name, 25),                     # 0 name
            _text(city, 24),                     # 25 city
            _text("SECRET", 12),                 # 49 password
            _text("217-555-0100", 13),           # 61 data phone
            _text("217-555-0199", 13),           # 74 home phone
            _text(last_date, 6),                 # 87 last date on, YYMMDD
            b"21:30",                            # 93 last time on
            b"N",                                # 98 expert mode
            b"Z",                                # 99 protocol
            b" ",                                # 100
            b"921219",                           # 101 last new-files scan
            bytes([security & 0xFF]),            # 107 security level
            _int16(times_on),                    # 108 times on
            bytes([24]),                         # 110 screen length
            _int16(12),                          # 111 uploads
            _int16(87),                          # 113 downloads
            bytes(8),                            # 115
            _text("Likes ANSI art", 30),         # 123 comment
            bytes(30),                           # 153
            _int16(elapsed_minutes),             # 183 elapsed minutes
            b"931231",                           # 185 expiration date
        ]
    )
    return record.ljust(USER_RECORD_LENGTH, b" ")


def users_sys_record(
    *,
    user_name="JOHN Q PUBLIC",
    security=110,
    elapsed_minutes=1234,
    expert=True,
):
    """The first 258 bytes of USERS.SYS (texts NUL-padded, as PCBoard leaves them)."""
    record = b"".join(
        [
            bytes(range(0x20, 0x47)),            # 0 header (39)
            b"\x00",                             # 39 set to 1 by the door
            _text(user_name, 26, b"\0"),         # 40 name
            _text("SPRINGFIELD, IL", 25, b"\0"),  # 66 city
            _text("SECRET", 13, b"\0"),          # 91 password
            _text("217-555-0100", 14),           # 104 data phone
            _text("217-555-0199", 14),           # 118 home phone
            _int16(33648),                       # 132 date number of the last call
            b"21:30 ",                           # 134 time of the last call
            bytes([1 if expert else 0]),         # 140 expert mode
            b"Z",                                # 141 protocol
            b"\x60\x61\x62",                     # 142
            _int16(security),                    # 145 security level
            _int16(345),                         # 147 times on
            bytes([24]),                         # 149 screen length
            _int16(12),                          # 150 uploads
            _int16(87),                          # 152 downloads
            _int32(51200),                       # 154 bytes downloaded today
            _text("Likes ANSI art", 31, b"\0"),  # 158 comment
            bytes(range(0x70, 0x8F)),            # 189 (31)
            _int16(elapsed_minutes),             # 220 elapsed minutes
            b"\x90\x91\x92\x93",                 # 222
            _int16(2),                           # 226 last conference
            _int32(3500000),                     # 228 bytes downloaded
            _int32(250000),                      # 232 bytes uploaded
            b"\x00",                             # 236 delete flag
            bytes(range(0xE0, 0xED)),            # 237 (13)
            _int32(1500),                        # 250 messages read
            _int32(75),                          # 254 messages left
        ]
    )
    assert len(record) == USERS_SYS_LENGTH
    return record


def pcboard_dat(users_file, caller_log_base):
    """PCBOARD.DAT: 119 CR LF lines; line 29 the users file, line 30 the caller log."""
    lines = []
    for number in range(1, 120):
        if number == 29:
            lines.append(users_file)
        elif number == 30:
            lines.append(caller_log_base)
        else:
            lines.append("setting %d" % number)
    return "".join(line + "\r\n" for line in lines).encode("cp437")


def caller_log_path(caller_log_base, node):
    """The node's caller log: the base path with the node number (none for 0)."""
    return caller_log_base + (str(node) if node > 0 else "")


def _write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as handle:
        handle.write(data)


def _write_common(directory, dat_name, node, **pcboard):
    directory = str(directory)
    users_file = os.path.join(directory, "main", "users")
    caller_log_base = os.path.join(directory, "main", "CALLER")
    _write(
        users_file,
        pcb_user_record(name="SYSOP", city="HOME") + pcb_user_record(),
    )
    _write(os.path.join(directory, dat_name), pcboard_dat(users_file, caller_log_base))
    pcboard_sys = os.path.join(directory, "PCBOARD.SYS")
    _write(pcboard_sys, pcboard_sys_record(node=node, **pcboard))
    return {
        "pcboard_sys": pcboard_sys,
        "users_file": users_file,
        "caller_log": caller_log_path(caller_log_base, node),
    }


def write_pcboard_node(directory, *, node=1, **pcboard):
    """A node directory for the PCBOARD.SYS kind: PCBOARD.SYS, PCBOARD.DAT beside
    it and the users file it names (the caller is record 2). Keyword arguments
    go to pcboard_sys_record (connect_speed="Local" for a local caller).
    Returns the paths; "drop_file" is line 1 of the door's configuration."""
    paths = _write_common(directory, "PCBOARD.DAT", node, **pcboard)
    paths["drop_file"] = paths["pcboard_sys"]
    return paths


def write_users_sys_node(directory, *, node=1, users_sys=None, **pcboard):
    """A node directory for the USERS.SYS kind: USERS.SYS, the PCBOARD.SYS
    beside it, USERS.DAT (the name the door derives from USERS.SYS) and the
    users file. users_sys: keyword arguments for users_sys_record."""
    paths = _write_common(directory, "USERS.DAT", node, **pcboard)
    paths["users_sys"] = os.path.join(str(directory), "USERS.SYS")
    # PCBoard keeps more after the caller's record; the door must leave it.
    _write(paths["users_sys"], users_sys_record(**(users_sys or {})) + b"PCBoard extension records")
    paths["drop_file"] = paths["users_sys"]
    return paths


def read_pcboard_sys(path):
    """The fields of PCBOARD.SYS the door writes back."""
    with open(path, "rb") as handle:
        record = handle.read()
    return {
        "bytes": record,
        "display": record[0:2],
        "printer": record[2:4],
        "page_bell": record[4:6],
        "caller_alarm": record[6:8],
        "sysop_next": record[8:9],
        "graphics": record[11:12],
        "minutes_used": struct.unpack_from("<h", record, 54)[0],
        "download_limit_k": struct.unpack_from("<h", record, 63)[0],
        "minutes_left": struct.unpack_from("<h", record, 109)[0],
        # A log-off leaves the flags and sysop-next and blanks the rest.
        "logged_off": record[9:PCBOARD_SYS_LENGTH] == b" " * 119,
    }


def read_users_sys(path):
    """The fields of USERS.SYS the door writes back."""
    with open(path, "rb") as handle:
        record = handle.read()
    return {
        "bytes": record,
        "written_flag": record[39],
        "date_number": struct.unpack_from("<H", record, 132)[0],
        "time": record[134:140].decode("cp437"),
        "security": struct.unpack_from("<h", record, 145)[0],
        "elapsed_minutes": struct.unpack_from("<h", record, 220)[0],
    }
