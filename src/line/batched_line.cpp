#include "line/batched_line.h"

#include <sched.h>

#include "platform/signals.h"

namespace {

// More than a screen: kept bytes past this go out at once.
constexpr size_t kMostKeptBytes = 16 * 1024;

}  // namespace

BatchedLine::~BatchedLine() {
    Flush();
}

bool BatchedLine::Flush() {
    if (kept_.empty()) return !lost_;
    std::string bytes;
    bytes.swap(kept_);
    if (!inner_.Send(bytes)) lost_ = true;
    sentSinceYield_ = true;
    return !lost_;
}

// A pseudo-terminal passes a write on to its reader from a kernel worker
// queued on this CPU; it runs once the door lets it, so the caller's screen
// waited while the sysop's copy was drawn (one paint in four, 0.1 ms later).
void BatchedLine::LetSentBytesGo() {
    if (!sentSinceYield_) return;
    sentSinceYield_ = false;
    sched_yield();
}

bool BatchedLine::Open(int16_t comPort, int16_t irq) {
    kept_.clear();
    lost_ = false;
    return inner_.Open(comPort, irq);
}

bool BatchedLine::OpenNamed(const std::string& name) {
    kept_.clear();
    lost_ = false;
    return inner_.OpenNamed(name);
}

void BatchedLine::Close() {
    Flush();
    inner_.Close();
}

// The carrier is asked for when a batch begins, as each send asked before;
// within one only a hang-up signal or a failed write ends it.
bool BatchedLine::Send(std::string_view bytes) {
    if (lost_ || HangupSignalled()) return false;
    if (kept_.empty() && !inner_.Carrier()) return false;
    kept_.append(bytes);
    return kept_.size() < kMostKeptBytes || Flush();
}

// The input loop asks at the top of every pass, before its own checks: the
// screen the caller is waiting for goes out then, not after them. Keys typed
// ahead ("3" and Enter in one packet) are answered first, and the echo goes
// with the answer. A batch written has just asked the line below.
bool BatchedLine::Carrier() {
    if (!kept_.empty() && !lost_ && inner_.ByteWaiting()) return inner_.Carrier();
    if (!kept_.empty()) return Flush();
    return !lost_ && inner_.Carrier();
}

bool BatchedLine::SendPending() {
    return Flush() && inner_.SendPending();
}

void BatchedLine::DropPending() {
    kept_.clear();
    inner_.DropPending();
}

void BatchedLine::SetDtr(bool on) {
    Flush();
    inner_.SetDtr(on);
}

void BatchedLine::SetCharset(CallerCharset charset) {
    Flush();  // what was sent before is in the old character set
    inner_.SetCharset(charset);
}

int BatchedLine::HandToChild() {
    Flush();
    return inner_.HandToChild();
}

unsigned FlushingClock::Wait(const WaitSet& set) {
    line_.Flush();
    return inner_.Wait(set);
}

void FlushingClock::WaitSeconds(int seconds) {
    line_.Flush();
    inner_.WaitSeconds(seconds);
}

void FlushingClock::WaitForInputOrNextSecond(int fdA, int fdB) {
    line_.Flush();
    inner_.WaitForInputOrNextSecond(fdA, fdB);
}

void FlushingClock::WaitForInputMilliseconds(int fd, int milliseconds) {
    line_.Flush();
    inner_.WaitForInputMilliseconds(fd, milliseconds);
}

// The caller's bytes go before the sysop's copy is drawn; without a console
// there is nothing to draw, and nothing to let them go ahead of.
void FlushingMirror::Present(const VirtualScreen& screen) {
    line_.Flush();
    if (!inner_.HasConsole()) return;
    line_.LetSentBytesGo();
    inner_.Present(screen);
}

void FlushingMirror::Suspend() {
    line_.Flush();
    inner_.Suspend();
}

void FlushingMirror::LeaveLines(const std::vector<std::string>& lines, bool failure) {
    line_.Flush();
    inner_.LeaveLines(lines, failure);
}

int FlushingProcesses::RunCommand(const std::string& commandLine, int callerFd,
                                  const ChildWatch& watch) {
    line_.Flush();
    return inner_.RunCommand(commandLine, callerFd, watch);
}

int FlushingProcesses::RunShell() {
    line_.Flush();
    return inner_.RunShell();
}
