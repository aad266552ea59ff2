/*
 * Runs real shell children through PosixProcesses and checks their exit status, streams,
 * environment and how they were ended. A test either gives the child one end of a CallerConnection
 * and reads its output from the other, or lets the child write into a scratch directory and reads
 * the file back afterwards. Console and terminal hand-over are callbacks, set on the processes
 * object before the run they affect. ShellTest puts a recording script in SHELL, and the last
 * suite passes RunCommand a ChildWatch that must end children long before they would finish.
 */
#include <gtest/gtest.h>
#include <sys/socket.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/child_watch.h"
#include "platform/posix_processes.h"
#include "platform/signals.h"
#include "support/pseudo_terminal.h"
#include "support/scratch_directory.h"

namespace {

namespace fs = std::filesystem;

// Both ends of a two-way connection: the door hands one end to the child as
// the caller's line, the test plays the caller on the other.
struct CallerConnection {
    // Close-on-exec keeps these two numbers out of the program the child runs. A copy made with
    // dup2 onto 0 or 1 does not carry the flag, so the child can still have the line there.
    CallerConnection() { socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends); }
    ~CallerConnection() {
        close(ends[0]);
        close(ends[1]);
    }
    int door() const { return ends[0]; }
    std::string CallerReads() const {
        // Ends the door's sending side, so the read below meets end of file after the buffered
        // bytes instead of waiting for more. Call this after the child is done: nothing can be
        // sent from the door's end afterwards.
        shutdown(ends[0], SHUT_WR);
        std::string got;
        char chunk[4096];
        ssize_t count;
        // count is set only once WaitReadable succeeds. End of file (0) and a read error (-1) both
        // end the loop.
        while (WaitReadable(ends[1]) && (count = read(ends[1], chunk, sizeof chunk)) > 0)
            got.append(chunk, static_cast<size_t>(count));
        return got;
    }
    int ends[2] = {-1, -1};
};

// googletest builds a new fixture for each test, so callbacks set on one test's processes do not
// reach the next.
class ProcessesTest : public testing::Test {
  protected:
    void SetUp() override { InstallSignalHandlers(); }

    // A file that was never written reads back as an empty string, so the caller's comparison
    // fails rather than this helper.
    std::string ReadBack(const std::string& name) {
        std::ifstream in(directory / name);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    PosixProcesses processes;
    // Must stay declared before directory, which is initialised from it.
    const ScratchDirectory scratch;
    const fs::path directory = scratch.path();
};

TEST_F(ProcessesTest, ExitStatusOfTheCommand) {
    // A child ended by a signal reports 128 plus the signal's number: SIGTERM is 15, so the third
    // case expects 143. 127 is the shell's own status for a command it cannot find.
    const std::pair<const char*, int> cases[] = {
        {"true", 0},
        {"exit 3", 3},
        {"kill -TERM $$", 128 + SIGTERM},
        {"no_such_program_quillo_test 2>/dev/null", 127},
    };
    for (const auto& [command, status] : cases)
        EXPECT_EQ(processes.RunCommand(command, -1, {}), status) << command;
}

TEST_F(ProcessesTest, TheCallersLineIsTheChildsStdinAndStdout) {
    CallerConnection caller;
    // Sent before the child starts and held in the socket's buffer, because RunCommand does not
    // return until the child has ended. The shell's read needs the line end to succeed.
    ASSERT_EQ(write(caller.ends[1], "abc\n", 4), 4);
    EXPECT_EQ(processes.RunCommand("read answer; echo \"got:$answer\"", caller.door(), {}), 0);
    EXPECT_EQ(caller.CallerReads(), "got:abc\n");
}

TEST_F(ProcessesTest, TheDoorsWrappersComeFirstOnPath) {
    const std::string libexec = LibexecDir();
    ASSERT_TRUE(fs::is_directory(libexec)) << libexec;
    CallerConnection caller;
    // The first output line shows the whole PATH, with the wrappers' directory put before the
    // unchanged old value; the second shows which PKZIP a lookup then finds.
    EXPECT_EQ(processes.RunCommand("printf '%s\\n' \"$PATH\"; command -v PKZIP", caller.door(), {}),
              0);
    EXPECT_EQ(caller.CallerReads(),
              libexec + ":" + std::getenv("PATH") + "\n" + libexec + "/PKZIP\n");
}

// The door's line is non-blocking; a child given it must see a blocking one,
// and the door must get its own mode back.
TEST_F(ProcessesTest, TheChildGetsTheLineBlocking) {
    CallerConnection caller;
    // O_NONBLOCK belongs to the open file description, which duplicated descriptors share.
    // Changing it for the child therefore changes it for the door too, until it is put back.
    const int flags = fcntl(caller.door(), F_GETFL);
    ASSERT_EQ(fcntl(caller.door(), F_SETFL, flags | O_NONBLOCK), 0);
    // /proc/self is grep itself, whose descriptor 0 is inherited from the shell.
    EXPECT_EQ(processes.RunCommand("grep '^flags' /proc/self/fdinfo/0", caller.door(), {}), 0);
    EXPECT_NE(fcntl(caller.door(), F_GETFL) & O_NONBLOCK, 0);
    const std::string line = caller.CallerReads();  // "flags:\t0100002"
    // fdinfo prints the flags in octal, hence base 8. Where O_NONBLOCK is 04000, a line left
    // non-blocking would read 0104002 instead of 0100002.
    const long childFlags =
        std::strtol(line.substr(line.find_first_of("01234567")).c_str(), nullptr, 8);
    EXPECT_EQ(childFlags & O_NONBLOCK, 0) << line;
}

// For a socket the link reads "socket:[inode]", which differs between the two ends of a pair, so
// equal links mean the same end. Throws if the descriptor is not open.
std::string LinkOf(int fd) {
    return fs::read_symlink("/proc/self/fd/" + std::to_string(fd));
}

// What the child's descriptors 0, 1 and 2 are, for each kind of door.
TEST_F(ProcessesTest, WhereTheChildsStreamsGo) {
    CallerConnection caller;
    PseudoTerminal console;
    const std::string callerLine = LinkOf(caller.door());
    struct Case {
        const char* name;
        SysopConsole sysop;
        int callerFd;
        std::vector<std::string> expected;
    };
    // Each row gives the sysop's console, the caller's descriptor and the links expected for 0, 1
    // and 2. With the flag false, streams not redirected stay the test's own; with it true they go
    // to the console device, or to /dev/null without one. The caller's line replaces 0 and 1 but
    // not 2. Handing on descriptor 0 leaves 1 as the process's own output, not a copy of 0.
    const Case cases[] = {
        {"OwnTerminalWithTheLine", {false, -1}, caller.door(), {callerLine, callerLine, LinkOf(2)}},
        {"OwnTerminalWithoutTheLine", {false, -1}, -1, {LinkOf(0), LinkOf(1), LinkOf(2)}},
        {"ConsoleDeviceGetsErrors",
         {false, console.slave},
         -1,
         {LinkOf(0), LinkOf(1), console.slavePath}},
        {"CallersStreamsNoConsole", {true, -1}, -1, {"/dev/null", "/dev/null", "/dev/null"}},
        {"CallersStreamsWithConsole",
         {true, console.slave},
         -1,
         {console.slavePath, console.slavePath, console.slavePath}},
        {"CallersStreamsHandedOn", {true, -1}, STDIN_FILENO, {LinkOf(0), LinkOf(1), "/dev/null"}},
        {"CallersLineAndConsole",
         {true, console.slave},
         caller.door(),
         {callerLine, callerLine, console.slavePath}},
    };
    for (const Case& c : cases) {
        // The callback refers to the loop's case, which outlives this run; the next turn replaces
        // the callback.
        processes.SetSysopConsole([&c] { return c.sysop; });
        // The answer goes to a file because standard output is itself under test and may be
        // /dev/null.
        const std::string output = (directory / "streams").string();
        // $(...) reads the shell's own descriptors, before any redirection.
        const std::string command =
            "a=$(readlink /proc/$$/fd/0) b=$(readlink /proc/$$/fd/1) c=$(readlink /proc/$$/fd/2);"
            " printf '%s\\n' \"$a\" \"$b\" \"$c\" > '" +
            output + "'";
        ASSERT_EQ(processes.RunCommand(command, c.callerFd, {}), 0) << c.name;
        std::vector<std::string> links;
        std::istringstream lines(ReadBack("streams"));
        for (std::string line; std::getline(lines, line);) links.push_back(line);
        EXPECT_EQ(links, c.expected) << c.name;
    }
}

TEST_F(ProcessesTest, TheTerminalIsHandedOverAroundAChild) {
    std::vector<std::string> events;
    // The child creates this file, so its presence tells each callback whether the child has
    // already run. The right order gives "release" and then "retake"; a wrong one gives the longer
    // texts.
    const fs::path marker = directory / "ran";
    processes.SetTerminalHandOver(
        [&] { events.push_back(fs::exists(marker) ? "release after" : "release"); },
        [&] { events.push_back(fs::exists(marker) ? "retake" : "retake before"); });
    EXPECT_EQ(processes.RunCommand("touch '" + marker.string() + "'", -1, {}), 0);
    EXPECT_EQ(events, (std::vector<std::string>{"release", "retake"}));
}

class ShellTest : public ProcessesTest {
  protected:
    void SetUp() override {
        ProcessesTest::SetUp();
        shellScript = directory / "shell";
        // The temporary stream is closed at the end of this statement. The script must not still
        // be open for writing when it is run, or Linux refuses to execute it.
        std::ofstream(shellScript)
            << "#!/bin/sh\npwd > '" << (directory / "where").string()
            << "'\nreadlink /proc/$$/fd/0 >> '" << (directory / "where").string() << "'\nexit 4\n";
        fs::permissions(shellScript, fs::perms::owner_all);
    }
    fs::path shellScript;
};

TEST_F(ShellTest, RunsTheSysopsShellHereAndWaits) {
    ScopedEnv shell("SHELL", shellScript.string());
    // The 4 is the script's own exit status, so RunShell must have waited for it.
    EXPECT_EQ(processes.RunShell(), 4);
    EXPECT_EQ(ReadBack("where"), fs::current_path().string() + "\n" + LinkOf(0) + "\n");
}

TEST_F(ShellTest, OnTheConsoleDevice) {
    ScopedEnv shell("SHELL", shellScript.string());
    PseudoTerminal console;
    processes.SetSysopConsole([&] { return SysopConsole{true, console.slave}; });
    EXPECT_EQ(processes.RunShell(), 4);
    EXPECT_EQ(ReadBack("where"), fs::current_path().string() + "\n" + console.slavePath + "\n");
}

TEST_F(ShellTest, NeverOnTheCallersLine) {
    ScopedEnv shell("SHELL", shellScript.string());
    // The standard streams are the caller's and there is no console device, so the shell has
    // nowhere to run. The file the script would have written proves that it never started.
    processes.SetSysopConsole([] { return SysopConsole{true, -1}; });
    EXPECT_EQ(processes.RunShell(), -1);
    EXPECT_FALSE(fs::exists(directory / "where"));
}

TEST_F(ShellTest, AShellThatCannotStart) {
    // The missing program is the shell itself, so the result is -1, unlike the 127 that a running
    // shell reports for an unknown command.
    ScopedEnv shell("SHELL", (directory / "missing").string());
    EXPECT_EQ(processes.RunShell(), -1);
}

TEST_F(ProcessesTest, EnvironmentVariables) {
    ScopedEnv set("QUILLO_TEST_VALUE", "C:\\PCB");
    ScopedEnv unset("QUILLO_TEST_UNSET", std::nullopt);
    EXPECT_EQ(processes.GetEnv("QUILLO_TEST_VALUE"), "C:\\PCB");
    // An unset variable reads as an empty string, so a caller cannot tell it from one set to
    // nothing.
    EXPECT_EQ(processes.GetEnv("QUILLO_TEST_UNSET"), "");
}

}  // namespace

namespace {

// A child that has the caller's line and would run for ever: the watch ends
// it, with everything it started, and says why.
TEST(ChildWatchTest, TheCallersEndAStalledLineOrTheTimeEndsTheChildAndItsChildren) {
    struct Case {
        const char* name;
        const char* command;
        bool callerCloses;
        long long timeLeftMilliseconds, stallMilliseconds;
        ChildEnd end;
    };
    for (const Case& c : {
             // The last case ignores TERM, and its sleeps inherit that, so the watch must go
             // beyond TERM to leave no process behind.
             Case{"half-close", "sleep 30 & wait", true, -1, -1, ChildEnd::CallerGone},
             Case{"time up", "sleep 30 & wait", false, 300, -1, ChildEnd::TimeUp},
             // A full line that never drains: nobody reads the caller's end.
             Case{"stalled line", "yes", false, -1, 1500, ChildEnd::CallerGone},
             Case{"TERM ignored", "trap '' TERM; sleep 30 & wait; sleep 30", false, 300, -1,
                  ChildEnd::TimeUp},
         }) {
        CallerConnection caller;
        // Done before the child starts, so the door's end is already at end of file when the watch
        // begins.
        if (c.callerCloses) shutdown(caller.ends[1], SHUT_WR);
        // A new object for each case, so LastChildEnd cannot be left over from the one before.
        PosixProcesses processes;
        const ChildWatch watch{caller.door(), caller.door(), c.timeLeftMilliseconds,
                               c.stallMilliseconds};

        processes.RunCommand(c.command, caller.door(), watch);

        EXPECT_EQ(processes.LastChildEnd(), c.end) << c.name;
        EXPECT_TRUE(DescendantsOf(getpid()).empty()) << c.name << ": a child was left";
    }
}

}  // namespace
