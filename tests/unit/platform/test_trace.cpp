/*
 * Reads back the trace file after direct Trace calls, telnet negotiation and child processes, and
 * checks how a descriptor is described. Tracing is one switch for the whole process: StartTrace
 * with a path turns it on and with an empty string turns it off, so the fixture does both around
 * its tests. Events() removes the time and process id, leaving text that can be compared exactly.
 */
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "line/telnet_line.h"
#include "platform/posix_processes.h"
#include "platform/signals.h"
#include "platform/trace.h"
#include "support/fake_platform.h"
#include "support/pseudo_terminal.h"
#include "support/scratch_directory.h"

namespace {

namespace fs = std::filesystem;

class TraceTest : public testing::Test {
  protected:
    void SetUp() override { StartTrace(path.string()); }
    void TearDown() override { StartTrace(""); }

    // The events, without their stamps.
    std::vector<std::string> Events(const fs::path& file) const {
        std::ifstream in(file);
        std::vector<std::string> events;
        for (std::string line; std::getline(in, line);) {
            // The first "] " closes the process id, so a later one inside the event's text is
            // kept. A line without a stamp is returned whole.
            const size_t end = line.find("] ");
            events.push_back(end == std::string::npos ? line : line.substr(end + 2));
        }
        return events;
    }
    std::vector<std::string> Events() const { return Events(path); }

    const ScratchDirectory scratch;
    const fs::path path = scratch.path() / "trace.txt";
};

TEST_F(TraceTest, OneStampedLineAnEventItsControlsShown) {
    Trace("ANSI probe: answer \x1b[24;80R");
    Trace("a name with\r\na line end");

    std::ifstream in(path);
    std::string first;
    std::getline(in, first);
    // The one group captures the process id, compared with getpid() below.
    const std::regex stamped(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} \[(\d+)\] .*)");
    std::smatch match;
    ASSERT_TRUE(std::regex_match(first, match, stamped)) << first;
    EXPECT_EQ(match[1], std::to_string(getpid()));
    // Control bytes are written as visible escapes, so the CR LF inside the second event does not
    // split it over two lines.
    EXPECT_EQ(Events(), (std::vector<std::string>{"ANSI probe: answer \\x1b[24;80R",
                                                  "a name with\\x0d\\x0aa line end"}));
}

TEST_F(TraceTest, NothingIsWrittenOnceStopped) {
    StartTrace("");
    EXPECT_FALSE(TraceOn());
    Trace("lost");
    // SetUp may already have created the file, so an empty one passes as well as none.
    EXPECT_FALSE(fs::exists(path) && fs::file_size(path) > 0);
}

TEST_F(TraceTest, AFullFileMovesAsideSoTheTraceStaysWithinTwiceTheBound) {
    constexpr size_t kBoundBytes = 400;
    // With a five-digit process id, "event 99" takes 41 bytes with its stamp and line end, so nine
    // such lines fit into 400 bytes. A hundred events therefore move the file aside many times.
    StartTrace(path.string(), kBoundBytes);
    for (int event = 0; event < 100; ++event) Trace("event " + std::to_string(event));

    const fs::path earlier = path.string() + ".1";
    EXPECT_LE(fs::file_size(path), kBoundBytes);
    EXPECT_LE(fs::file_size(earlier), kBoundBytes);
    // More than half full shows that the file was moved for lack of room and not too early.
    EXPECT_GT(fs::file_size(earlier), kBoundBytes / 2);
    EXPECT_EQ(Events().back(), "event 99");
    // Position 6 skips "event ", leaving the number. The current file must begin one after the
    // earlier one ends, for example 94 after 93, so no event is lost or repeated at the move.
    EXPECT_EQ(std::stoi(Events().front().substr(6)),
              std::stoi(Events(earlier).back().substr(6)) + 1);
}

TEST(TraceDescribeDescriptor, WhatTheHandedOverDescriptorIs) {
    int pair[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    const int tcp = socket(AF_INET, SOCK_STREAM, 0);
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    const PseudoTerminal terminal;
    // A number well above those just opened, where no descriptor is expected to be open.
    const int closed = pipeEnds[1] + 100;

    EXPECT_EQ(DescribeDescriptor(pair[0]), "Unix-domain socket");
    EXPECT_EQ(DescribeDescriptor(tcp), "TCP socket");
    EXPECT_EQ(DescribeDescriptor(pipeEnds[0]), "pipe");
    EXPECT_EQ(DescribeDescriptor(terminal.slave), "terminal " + terminal.slavePath);
    EXPECT_EQ(DescribeDescriptor(closed), "closed");
    for (const int fd : {pair[0], pair[1], tcp, pipeEnds[0], pipeEnds[1]}) close(fd);
}

TEST_F(TraceTest, EveryTelnetNegotiationSentAndHeard) {
    const std::string iac = "\xFF";
    FakeSerialLine inner;
    TelnetLine line(inner, [] { return true; });
    // Open sends the door's four offers, which is why they come first in the expected trace.
    ASSERT_TRUE(line.Open(1, 0));
    // The caller takes ECHO, refuses SGA and offers NAWS, which the door refuses;
    // then TTYPE, its IAC in a read of its own.
    inner.Feed(iac + "\xFD\x01" + iac + "\xFE\x03" + iac + "\xFB\x1F" + iac);
    // Handles the bytes fed so far. The trailing IAC has to be remembered until the next read
    // brings the rest of the command.
    line.ByteWaiting();
    inner.Feed("\xFB\x18");
    line.ByteWaiting();

    // The caller's DO ECHO and DONT SGA answer the door's own offers and get no reply; the two
    // WILLs are new offers, and a DONT follows each.
    EXPECT_EQ(Events(), (std::vector<std::string>{
                            "telnet: sent WILL ECHO",
                            "telnet: sent WILL SGA",
                            "telnet: sent WILL BINARY",
                            "telnet: sent DO BINARY",
                            "telnet: caller DO ECHO",
                            "telnet: caller DONT SGA",
                            "telnet: caller WILL NAWS",
                            "telnet: sent DONT NAWS",
                            "telnet: caller WILL TTYPE",
                            "telnet: sent DONT TTYPE",
                        }));
}

TEST_F(TraceTest, EachChildWithItsCommandLineAndExitStatus) {
    InstallSignalHandlers();
    PosixProcesses processes;
    processes.RunCommand("exit 3", -1, {});

    EXPECT_EQ(Events(), (std::vector<std::string>{"child: /bin/sh -c 'exit 3': started",
                                                  "child: /bin/sh -c 'exit 3': exit status 3"}));
}

// The line must paste back into a shell as the same command, quotes and all.
TEST_F(TraceTest, AChildsCommandLineQuotedAsTheShellTakesIt) {
    InstallSignalHandlers();
    PosixProcesses processes;
    // The shell takes the text after # as a comment, so the lone quote does no harm when the
    // command runs.
    processes.RunCommand("exit 0 # it's", -1, {});

    // A quote inside single quotes is written by closing them, adding an escaped quote and opening
    // them again: it's becomes it'\''s.
    EXPECT_EQ(Events().front(), "child: /bin/sh -c 'exit 0 # it'\\''s': started");
}

}  // namespace
