#pragma once
// Fakes of the platform parts, and a Door over them, for unit tests.

#include <algorithm>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "door/door.h"
#include "platform/platform.h"

// Records every byte sent; feeds scripted bytes; hangs up when told.
class FakeSerialLine : public SerialLine {
  public:
    bool Open(int16_t comPort, int16_t irq) override;
    bool OpenNamed(const std::string& name) override;
    void Close() override { open = false; }
    LineKind KindOfNamed(const std::string& name) const override {
        const auto found = kinds.find(name);
        return found == kinds.end() ? LineKind::None : found->second;
    }
    void FlushInput() override { incoming.clear(); }
    bool ByteWaiting() override { return !incoming.empty(); }
    uint8_t ReadByte() override;
    bool Send(std::string_view bytes) override;
    size_t PendingBytes() const override { return pending.size(); }
    bool SendPending() override;
    void DropPending() override { pending.clear(); }
    bool IsSerialPort() const override { return serialPort; }
    bool RelayedByHost() const override { return relayedByHost; }
    bool Carrier() override { return carrier; }
    void SetDtr(bool on) override { dtrChanges.push_back(on); }
    int Fd() const override { return fd; }
    int WriteFd() const override { return fd; }
    CallerCharset Charset() const override { return charset; }
    void SetCharset(CallerCharset settled) override { charset = settled; }
    int HandToChild() override { return fd; }
    void TakeBackFromChild() override {}

    void Feed(std::string_view bytes) {
        incoming.insert(incoming.end(), bytes.begin(), bytes.end());
    }
    void HangUp() { carrier = false; }
    // Runs after every send that reached the caller: a terminal's answer.
    std::function<void(std::string_view)> onSend;

    std::string sent;
    std::string pending;     // sent while stalled: not yet taken by the line
    bool stalled = false;    // the caller's side takes nothing
    bool serialPort = true;  // a port with modem lines, reopened when quiet
    bool relayedByHost = false;
    std::deque<char> incoming;
    bool carrier = true;
    bool open = false;
    bool openSucceeds = true;
    int opens = 0;
    int16_t lastComPort = 0, lastIrq = 0;
    std::vector<std::string> namedOpens;     // every OpenNamed, in order
    std::vector<std::string> namesThatOpen;  // OpenNamed succeeds for these only
    std::map<std::string, LineKind> kinds;   // what "stdio" and "fd:<N>" are; None if not here
    std::vector<bool> dtrChanges;
    int fd = -1;  // handed to a child program as the caller's line
    CallerCharset charset = CallerCharset::Cp437;
};

class FakeKeyboard : public Keyboard {
  public:
    std::string ReadKey() override;
    int Fd() const override { return -1; }
    void Press(std::string key) { keys.push_back(std::move(key)); }
    std::deque<std::string> keys;
};

// Advances only when told, or when the door waits.
class FakeClock : public Clock {
  public:
    TimeOfDay Now() override { return time; }
    CalendarDate Today() override { return date; }
    void WaitSeconds(int seconds) override {
        Advance(seconds);
        waitedSeconds += seconds;
        if (afterWait) afterWait();
    }
    void WaitForInputOrNextSecond(int, int) override {
        Advance(1);
        ++inputWaits;
        if (afterWait) afterWait();
    }
    long long Milliseconds() override { return milliseconds; }
    // A second at a time up to the deadline (one second without one), as the
    // afterWait script runs; wakes early when wakes() says something is ready.
    unsigned Wait(const WaitSet& set) override;
    // Wakes early when the test says input comes sooner (nextInputAt).
    void WaitForInputMilliseconds(int, int waited) override {
        long long until = milliseconds + waited;
        if (nextInputAt) until = std::max(milliseconds, std::min(until, nextInputAt()));
        milliseconds = until;
        if (afterWait) afterWait();
    }
    // The time of day, reached as time passing (the monotonic count moves by
    // the same seconds, back for an earlier time) ...
    void Set(int hours, int minutes, int seconds);
    // ... or as the wall clock set by hand: the count stays where it is.
    void SetWallClock(int hours, int minutes, int seconds) { time = {hours, minutes, seconds}; }
    void Advance(int seconds);  // rolls over midnight into the next day

    TimeOfDay time{10, 0, 0};
    CalendarDate date{1992, 12, 21};
    int waitedSeconds = 0;
    int inputWaits = 0;
    long long advancedSeconds = 0;  // by Advance and the waits, whatever Set did
    long long milliseconds = 0;     // by Advance and every wait
    // Runs after every wait: a test's script of what happens at which time.
    std::function<void()> afterWait;
    std::function<long long()> nextInputAt;
    std::function<bool()> wakes;        // FakeDoor: a byte, a key, a hang-up
    int waits = 0;                      // calls of Wait
    long long carriedMilliseconds = 0;  // of a second not yet passed
};

class FakeProcesses : public Processes {
  public:
    int RunCommand(const std::string& commandLine, int callerFd, const ChildWatch& watch) override;
    ChildEnd LastChildEnd() const override { return end; }
    int RunShell() override {
        ++shells;
        return 0;
    }
    std::string GetEnv(const std::string& name) override;

    std::vector<std::string> commands;
    std::vector<int> callerFds;
    std::vector<ChildWatch> watches;
    ChildEnd end = ChildEnd::Exited;  // how every child ends
    int result = 0;
    int shells = 0;
    std::vector<std::pair<std::string, std::string>> environment;
};

class FakeMirror : public ScreenMirror {
  public:
    void Present(const VirtualScreen&) override { ++presents; }
    void Suspend() override { ++suspends; }
    void Resume() override { ++resumes; }
    void Bell() override { ++bells; }
    bool HasConsole() override { return console; }
    // Gives the terminal back as Suspend does, for good.
    void LeaveLines(const std::vector<std::string>& lines, bool failure) override {
        ++suspends;
        leftLines.insert(leftLines.end(), lines.begin(), lines.end());
        leftFailure = failure;
    }
    int presents = 0, suspends = 0, resumes = 0, bells = 0;
    bool console = true;  // a sysop's terminal shows the screen
    std::vector<std::string> leftLines;
    bool leftFailure = false;
};

// A door over fakes, set up as a remote ANSI colour caller with the local
// display on, the cursor at 1,1 and CR LF line ends.
struct FakeDoor {
    FakeDoor();
    FakeSerialLine line;
    VirtualScreen screen;
    FakeMirror mirror;
    FakeKeyboard keyboard;
    FakeClock clock;
    FakeProcesses processes;
    Platform platform;
    Door door;
    DoorState& state() { return door.state; }
};
