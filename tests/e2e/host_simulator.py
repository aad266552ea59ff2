"""A BBS host that hands the caller to the door as a descriptor, as Linux hosts do.

    host = HostedDoor(directory, "tcp")     # listens on TCP, a telnet client connects,
                                            # DOOR32.SYS names the accepted socket
    host = HostedDoor(directory, "unix")    # one end of a Unix-domain socket pair
    host = HostedDoor(directory, "pty")     # comm type 0, the door on a pseudo-terminal
    host = HostedDoor(directory, "tcp", drop_file="DOOR.SYS")  # DOOR.SYS and QUILLO_COM1=fd:N
    host = HostedDoor(directory, "tcp", drop_file="DOOR.SYS", door_sys=lines)  # its lines
    host = HostedDoor(directory, "tcp", receive_buffer=4096)  # the caller's SO_RCVBUF
    host = HostedDoor(directory, "tcp", caller_binary=True)  # the caller takes binary mode
    host = HostedDoor(directory, "tcp", telnet=False)  # a relay socket, telnet done by the host
    host = HostedDoor(directory, "telnet-relay")  # the host does telnet with the caller and
                                                  # relays to the door's TCP socket, 0xFF
                                                  # doubled, a CR as it comes (Synchronet's
                                                  # socket I/O)
    host = HostedDoor(directory, "tcp", door32=lambda handle: lines)  # the DOOR32.SYS lines
    host = HostedDoor(directory, "tcp", streams="none")  # standard streams /dev/null, no console
    host = HostedDoor(directory, "pty", handed_socket=True)  # and a socket open in the door too
    host = HostedDoor(directory, "connect")  # the host listens, QUILLO_COM1=connect:HOST:PORT,
                                             # and turns each LF the door sends into CR LF
    host = HostedDoor(directory, "relay")    # standard streams are pipes to a host that
                                             # turns each LF the door sends into CR LF
    host = HostedDoor(directory, "pty", prefix=["strace", ...])  # the door run by a tool
    host.caller.wait_for("...")             # the caller's screen (pyte), as in doorharness
    host.caller.type("3\\r")
    host.caller.wire                        # every byte off the socket, telnet commands too
    host.caller.half_close()                # shutdown(SHUT_WR), and nothing more is read
    host.caller.reset()                     # the connection reset (SO_LINGER 0, close)
    host.wait_exit() -> int                 # the door's exit code

On a socket the caller is Python's telnetlib (a real telnet client: it answers the
door's negotiations itself, refusing binary mode unless told to take it, and keeps
the telnet rule: a NUL after CR is dropped while binary mode is off); its screen
is rendered by pyte. Without telnet the caller reads and writes the bytes as they are. For a transfer,
`host.caller.receive_with(argv, directory)` hands the connection to a Zmodem
receiver (through a small relay that undoes the telnet escaping both ways on a
socket) until the receiver exits; what comes after is the screen's again. The
sysop's console is a pseudo-terminal of its own (none in the pty variant).

Run as a script it starts one door and serves one caller on a TCP port:
    python3 host_simulator.py <library directory> <port>
"""

import codecs
import os
import select
import socket
import struct
import subprocess
import sys
import threading
import time
import warnings

with warnings.catch_warnings():
    warnings.simplefilter("ignore", DeprecationWarning)
    import telnetlib

from doorharness import DOOR_SYS, QUILLO, CallerLine, _Terminal, _session_members, put_lines

IAC, SB, SE = 255, 250, 240
BINARY = b"\x00"


def door32_lines(comm_type, handle):
    return [str(comm_type), str(handle), "38400", "Night Owl BBS", "42", "Jane Reader",
            "Jane", "100", "60", "1", "1"]


def unescape_telnet(data, state, binary=False):
    """The data bytes in data: IAC IAC is 0xFF, commands and subnegotiations go,
    and without binary mode a NUL after CR goes too (the telnet rule). state (a
    dict) carries an unfinished command and a CR across calls."""
    out = bytearray()

    def take(byte):
        if byte == 0 and state.get("cr") and not binary:
            state["cr"] = False
            return
        state["cr"] = byte == 13
        out.append(byte)

    for byte in data:
        mode = state.get("mode", "data")
        if mode == "data":
            if byte == IAC:
                state["mode"] = "iac"
            else:
                take(byte)
        elif mode == "iac":
            if byte == IAC:
                take(IAC)
                state["mode"] = "data"
            elif byte in (251, 252, 253, 254):
                state["mode"] = "option"
            elif byte == SB:
                state["mode"] = "sb"
            else:
                state["mode"] = "data"
        elif mode == "option":
            state["mode"] = "data"
        elif mode == "sb":
            if byte == IAC:
                state["mode"] = "sb-iac"
        elif mode == "sb-iac":
            state["mode"] = "data" if byte == SE else "sb"
    return bytes(out)


class _ReceiverHandOver:
    """For a transfer the screen's reader stops and the connection goes to a
    Zmodem receiver; after the receiver exits it is the screen's again."""

    escaped = False  # the connection carries telnet
    binary = False   # the caller took binary mode for what the door sends

    def _start_reader(self):
        self._pause = threading.Event()
        self._paused = threading.Event()
        self._transfer_mark = 0  # where in .received the last transfer ended

    def _reader_pauses(self):
        if not self._pause.is_set():
            return False
        self._paused.set()
        time.sleep(0.01)
        return True

    def _connection(self):
        raise NotImplementedError

    def _take_pending(self):
        return b""

    def _give_back(self, data):
        self._feed(data)

    def receive_with(self, argv, directory, timeout=60):
        """Runs the receiver in directory on the connection until it exits, or
        until the caller stops reading (stop_reading: then it is killed).
        Returns the receiver's exit code; its standard error is in .errors."""
        self._paused.clear()
        self._pause.set()
        self._paused.wait()
        fd = self._connection()
        # As a terminal that detects Zmodem does, the receiver gets the stream
        # from the sender's first header on, whatever the screen took of it.
        with self._lock:
            start = self.received.rfind(b"**\x18B00", self._transfer_mark)
            pending = self.received[start:] if start >= 0 else b""
        pending += self._take_pending()
        receiver = subprocess.Popen(argv, cwd=directory, stdin=subprocess.PIPE,
                                    stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        state = {}
        try:
            receiver.stdin.write(pending)
            receiver.stdin.flush()
            deadline = time.monotonic() + timeout
            while (receiver.poll() is None and time.monotonic() < deadline
                   and not self.stalled.is_set()):
                ready, _, _ = select.select([fd, receiver.stdout], [], [], 0.05)
                if receiver.stdout in ready:
                    data = os.read(receiver.stdout.fileno(), 65536)
                    if data:
                        os.write(fd, data.replace(b"\xff", b"\xff\xff") if self.escaped else data)
                if fd in ready:
                    data = os.read(fd, 65536)
                    if not data:
                        break
                    if self.escaped:
                        data = unescape_telnet(data, state, self.binary)
                    try:
                        receiver.stdin.write(data)
                        receiver.stdin.flush()
                    except BrokenPipeError:
                        self._give_back(data)  # the receiver ended meanwhile
                        break
            if not self.stalled.is_set():
                receiver.wait(timeout=5)
        finally:
            if receiver.poll() is None:
                receiver.kill()
                receiver.wait()
        self.errors = receiver.stderr.read().decode(errors="replace")
        self._transfer_mark = len(self.received)
        self._pause.clear()
        return receiver.returncode


class _RecordingTelnet(telnetlib.Telnet):
    """telnetlib, keeping every byte as it came off the socket (commands too)."""

    wire = b""

    def fill_rawq(self):
        if self.irawq >= len(self.rawq):
            self.rawq, self.irawq = b"", 0
        data = self.sock.recv(65536)
        self.eof = not data
        self.rawq += data
        self.wire += data

    def read_once(self):
        """The data of one read of the socket (read_very_eager reads on while
        more comes, so a caller who stops reading would stop only when the
        door does)."""
        self.fill_rawq()
        self.process_rawq()
        return self.read_very_lazy()


class TelnetCaller(_ReceiverHandOver, _Terminal):
    """A telnet client on a connected socket; its screen shows CP437."""

    escaped = True

    def __init__(self, sock, binary=False):
        super().__init__("caller", codecs.getincrementaldecoder("cp437")("replace").decode)
        self.telnet = _RecordingTelnet()
        self.telnet.sock = sock
        self.binary = binary
        if binary:
            self.telnet.set_option_negotiation_callback(self._take_binary_only)
        self.sock = sock
        self.screen.answer = lambda text: self.telnet.write(text.encode("ascii"))
        self._start_reader()
        self._stop = threading.Event()
        self._thread = threading.Thread(target=self._read, daemon=True)
        self._thread.start()

    def _read(self):
        self._read_from(self.sock, self.telnet.read_once, self._reader_pauses)

    @staticmethod
    def _take_binary_only(sock, command, option):
        """As telnetlib answers, but binary mode is taken both ways."""
        if command in (telnetlib.DO, telnetlib.DONT):
            yes = command == telnetlib.DO and option == BINARY
            sock.sendall(telnetlib.IAC + (telnetlib.WILL if yes else telnetlib.WONT) + option)
        elif command in (telnetlib.WILL, telnetlib.WONT):
            yes = command == telnetlib.WILL and option == BINARY
            sock.sendall(telnetlib.IAC + (telnetlib.DO if yes else telnetlib.DONT) + option)

    def _connection(self):
        return self.sock.fileno()

    def _take_pending(self):
        pending = self.telnet.cookedq + unescape_telnet(self.telnet.rawq[self.telnet.irawq:], {},
                                                        self.binary)
        self.telnet.cookedq = b""
        self.telnet.rawq, self.telnet.irawq = b"", 0
        return pending

    @property
    def wire(self):
        return self.telnet.wire

    def type(self, data):
        self.telnet.write(data.encode("cp437") if isinstance(data, str) else data)

    def half_close(self):
        """The caller sends its end of stream and reads nothing more."""
        self.stop_reading()
        self.sock.shutdown(socket.SHUT_WR)

    def reset(self):
        """The connection is reset: a close with linger 0 sends RST, not FIN."""
        self.stop_reading()
        self.sock.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
        self.hang_up()

    def hang_up(self):
        if self._stop.is_set():
            return
        self._stop.set()
        self._thread.join()
        self.sock.close()

    close = hang_up


class SocketCaller(_ReceiverHandOver, _Terminal):
    """A caller behind a host that did telnet itself: the bytes pass as they are."""

    def __init__(self, sock):
        super().__init__("caller", codecs.getincrementaldecoder("cp437")("replace").decode)
        self.sock = sock
        self.screen.answer = lambda text: self.sock.sendall(text.encode("ascii"))
        self._start_reader()
        self._stop = threading.Event()
        self._thread = threading.Thread(target=self._read, daemon=True)
        self._thread.start()

    def _read(self):
        self._read_from(self.sock, lambda: self.sock.recv(65536) or None, self._reader_pauses)

    def _connection(self):
        return self.sock.fileno()

    def type(self, data):
        self.sock.sendall(data.encode("cp437") if isinstance(data, str) else data)

    def hang_up(self):
        if self._stop.is_set():
            return
        self._stop.set()
        self._thread.join()
        self.sock.close()

    close = hang_up


class _PipeEnds:
    """The host's ends of the pipes that are the door's standard streams, used
    as a socket: shutdown(SHUT_WR) ends the door's input, SHUT_RD its output."""

    def __init__(self, read_fd, write_fd):
        self.read_fd, self.write_fd = read_fd, write_fd

    def recv(self, size):
        return os.read(self.read_fd, size)

    def sendall(self, data):
        while data:
            data = data[os.write(self.write_fd, data):]

    def shutdown(self, how):
        os.close(self.write_fd if how == socket.SHUT_WR else self.read_fd)


class _LineEndRelay:
    """A host's program between the door's line (its standard streams, or a
    socket the door connected to) and the caller's connection that turns every
    LF the door sends into CR LF, as ENiGMA's writer does in both its modes."""

    def __init__(self, door_end, caller_end):
        self.door_end = door_end
        self.caller_end = caller_end  # a socket; closed by its owner
        for target in (self._to_caller, self._from_caller):
            threading.Thread(target=target, daemon=True).start()

    def _to_caller(self):
        try:
            while data := self.door_end.recv(65536):
                self.caller_end.sendall(data.replace(b"\n", b"\r\n"))
            self.caller_end.shutdown(socket.SHUT_WR)
        except OSError:
            pass
        self._end_door(socket.SHUT_RD)

    def _from_caller(self):
        try:
            while data := self.caller_end.recv(65536):
                self.door_end.sendall(data)
        except OSError:
            pass
        self._end_door(socket.SHUT_WR)  # the caller hung up: the door's input ends

    def _end_door(self, how):
        try:
            self.door_end.shutdown(how)
        except OSError:
            pass


def _tcp_pair():
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.bind(("127.0.0.1", 0))
    listener.listen(1)
    one = socket.create_connection(listener.getsockname())
    other, _ = listener.accept()
    listener.close()
    return one, other


class _TelnetRelay:
    """A host that does telnet with the caller itself and relays to the door's
    socket: what the door sends goes on with each 0xFF doubled and a CR as it
    is (no NUL after it); the caller's data bytes reach the door, commands left out."""

    def __init__(self, door_end, caller_end):
        self.door_end = door_end  # closed by its owner
        self.caller_end = caller_end
        threading.Thread(target=self._to_caller, daemon=True).start()
        threading.Thread(target=self._from_caller, daemon=True).start()

    def _to_caller(self):
        try:
            while data := self.door_end.recv(65536):
                self.caller_end.sendall(data.replace(b"\xff", b"\xff\xff"))
        except OSError:
            pass
        self.caller_end.close()  # the door left: the host hangs up

    def _from_caller(self):
        state = {}
        try:
            while data := self.caller_end.recv(65536):
                self.door_end.sendall(unescape_telnet(data, state, binary=True))
            self.door_end.shutdown(socket.SHUT_WR)
        except OSError:
            pass


class PtyCaller(_ReceiverHandOver, CallerLine):
    """The master side of the caller's pseudo-terminal (the host did telnet)."""

    def __init__(self):
        self._start_reader()
        super().__init__()

    def _holding(self):
        return self._reader_pauses()

    def _connection(self):
        return self.master


class PtyConsole(CallerLine):
    """The sysop's terminal: a pseudo-terminal the door has as its own."""

    def __init__(self):
        super().__init__("utf-8")
        self.name = "sysop"


class HostedDoor:
    """The door started by the simulated host for one caller."""

    def __init__(self, directory, kind, env=None, drop_file="DOOR32.SYS", door_sys=DOOR_SYS,
                 receive_buffer=None, caller_binary=False, telnet=True, door32=None,
                 streams="console", handed_socket=False, prefix=()):
        assert QUILLO, "QUILLO_BIN is not set"
        self.directory = directory
        self.drop_file = drop_file
        self.door_sys = door_sys  # the lines of a DOOR.SYS the host writes
        self.receive_buffer = receive_buffer  # the caller's SO_RCVBUF in bytes, set before connect
        self.caller_binary = caller_binary
        self.telnet = telnet
        self.door32 = door32
        self.streams = streams
        self.command = [*prefix, QUILLO, "quillo!.cfg"]
        self.host_end = None  # the host's end of a socket the door was handed and does not use
        put_lines(directory / "quillo!.cfg", [drop_file.lower(), "Night Owl BBS", "Sam", "Sysop"])
        environment = {"TERM": "xterm-256color", "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
                       "HOME": str(directory), "LANG": "C.UTF-8", **(env or {})}
        if prefix:  # a sanitized door's leak check cannot run under a tracer
            environment.setdefault("ASAN_OPTIONS", "detect_leaks=0")
        if kind == "pty":
            self._start_on_pty(environment, handed_socket)
        elif kind == "connect":
            self._start_connecting(environment)
        elif kind == "relay":
            self._start_on_pipes(environment)
        elif kind == "telnet-relay":
            self._start_behind_telnet_relay(environment)
        else:
            self._start_on_socket(kind, environment)
        self.caller.peer = self.sysop
        self.sysop.peer = self.caller

    def _write_door32(self, comm_type, handle):
        lines = self.door32(handle) if self.door32 else door32_lines(comm_type, handle)
        put_lines(self.directory / "DOOR32.SYS", lines)

    def _no_console(self):
        self.sysop = _Terminal("sysop", lambda data: "")  # no console: nothing drawn
        self.sysop.closed.set()

    def _start_on_socket(self, kind, environment):
        if kind == "tcp":
            listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
            listener.bind(("127.0.0.1", 0))
            listener.listen(1)
            client = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
            if self.receive_buffer:  # a small window fills after a few kilobytes
                client.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, self.receive_buffer)
            client.connect(listener.getsockname())
            handed, _ = listener.accept()
            listener.close()
        else:
            client, handed = socket.socketpair(socket.AF_UNIX, socket.SOCK_STREAM)
        if self.drop_file == "DOOR32.SYS":
            self._write_door32(2, handed.fileno())
        else:  # a host script passing its socket's number
            put_lines(self.directory / self.drop_file, self.door_sys)
            environment["QUILLO_COM1"] = f"fd:{handed.fileno()}"
        self.caller = TelnetCaller(client, self.caller_binary) if self.telnet else SocketCaller(client)
        if self.streams == "none":
            self._no_console()
            console = os.open(os.devnull, os.O_RDWR)
        else:
            self.sysop = PtyConsole()
            console = os.open(self.sysop.device, os.O_RDWR)
        self.process = subprocess.Popen(
            self.command, cwd=self.directory, env=environment,
            stdin=console, stdout=console, stderr=console,
            pass_fds=(handed.fileno(),), start_new_session=True)
        os.close(console)
        handed.close()  # the door has it now; the host keeps no copy

    def _start_on_pty(self, environment, handed_socket):
        # Comm type 0 and no handle: the door's standard streams are the caller's.
        # With a socket handed as well, DOOR32.SYS names it (WWIV's STDIO mode).
        handed = None
        if handed_socket:
            self.host_end, handed = socket.socketpair(socket.AF_UNIX, socket.SOCK_STREAM)
        self._write_door32(0, handed.fileno() if handed else "")
        self.caller = PtyCaller()
        self._no_console()
        line = os.open(self.caller.device, os.O_RDWR)
        self.process = subprocess.Popen(
            self.command, cwd=self.directory, env=environment,
            stdin=line, stdout=line, stderr=subprocess.DEVNULL, start_new_session=True,
            pass_fds=(handed.fileno(),) if handed else ())
        os.close(line)
        if handed:
            handed.close()

    def _start_connecting(self, environment):
        # The host listens and waits for its door (ENiGMA's socket mode).
        listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        listener.bind(("127.0.0.1", 0))
        listener.listen(1)
        host, port = listener.getsockname()
        environment.setdefault("QUILLO_COM1", f"connect:{host}:{port}")
        self._write_door32(2, -1)
        self._no_console()
        self.process = subprocess.Popen(
            self.command, cwd=self.directory, env=environment, stdin=subprocess.DEVNULL,
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)
        listener.settimeout(20)
        connection, _ = listener.accept()
        listener.close()
        connection.settimeout(None)
        client, relay_end = socket.socketpair(socket.AF_UNIX, socket.SOCK_STREAM)
        self.host_end = relay_end
        self._relay = _LineEndRelay(connection, relay_end)
        self.caller = SocketCaller(client)

    def _start_on_pipes(self, environment):
        self._write_door32(2, -1)
        door_in, host_in = os.pipe()
        host_out, door_out = os.pipe()
        client, relay_end = socket.socketpair(socket.AF_UNIX, socket.SOCK_STREAM)
        self._no_console()
        self.process = subprocess.Popen(
            self.command, cwd=self.directory, env=environment, stdin=door_in, stdout=door_out,
            stderr=subprocess.DEVNULL, start_new_session=True)
        os.close(door_in)
        os.close(door_out)
        self.host_end = relay_end
        self._relay = _LineEndRelay(_PipeEnds(host_out, host_in), relay_end)
        self.caller = SocketCaller(client)

    def _start_behind_telnet_relay(self, environment):
        door_end, self.host_end = _tcp_pair()
        caller_end, client = _tcp_pair()
        self._write_door32(2, door_end.fileno())
        self._no_console()
        self.process = subprocess.Popen(
            self.command, cwd=self.directory, env=environment, stdin=subprocess.DEVNULL,
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True,
            pass_fds=(door_end.fileno(),))
        door_end.close()
        self._relay = _TelnetRelay(self.host_end, caller_end)
        self.caller = TelnetCaller(client, self.caller_binary)

    def wait_exit(self, timeout=20):
        try:
            return self.process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            raise AssertionError(f"the door did not end within {timeout} s:\n{self.caller.text()}")

    def assert_no_process_left(self, timeout=5):
        deadline = time.monotonic() + timeout
        while _session_members(self.process.pid):
            if time.monotonic() > deadline:
                raise AssertionError(f"left running: {_session_members(self.process.pid)}")
            time.sleep(0.05)

    def close(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        self.caller.close()
        if self.host_end:
            self.host_end.close()
        if isinstance(self.sysop, CallerLine):
            self.sysop.close()


def main():
    from pathlib import Path
    directory, port = Path(sys.argv[1]), int(sys.argv[2])
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(("127.0.0.1", port))
    listener.listen(1)
    print(f"waiting for a telnet caller on 127.0.0.1:{port}", flush=True)
    handed, _ = listener.accept()
    put_lines(directory / "DOOR32.SYS", door32_lines(2, handed.fileno()))
    door = subprocess.Popen([QUILLO or "quillo", "quillo!.cfg"], cwd=directory,
                            pass_fds=(handed.fileno(),))
    handed.close()
    sys.exit(door.wait())


if __name__ == "__main__":
    main()
