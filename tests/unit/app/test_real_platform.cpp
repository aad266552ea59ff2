#include <gtest/gtest.h>

#include "app/real_platform.h"

namespace {

struct StreamsCase {
    bool localRun, lineOpen, lineUsesStdio, someComPortIsStdio;
    bool streamsAreCallers;
};

TEST(RealPlatform, WhoseStandardStreams) {
    const StreamsCase cases[] = {
        {false, true, true, true, true},    // the open line is stdio
        {false, true, false, true, false},  // the open line is a device
        {false, false, false, true, true},  // not open yet, but stdio is configured
        {false, false, false, false, false},
        {true, false, false, true, false},  // LOCAL: the streams are the sysop's
        {true, true, true, true, false},
    };
    for (const StreamsCase& c : cases)
        EXPECT_EQ(StandardStreamsAreCallers(c.localRun, c.lineOpen, c.lineUsesStdio,
                                            c.someComPortIsStdio),
                  c.streamsAreCallers)
            << c.localRun << c.lineOpen << c.lineUsesStdio << c.someComPortIsStdio;
}

struct ConsoleCase {
    bool streamsAreCallers, haveOwnTerminal;
    const char* consoleDevice;
    ConsoleChoice expected;
};

TEST(RealPlatform, WhichTerminalTheSysopGets) {
    using Kind = ConsoleChoice::Kind;
    const ConsoleCase cases[] = {
        {false, true, "", {Kind::OwnTerminal, ""}},
        {false, true, "/dev/pts/9", {Kind::OwnTerminal, ""}},
        {false, false, "/dev/pts/9", {Kind::Device, "/dev/pts/9"}},
        {false, false, "", {Kind::None, ""}},
        // The caller's streams are never drawn on, terminal or not.
        {true, true, "", {Kind::None, ""}},
        {true, true, "/dev/pts/9", {Kind::Device, "/dev/pts/9"}},
        {true, false, "/dev/pts/9", {Kind::Device, "/dev/pts/9"}},
    };
    for (const ConsoleCase& c : cases)
        EXPECT_EQ(ChooseConsole(c.streamsAreCallers, c.haveOwnTerminal, c.consoleDevice),
                  c.expected)
            << c.streamsAreCallers << c.haveOwnTerminal << c.consoleDevice;
}

}  // namespace
