/*
 * Drives PosixSerialLine over real pseudo-terminals, pipes and sockets, with the test itself
 * holding the caller's end. The line is opened either by COM port, where an environment variable
 * names the device, or directly by a name such as fd:7 or connect:host:port. The tests then follow
 * bytes in both directions, the carrier, the terminal modes and who still owns the descriptor
 * after Close. Input comes through the kernel, so they wait until the line is readable before they
 * read. The last test ends a child process with the line still open.
 */
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <csignal>
#include <exception>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>

#include "line/posix_serial_line.h"
#include "platform/signals.h"
#include "support/pseudo_terminal.h"

namespace {

struct PathCase {
    int comPort;
    const char* variable;
    std::optional<std::string> value;
    const char* expected;
};

TEST(DevicePathForComPort, DefaultsAndOverrides) {
    // Port n defaults to /dev/ttyS(n-1), so 4 gives ttyS3. An empty variable counts as none, stdio
    // is recognised in either case and comes back in lower case, and port 0 has no path even when
    // its variable is set.
    const PathCase cases[] = {
        {1, "QUILLO_COM1", std::nullopt, "/dev/ttyS0"},
        {4, "QUILLO_COM4", std::nullopt, "/dev/ttyS3"},
        {1, "QUILLO_COM1", "", "/dev/ttyS0"},
        {2, "QUILLO_COM2", "/dev/ttyUSB0", "/dev/ttyUSB0"},
        {3, "QUILLO_COM3", "stdio", "stdio"},
        {3, "QUILLO_COM3", "STDIO", "stdio"},
        {0, "QUILLO_COM0", "/dev/pts/1", ""},
    };
    for (const PathCase& c : cases) {
        ScopedEnv env(c.variable, c.value);
        EXPECT_EQ(DevicePathForComPort(c.comPort), c.expected) << c.comPort;
    }
}

// Takes only what has already arrived and does not wait for more, so the tests call WaitReadable
// first.
std::string ReadAll(SerialLine& line) {
    std::string got;
    while (line.ByteWaiting()) got += static_cast<char>(line.ReadByte());
    return got;
}

// The caller side of the test is the master; the door opens the slave.
class SerialLineOverPty : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(pty.slavePath.empty());
        InstallSignalHandlers();
    }
    PseudoTerminal pty;
    // Declared after pty because its value is read from pty.slavePath, which must exist by then.
    ScopedEnv com1{"QUILLO_COM1", pty.slavePath};
};

TEST_F(SerialLineOverPty, BytesBothWaysUntranslatedAndNotEchoed) {
    PosixSerialLine line;
    ASSERT_TRUE(line.Open(1, 0));
    EXPECT_FALSE(line.UsesStdio());
    EXPECT_TRUE(line.Carrier());
    // With nothing typed, ReadByte must return 0 at once and not block.
    EXPECT_FALSE(line.ByteWaiting());
    EXPECT_EQ(line.ReadByte(), 0);

    // These bytes show whether the terminal is raw: with the usual settings it would turn \r into
    // \n and take \x7F as an erase key.
    pty.Type("AB\r\x7F\xCD");
    ASSERT_TRUE(WaitReadable(line.Fd()));
    EXPECT_EQ(ReadAll(line), "AB\r\x7F\xCD");

    // Had the line echoed, "AB" would come back before the reply.
    ASSERT_TRUE(line.Send("Z\r\n\xC9"));
    // The line end also shows that output is left alone: a terminal that processes output would
    // turn \n into \r\n and the caller would see \r\r\n.
    EXPECT_EQ(pty.ReadUntil("\xC9"), "Z\r\n\xC9");
}

TEST_F(SerialLineOverPty, RawWhileOpenRestoredOnClose) {
    // Makes sure echo is on to begin with; otherwise finding it off after Open would prove
    // nothing.
    ASSERT_NE(pty.LocalModes() & ECHO, 0u);
    PosixSerialLine line;
    ASSERT_TRUE(line.Open(1, 0));
    EXPECT_EQ(pty.LocalModes() & (ECHO | ICANON | ISIG), 0u);
    line.Close();
    EXPECT_NE(pty.LocalModes() & (ECHO | ICANON), 0u);
    EXPECT_EQ(line.Fd(), -1);
    EXPECT_FALSE(line.Carrier());
}

TEST_F(SerialLineOverPty, HangUpOfTheOtherSideDropsTheCarrier) {
    PosixSerialLine line;
    ASSERT_TRUE(line.Open(1, 0));
    ASSERT_TRUE(line.Carrier());
    // Closing the master is how a pseudo-terminal hangs up on its slave.
    pty.CloseMaster();
    ASSERT_TRUE(WaitReadable(line.Fd()));
    EXPECT_FALSE(line.Carrier());
    EXPECT_FALSE(line.Send("lost"));
}

TEST_F(SerialLineOverPty, ReopensAfterClose) {
    PosixSerialLine line;
    ASSERT_TRUE(line.Open(1, 0));
    // Close must leave the object fit for another Open of the same port.
    line.Close();
    ASSERT_TRUE(line.Open(1, 0));
    pty.Type("x");
    ASSERT_TRUE(WaitReadable(line.Fd()));
    EXPECT_EQ(line.ReadByte(), 'x');
}

TEST_F(SerialLineOverPty, FlushInputDropsWhatArrived) {
    PosixSerialLine line;
    ASSERT_TRUE(line.Open(1, 0));
    pty.Type("old");
    ASSERT_TRUE(WaitReadable(line.Fd()));
    line.FlushInput();
    EXPECT_FALSE(line.ByteWaiting());
}

TEST_F(SerialLineOverPty, HangupSignalDropsTheCarrier) {
    PosixSerialLine line;
    ASSERT_TRUE(line.Open(1, 0));
    // raise returns only after the handler has run, so the next line already sees its effect. The
    // terminal itself is still connected, which means the signal alone brings the carrier down.
    raise(SIGHUP);
    EXPECT_FALSE(line.Carrier());
    EXPECT_FALSE(line.Send("x"));
    // The hang-up is remembered outside the line object, so it has to be cleared here or later
    // tests in this process would find no carrier.
    ResetHangupSignal();
    EXPECT_TRUE(line.Carrier());
}

TEST(SerialLine, MissingDeviceDoesNotOpen) {
    // A line that failed to open can still be asked: it reports no descriptor, no carrier and no
    // input, and refuses to send.
    ScopedEnv com2("QUILLO_COM2", "/nonexistent/tty");
    PosixSerialLine line;
    EXPECT_FALSE(line.Open(2, 0));
    EXPECT_EQ(line.Fd(), -1);
    EXPECT_FALSE(line.Carrier());
    EXPECT_FALSE(line.Send("x"));
    EXPECT_FALSE(line.ByteWaiting());
}

// With COM2 set to stdio, Open(2, 0) uses the two descriptors given to the constructor, so the
// tests can put their own in place of the real standard streams.
class StdioLine : public testing::Test {
  protected:
    void SetUp() override { InstallSignalHandlers(); }
    ScopedEnv com2{"QUILLO_COM2", "stdio"};
};

TEST_F(StdioLine, ATerminalOnTheStandardStreams) {
    PseudoTerminal pty;
    // One terminal serves as both input and output, hence the same descriptor twice.
    PosixSerialLine line(pty.slave, pty.slave);
    ASSERT_TRUE(line.Open(2, 0));
    EXPECT_TRUE(line.UsesStdio());
    EXPECT_TRUE(line.RelayedByHost());
    EXPECT_EQ(line.Fd(), pty.slave);
    EXPECT_EQ(line.WriteFd(), pty.slave);
    EXPECT_EQ(pty.LocalModes() & (ECHO | ICANON | ISIG), 0u);

    pty.Type("hi\r");
    ASSERT_TRUE(WaitReadable(line.Fd()));
    EXPECT_EQ(ReadAll(line), "hi\r");
    ASSERT_TRUE(line.Send("ok\r\n"));
    EXPECT_EQ(pty.ReadUntil("\n"), "ok\r\n");

    line.Close();
    EXPECT_NE(pty.LocalModes() & ECHO, 0u);
    // F_GETFD fails with -1 on a closed descriptor, so any other answer means it is still open.
    EXPECT_GE(fcntl(pty.slave, F_GETFD), 0) << "the standard streams stay open";
}

TEST_F(StdioLine, PipesOnTheStandardStreams) {
    // A pipe runs one way, so two are needed. Index 0 is the end to read from and index 1 the end
    // to write to.
    int callerToDoor[2], doorToCaller[2];
    ASSERT_EQ(pipe(callerToDoor), 0);
    ASSERT_EQ(pipe(doorToCaller), 0);
    PosixSerialLine line(callerToDoor[0], doorToCaller[1]);
    ASSERT_TRUE(line.Open(2, 0));
    EXPECT_EQ(line.Fd(), callerToDoor[0]);
    EXPECT_EQ(line.WriteFd(), doorToCaller[1]);

    ASSERT_TRUE(line.Send("menu"));
    // The zeroed buffer is longer than the four bytes expected, which leaves a terminator for the
    // string comparison.
    char got[8] = {};
    ASSERT_EQ(read(doorToCaller[0], got, sizeof got), 4);
    EXPECT_STREQ(got, "menu");

    // The caller stops listening: the next send reports the hang-up.
    close(doorToCaller[0]);
    // By default, writing to a pipe without a reader raises SIGPIPE and ends the process, so
    // getting false back also shows that the signal did not do that.
    EXPECT_FALSE(line.Send("more"));

    line.Close();
    ASSERT_TRUE(line.Open(2, 0));
    ASSERT_EQ(write(callerToDoor[1], "q", 1), 1);
    close(callerToDoor[1]);  // end of input after the byte
    ASSERT_TRUE(WaitReadable(line.Fd()));
    // The byte written before the end of input is still delivered. Once it is read only the end is
    // left, and the carrier is down.
    EXPECT_EQ(line.ReadByte(), 'q');
    EXPECT_FALSE(line.Carrier());
    line.Close();
    close(callerToDoor[0]);
    close(doorToCaller[1]);
}

TEST(InheritedDescriptor, OnlyFdAndANumber) {
    // The prefix may be in either case, but digits must follow it right to the end, so 7x and -1
    // are refused. Descriptor 0 is valid, which is why a missing number is nullopt and not 0.
    const std::pair<const char*, std::optional<int>> cases[] = {
        {"fd:7", 7},
        {"FD:12", 12},
        {"fd:0", 0},
        {"fd:", std::nullopt},
        {"fd:-1", std::nullopt},
        {"fd:7x", std::nullopt},
        {"/dev/fd:3", std::nullopt},
        {"stdio", std::nullopt},
    };
    for (const auto& [name, fd] : cases) EXPECT_EQ(InheritedDescriptor(name), fd) << name;
}

// A socket the host handed over; the test keeps the caller's end.
class InheritedSocket : public testing::Test {
  protected:
    void SetUp() override {
        InstallSignalHandlers();
        int pair[2];
        ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
        caller = pair[0];
        door = pair[1];
    }
    // A caller of -1 means the test has closed that end already; closing the number again could
    // hit a descriptor that has since reused it. The door's end is closed here because the line
    // leaves it open.
    void TearDown() override {
        if (caller >= 0) close(caller);
        close(door);
    }
    std::string Name() const { return "fd:" + std::to_string(door); }
    int caller = -1, door = -1;
};

TEST_F(InheritedSocket, IsTheLineAndStaysTheHostsAfterClose) {
    // Taken before the line opens. These flags belong to the open socket and not to one
    // descriptor, so a change left behind would reach everyone who shares it.
    const int hostFlags = fcntl(door, F_GETFL);
    PosixSerialLine line;
    ASSERT_TRUE(line.OpenNamed(Name()));
    EXPECT_TRUE(line.IsSocket());
    EXPECT_FALSE(line.UsesStdio());
    EXPECT_FALSE(line.RelayedByHost()) << "the caller's own connection";
    EXPECT_EQ(line.Fd(), door);
    EXPECT_TRUE(line.Carrier());
    ASSERT_TRUE(line.Send("menu"));
    char got[8] = {};
    ASSERT_EQ(read(caller, got, sizeof got), 4);
    EXPECT_STREQ(got, "menu");
    ASSERT_EQ(write(caller, "k", 1), 1);
    ASSERT_TRUE(WaitReadable(line.Fd()));
    EXPECT_EQ(line.ReadByte(), 'k');

    line.Close();
    EXPECT_EQ(fcntl(door, F_GETFL), hostFlags) << "the host's flags come back";
    ASSERT_TRUE(line.OpenNamed(Name())) << "open again after the port recovery";
}

// A TCP listener on a port of the loopback the kernel picks; address is where.
int LoopbackListener(sockaddr_in& address) {
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // The address must come in zeroed: port 0 asks the kernel for a free port, and getsockname
    // writes its choice back for the caller to connect to.
    if (bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener, 1) != 0 ||
        getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        close(listener);
        return -1;
    }
    return listener;
}

TEST(InheritedTcpSocket, SendsWithoutWaitingForAcknowledgements) {
    sockaddr_in address{};
    const int listener = LoopbackListener(address);
    ASSERT_GE(listener, 0);
    const int caller = socket(AF_INET, SOCK_STREAM, 0);
    // The kernel completes the connection from the listen queue, so connect returns before accept
    // is called and one thread is enough.
    ASSERT_EQ(connect(caller, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    const int door = accept(listener, nullptr, nullptr);
    ASSERT_GE(door, 0);

    PosixSerialLine line;
    ASSERT_TRUE(line.OpenNamed("fd:" + std::to_string(door)));
    int noDelay = 0;
    socklen_t size = sizeof noDelay;
    // TCP_NODELAY turns off Nagle's algorithm, which can hold back a small write while earlier
    // data is unacknowledged. The test can ask its own descriptor, since the line uses that same
    // socket.
    ASSERT_EQ(getsockopt(door, IPPROTO_TCP, TCP_NODELAY, &noDelay, &size), 0);
    EXPECT_NE(noDelay, 0);

    line.Close();
    close(door);
    close(caller);
    close(listener);
}

TEST_F(InheritedSocket, TheCarrierIsThePeer) {
    struct Case {
        const char* what;
        std::function<void(int)> hangUp;
    };
    // Shutting down only the sending side leaves the caller able to receive, yet the line treats
    // that end of stream as a hang-up too and refuses to send.
    const Case cases[] = {
        {"end of stream", [](int fd) { shutdown(fd, SHUT_WR); }},
        {"closed", [](int fd) { close(fd); }},
        {"reset",
         [](int fd) {
             linger abort{1, 0};  // a TCP peer's RST; a Unix socket simply closes
             setsockopt(fd, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
             close(fd);
         }},
    };
    for (const Case& c : cases) {
        // Run by hand to give each case a new pair of sockets; the test framework makes its own
        // calls only before the first case and after the last.
        TearDown();
        SetUp();
        PosixSerialLine line;
        ASSERT_TRUE(line.OpenNamed(Name()));
        c.hangUp(caller);
        // The other two cases closed the descriptor themselves, so it is marked as gone for
        // TearDown. After the shutdown it is still open and TearDown must close it.
        if (std::string(c.what) != "end of stream") caller = -1;
        ASSERT_TRUE(WaitReadable(line.Fd())) << c.what;
        EXPECT_FALSE(line.Carrier()) << c.what;
        EXPECT_FALSE(line.Send("x")) << c.what;
    }
}

TEST(InheritedDescriptorLine, RefusesWhatIsNoCallersLine) {
    int closedFd = open("/dev/null", O_RDONLY);
    ASSERT_GE(closedFd, 0);
    close(closedFd);
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    const int file = open("/proc/self/exe", O_RDONLY);
    // A pipe end runs one way and a regular file has no caller behind it. Pipes are accepted as
    // the standard streams, where there are two of them, but not under an fd: name.
    const int cases[] = {closedFd, pipeEnds[0], file};
    for (const int fd : cases) {
        PosixSerialLine line;
        EXPECT_FALSE(line.OpenNamed("fd:" + std::to_string(fd))) << fd;
        EXPECT_EQ(line.Fd(), -1);
    }
    close(pipeEnds[0]);
    close(pipeEnds[1]);
    close(file);
}

TEST(ConnectTarget, HostAndPortOfAConnectName) {
    struct Case {
        const char* name;
        std::optional<std::pair<std::string, std::string>> target;
    };
    // The brackets let an IPv6 host contain colons and are not part of the result: [::1]:8888
    // gives ::1 and 8888. A name that lacks the host or the port gives nothing.
    const Case cases[] = {
        {"connect:127.0.0.1:8888", std::pair{"127.0.0.1", "8888"}},
        {"CONNECT:localhost:2323", std::pair{"localhost", "2323"}},
        {"connect:[::1]:8888", std::pair{"::1", "8888"}},
        {"connect:8888", std::nullopt},
        {"connect::8888", std::nullopt},
        {"connect:localhost:", std::nullopt},
        {"connect:", std::nullopt},
        {"fd:6", std::nullopt},
        {"/dev/ttyS0", std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<HostAndPort> found = ConnectTarget(c.name);
        ASSERT_EQ(found.has_value(), c.target.has_value()) << c.name;
        if (found) {
            EXPECT_EQ(found->host, c.target->first) << c.name;
            EXPECT_EQ(found->port, c.target->second) << c.name;
        }
    }
}

// The door connects to a host that listens for it; the socket is the door's
// own, closed at Close. A port nobody listens on is no line.
TEST(ConnectedLine, TalksToTheListenerAndClosesItsSocket) {
    sockaddr_in address{};
    const int listener = LoopbackListener(address);
    ASSERT_GE(listener, 0);
    // sin_port is in network byte order and has to be converted before it is printed as a number.
    const std::string name = "connect:127.0.0.1:" + std::to_string(ntohs(address.sin_port));

    PosixSerialLine line;
    ASSERT_TRUE(line.OpenNamed(name));
    EXPECT_TRUE(line.IsSocket());
    EXPECT_TRUE(line.Connected());
    EXPECT_TRUE(line.RelayedByHost()) << "the host's program between door and caller";
    const int host = accept(listener, nullptr, nullptr);
    ASSERT_GE(host, 0);
    ASSERT_TRUE(line.Send("hello"));
    char got[5];
    // TCP may deliver the five bytes in pieces, so MSG_WAITALL waits for them all. The buffer has
    // no room for a terminator, hence the explicit length in the comparison.
    ASSERT_EQ(recv(host, got, sizeof got, MSG_WAITALL), 5);
    EXPECT_EQ(std::string(got, 5), "hello");
    ASSERT_EQ(send(host, "x", 1, 0), 1);
    ASSERT_TRUE(WaitReadable(line.Fd()));
    EXPECT_EQ(line.ReadByte(), 'x');
    line.Close();
    EXPECT_FALSE(line.Connected());
    EXPECT_FALSE(line.RelayedByHost());
    // recv returns 0 when the peer has closed in an orderly way. Unlike an inherited descriptor,
    // which Close leaves open, this socket was made by the line and ends with it.
    EXPECT_EQ(recv(host, got, 1, 0), 0) << "the door's end is closed";
    close(host);
    close(listener);  // nobody listens there any more
    EXPECT_FALSE(line.OpenNamed(name));
    EXPECT_EQ(line.Fd(), -1);
}

TEST(LineKind, WhatADescriptorIsWithoutTakingIt) {
    int sockets[2], pipeEnds[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, sockets), 0);
    ASSERT_EQ(pipe(pipeEnds), 0);
    const int file = open("/proc/self/exe", O_RDONLY);
    PseudoTerminal pty;
    const std::pair<int, LineKind> cases[] = {
        {sockets[0], LineKind::Socket},
        {pipeEnds[0], LineKind::Pipe},
        {pty.slave, LineKind::Terminal},
        {file, LineKind::Other},
        {-1, LineKind::None},
    };
    for (const auto& [fd, kind] : cases) {
        EXPECT_EQ(DescriptorKind(fd), kind) << fd;
        // The lines asked here are temporaries that were never opened, so finding out the kind
        // neither needs nor changes an open line.
        EXPECT_EQ(PosixSerialLine().KindOfNamed("fd:" + std::to_string(fd)),
                  fd < 0 ? LineKind::None : kind)
            << fd;
        // For stdio the answer comes from the descriptor given to the constructor, so the same
        // kinds are expected, None for -1 included.
        EXPECT_EQ(PosixSerialLine(fd, fd).KindOfNamed("stdio"), kind) << fd;
    }
    EXPECT_EQ(PosixSerialLine().KindOfNamed("/dev/ttyS0"), LineKind::None);
    close(file);
    for (const int fd : {sockets[0], sockets[1], pipeEnds[0], pipeEnds[1]}) close(fd);
}

TEST_F(SerialLineOverPty, AnInheritedTerminalIsTheLine) {
    PosixSerialLine line;
    // The terminal is named by its descriptor this time, but it must be made raw and restored just
    // like one opened by path.
    ASSERT_TRUE(line.OpenNamed("fd:" + std::to_string(pty.slave)));
    EXPECT_FALSE(line.IsSocket());
    EXPECT_EQ(pty.LocalModes() & ECHO, 0u) << "raw while the door has it";
    pty.Type("hi\r");
    ASSERT_TRUE(WaitReadable(line.Fd()));
    EXPECT_EQ(ReadAll(line), "hi\r");
    line.Close();
    EXPECT_NE(pty.LocalModes() & ECHO, 0u);
    EXPECT_GE(fcntl(pty.slave, F_GETFD), 0) << "the host's descriptor stays open";
}

// However the program ends, the terminal it made raw is given back.
enum class Ending { Exit, UncaughtException };

class LineRestoredAtEnd : public testing::TestWithParam<Ending> {};

PosixSerialLine* lineLeftOpen = nullptr;  // never destroyed: only the exit path restores

[[noreturn]] void EndTheChild(Ending ending) {
    // std::exit runs exit handlers and destroys static objects, but it does not delete what
    // lineLeftOpen points to, so the line's destructor cannot be what restores the terminal.
    if (ending == Ending::Exit) std::exit(0);
    // An exception that escapes a thread's function ends in std::terminate.
    std::thread([] { throw std::runtime_error("not caught"); }).join();
    // The exception has ended the process by now; this call keeps the promise of [[noreturn]].
    std::abort();
}

TEST_P(LineRestoredAtEnd, TerminalSettingsComeBack) {
    PseudoTerminal pty;
    ScopedEnv com1("QUILLO_COM1", pty.slavePath);
    const Ending ending = GetParam();
    // The first function runs in the child to open the line, the second ends that process in the
    // way under test.
    const ChildHoldingTerminal child(
        [] {
            lineLeftOpen = new PosixSerialLine;
            return lineLeftOpen->Open(1, 0);
        },
        [ending] { EndTheChild(ending); });
    ASSERT_EQ(child.TookTerminal(), 'y');
    EXPECT_EQ(pty.LocalModes() & ECHO, 0u) << "raw while the child runs";
    ASSERT_TRUE(child.Release());
    // Terminal settings belong to the terminal and not to a process, so the child's raw mode is
    // visible here and would outlast the child if nothing put it back.
    EXPECT_NE(pty.LocalModes() & ECHO, 0u);
}

INSTANTIATE_TEST_SUITE_P(Endings, LineRestoredAtEnd,
                         testing::Values(Ending::Exit, Ending::UncaughtException));

}  // namespace
