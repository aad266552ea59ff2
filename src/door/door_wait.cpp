#include "door/door_wait.h"

#include <algorithm>

#include "door/time_keeping.h"
#include "platform/signals.h"

namespace {

// How long a line may take nothing during an exit; and while the rules print,
// for a line already found taking nothing (the time limit, the sysop's F8).
constexpr long long kExitGraceMilliseconds = 3000;
constexpr long long kStalledLineGraceMilliseconds = 500;

long long Earliest(long long a, long long b) {
    if (a < 0) return b;
    if (b < 0) return a;
    return std::min(a, b);
}

bool RulesApply(const Door& door) {
    return door.work.waitRules.keep != nullptr && !door.work.exiting && !door.work.keepingRules;
}

long long RulesDue(Door& door) {
    if (!RulesApply(door) || door.work.waitRules.nextDueMilliseconds == nullptr) return -1;
    return door.work.waitRules.nextDueMilliseconds(door);
}

void KeepRules(Door& door) {
    if (!RulesApply(door)) return;
    door.work.keepingRules = true;
    try {
        door.work.waitRules.keep(door);
    } catch (...) {
        door.work.keepingRules = false;
        throw;
    }
    door.work.keepingRules = false;
}

long long StallLimitMilliseconds(Door& door) {
    if (door.work.keepingRules) return kStalledLineGraceMilliseconds;
    if (!RulesApply(door)) return kExitGraceMilliseconds;
    return 1000LL * InactivityLimitSeconds(door.state);
}

// The caller takes nothing more: what is pending goes, and a send that is
// not part of an exit takes the carrier-lost path. The rules' own prints go
// on to the exit they lead to.
void CallerTakesNothing(Door& door) {
    door.platform.line.DropPending();
    door.work.carrierLost = true;
    if (door.work.listeningForCarrier && !door.work.exiting && !door.work.keepingRules)
        throw CallerGone{};
}

int WriteFdWhilePending(SerialLine& line) {
    line.SendPending();
    return line.PendingBytes() > 0 ? line.WriteFd() : -1;
}

}  // namespace

void WaitForInput(Door& door, long long untilMilliseconds) {
    Platform& platform = door.platform;
    const int writeFd = WriteFdWhilePending(platform.line);
    platform.clock.Wait({.readFd = door.state.localMode ? -1 : platform.line.Fd(),
                         .writeFd = writeFd,
                         .keyboardFd = platform.keyboard.Fd(),
                         .untilMilliseconds = untilMilliseconds});
    platform.line.SendPending();
}

void WaitForLine(Door& door, size_t keepAtMost) {
    SerialLine& line = door.platform.line;
    Clock& clock = door.platform.clock;
    long long lastTaken = clock.Milliseconds();
    size_t pending = line.PendingBytes();
    while (pending > keepAtMost) {
        if (door.work.carrierLost || HangupSignalled() || !line.Carrier()) {
            CallerTakesNothing(door);
            return;
        }
        const long long stallEnd = lastTaken + StallLimitMilliseconds(door);
        clock.Wait({.writeFd = WriteFdWhilePending(line),
                    .keyboardFd = RulesApply(door) ? door.platform.keyboard.Fd() : -1,
                    .untilMilliseconds = Earliest(stallEnd, RulesDue(door))});
        line.SendPending();
        const size_t nowPending = line.PendingBytes();
        if (nowPending < pending) lastTaken = clock.Milliseconds();
        pending = nowPending;
        if (pending > keepAtMost && clock.Milliseconds() >= stallEnd) {
            CallerTakesNothing(door);
            return;
        }
        KeepRules(door);
    }
}

void WaitMilliseconds(Door& door, long long milliseconds) {
    Platform& platform = door.platform;
    const long long until = platform.clock.Milliseconds() + milliseconds;
    while (!HangupSignalled() && platform.clock.Milliseconds() < until) {
        platform.clock.Wait(
            {.writeFd = WriteFdWhilePending(platform.line), .untilMilliseconds = until});
        platform.line.SendPending();
    }
}
