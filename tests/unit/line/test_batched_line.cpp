/*
 * Checks that bytes sent through a BatchedLine are kept and reach the line below in one write,
 * ahead of whatever the door does next. Fakes of the line, clock, mirror and processes write to
 * one shared log, so the order of calls across all four can be compared as a list of strings. Rig
 * sets the flushing wrappers over these fakes, tied to the same BatchedLine. Further tests cover
 * the ways a batch ends without a wrapper: a carrier question, destruction, size and a hang-up.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "line/batched_line.h"
#include "support/fake_platform.h"

namespace {

// Every call that reaches the line, clock, mirror and processes below, in order, in one log.
struct Events {
    std::vector<std::string> log;
};

// Send still goes on to FakeSerialLine, so a hang-up on the fake makes it fail. Carrier is not
// overridden and leaves no entry, which is why a log after asking for it shows the write alone.
class LoggedLine : public FakeSerialLine {
  public:
    explicit LoggedLine(Events& events) : events_(events) {}
    bool Send(std::string_view bytes) override {
        events_.log.push_back("send " + std::string(bytes));
        return FakeSerialLine::Send(bytes);
    }
    void SetDtr(bool on) override { events_.log.push_back(on ? "dtr on" : "dtr off"); }
    void SetCharset(CallerCharset) override { events_.log.push_back("charset"); }
    int HandToChild() override {
        events_.log.push_back("hand over");
        return 5;
    }
    void Close() override { events_.log.push_back("close"); }

  private:
    Events& events_;
};

// No time passes here: the three kinds of wait only leave the same word in the log.
class LoggedClock : public FakeClock {
  public:
    explicit LoggedClock(Events& events) : events_(events) {}
    void WaitSeconds(int) override { events_.log.push_back("wait"); }
    void WaitForInputOrNextSecond(int, int) override { events_.log.push_back("wait"); }
    void WaitForInputMilliseconds(int, int) override { events_.log.push_back("wait"); }

  private:
    Events& events_;
};

class LoggedMirror : public ScreenMirror {
  public:
    explicit LoggedMirror(Events& events) : events_(events) {}
    void Present(const VirtualScreen&) override { events_.log.push_back("present"); }
    void Suspend() override { events_.log.push_back("suspend"); }
    void Resume() override {}
    void Bell() override {}
    bool HasConsole() override { return true; }
    void LeaveLines(const std::vector<std::string>&, bool) override {
        events_.log.push_back("last words");
    }

  private:
    Events& events_;
};

class LoggedProcesses : public Processes {
  public:
    explicit LoggedProcesses(Events& events) : events_(events) {}
    int RunCommand(const std::string&, int, const ChildWatch&) override {
        events_.log.push_back("run");
        return 0;
    }
    int RunShell() override {
        events_.log.push_back("shell");
        return 0;
    }
    std::string GetEnv(const std::string&) override { return ""; }

  private:
    Events& events_;
};

// The order of the members matters. Each one holds references to those above it, and they are
// destroyed from the bottom up, so bytes still kept when line goes can reach inner and the log.
struct Rig {
    Events events;
    LoggedLine inner{events};
    BatchedLine line{inner};
    LoggedClock innerClock{events};
    LoggedMirror innerMirror{events};
    LoggedProcesses innerProcesses{events};
    FlushingClock clock{innerClock, line};
    FlushingMirror mirror{innerMirror, line};
    FlushingProcesses processes{innerProcesses, line};
    VirtualScreen screen;
};

// A screen's pieces leave as one write, in order, before whatever the door
// does next that lets time pass, shows the sysop's screen or lets another
// program at the line.
TEST(BatchedLine, AScreensBytesLeaveInOneWriteBeforeTheDoorWaitsOrHandsOver) {
    // The first string is both the log entry the action must leave and the label shown on failure,
    // so the three waits share one word.
    const std::pair<const char*, std::function<void(Rig&)>> cases[] = {
        {"wait", [](Rig& r) { r.clock.WaitForInputOrNextSecond(3, -1); }},
        {"wait", [](Rig& r) { r.clock.WaitSeconds(2); }},
        {"wait", [](Rig& r) { r.clock.WaitForInputMilliseconds(3, 50); }},
        {"present", [](Rig& r) { r.mirror.Present(r.screen); }},
        {"suspend", [](Rig& r) { r.mirror.Suspend(); }},
        {"last words", [](Rig& r) { r.mirror.LeaveLines({"bye"}, false); }},
        {"run", [](Rig& r) { r.processes.RunCommand("sz x", 5, {}); }},
        {"shell", [](Rig& r) { r.processes.RunShell(); }},
        {"hand over", [](Rig& r) { r.line.HandToChild(); }},
        {"dtr off", [](Rig& r) { r.line.SetDtr(false); }},
        {"charset", [](Rig& r) { r.line.SetCharset(CallerCharset::Utf8); }},
        {"close", [](Rig& r) { r.line.Close(); }},
    };
    for (const auto& [event, action] : cases) {
        Rig rig;
        EXPECT_TRUE(rig.line.Send("\x1b[2J"));
        EXPECT_TRUE(rig.line.Send("Title"));
        EXPECT_TRUE(rig.line.Send("\r\n"));
        // An empty log after three sends shows the bytes were kept. The action must then add
        // exactly two entries: the three pieces joined as one send, and its own event.
        EXPECT_TRUE(rig.events.log.empty()) << event;
        action(rig);
        EXPECT_EQ(rig.events.log, (std::vector<std::string>{"send \x1b[2JTitle\r\n", event}))
            << event;
        rig.line.Send("next");
        EXPECT_EQ(rig.events.log.size(), 2u) << event;  // a new batch, kept again
    }
}

// The input loop asks for the carrier before it looks for keys: the page the
// caller waits for leaves first, and a hang-up that write meets is the answer.
TEST(BatchedLine, AskingForTheCarrierSendsWhatWasKeptFirst) {
    Rig rig;
    rig.line.Send("page two");
    EXPECT_TRUE(rig.line.Carrier());
    EXPECT_EQ(rig.events.log, (std::vector<std::string>{"send page two"}));

    Rig gone;
    gone.line.Send("page two");
    // The hang-up comes after the send was accepted, so only the write that Carrier sets off can
    // meet it.
    gone.inner.HangUp();
    EXPECT_FALSE(gone.line.Carrier());
}

TEST(BatchedLine, KeptBytesLeaveWhenTheLineGoesAndWhenTheyGrowLarge) {
    Events events;
    LoggedLine inner(events);
    {
        // The inner scope destroys the line while inner and events are still alive, so the write
        // made on destruction can be seen.
        BatchedLine line(inner);
        line.Send("goodbye");
    }
    EXPECT_EQ(events.log, (std::vector<std::string>{"send goodbye"}));

    Events large;
    LoggedLine innerLarge(large);
    BatchedLine line(innerLarge);
    // Two pages, 12000 bytes, stay kept; the third brings the batch to 18000 and sets off the
    // write. The single entry holds all three pages, so neither an earlier write nor a split one
    // would pass.
    const std::string page(6000, 'x');
    for (int i = 0; i < 3; ++i) line.Send(page);
    ASSERT_EQ(large.log.size(), 1u);
    EXPECT_EQ(large.log[0], "send " + page + page + page);
}

TEST(BatchedLine, ALostCarrierEndsTheBatch) {
    Events events;
    LoggedLine inner(events);
    BatchedLine line(inner);
    inner.HangUp();
    EXPECT_FALSE(line.Send("nobody"));
    EXPECT_FALSE(line.Carrier());
    line.Close();
    EXPECT_EQ(events.log, (std::vector<std::string>{"close"}));  // nothing was kept

    // A hang-up found when the batch is written: the next send fails.
    Events later;
    LoggedLine innerLater(later);
    BatchedLine batched(innerLater);
    // True means only that the bytes were kept. That they cannot be delivered shows at Flush.
    EXPECT_TRUE(batched.Send("half a screen"));
    innerLater.HangUp();
    EXPECT_FALSE(batched.Flush());
    EXPECT_FALSE(batched.Send("more"));
    EXPECT_FALSE(batched.Carrier());
}

}  // namespace
