#pragma once
// The caller's bytes of one screen update in one write. The door sends a
// screen as many small pieces (a colour, a text, a cursor move); each write
// would wake the caller's side and cost the door a system call. A batched line
// keeps them and writes them out when the door next asks for the carrier,
// waits, draws the sysop's screen, runs a program, hands the line over or
// closes it, and when they grow large. The bytes and their order are those the door sent.
//
// The clock, mirror and processes below it are the real ones, seen through
// wrappers that empty the line first.

#include <string>

#include "line/forwarding_line.h"
#include "platform/clock.h"
#include "platform/processes.h"
#include "platform/screen_mirror.h"

class BatchedLine : public ForwardingLine {
  public:
    explicit BatchedLine(SerialLine& inner) : ForwardingLine(inner) {}
    ~BatchedLine() override;
    BatchedLine(const BatchedLine&) = delete;
    BatchedLine& operator=(const BatchedLine&) = delete;

    // Writes what is kept; false when the carrier was lost.
    bool Flush();
    // Before a long piece of local work: lets what was written reach the caller.
    void LetSentBytesGo();

    bool Open(int16_t comPort, int16_t irq) override;
    bool OpenNamed(const std::string& name) override;
    void Close() override;
    bool Send(std::string_view bytes) override;
    bool SendPending() override;
    void DropPending() override;
    bool Carrier() override;
    void SetDtr(bool on) override;
    void SetCharset(CallerCharset charset) override;
    int HandToChild() override;

  private:
    std::string kept_;
    bool lost_ = false;  // a write of what was kept found the carrier gone
    bool sentSinceYield_ = false;
};

class FlushingClock : public Clock {
  public:
    FlushingClock(Clock& inner, BatchedLine& line) : inner_(inner), line_(line) {}
    TimeOfDay Now() override { return inner_.Now(); }
    CalendarDate Today() override { return inner_.Today(); }
    unsigned Wait(const WaitSet& set) override;
    void WaitSeconds(int seconds) override;
    void WaitForInputOrNextSecond(int fdA, int fdB) override;
    long long Milliseconds() override { return inner_.Milliseconds(); }
    void WaitForInputMilliseconds(int fd, int milliseconds) override;

  private:
    Clock& inner_;
    BatchedLine& line_;
};

class FlushingMirror : public ScreenMirror {
  public:
    FlushingMirror(ScreenMirror& inner, BatchedLine& line) : inner_(inner), line_(line) {}
    void Present(const VirtualScreen& screen) override;
    void Suspend() override;
    void Resume() override { inner_.Resume(); }
    void Bell() override { inner_.Bell(); }
    bool HasConsole() override { return inner_.HasConsole(); }
    void LeaveLines(const std::vector<std::string>& lines, bool failure) override;

  private:
    ScreenMirror& inner_;
    BatchedLine& line_;
};

class FlushingProcesses : public Processes {
  public:
    FlushingProcesses(Processes& inner, BatchedLine& line) : inner_(inner), line_(line) {}
    int RunCommand(const std::string& commandLine, int callerFd, const ChildWatch& watch) override;
    ChildEnd LastChildEnd() const override { return inner_.LastChildEnd(); }
    int RunShell() override;
    std::string GetEnv(const std::string& name) override { return inner_.GetEnv(name); }

  private:
    Processes& inner_;
    BatchedLine& line_;
};
