#include "platform/real_clock.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>

#include "platform/signals.h"

int MillisecondsToNextSecond(const timespec& now) {
    const long elapsedMilliseconds = now.tv_nsec / 1'000'000;
    const long remaining = 1000 - elapsedMilliseconds;
    return static_cast<int>(remaining < 1 ? 1 : remaining);
}

// The door asks for the time with every print (the status line shows it);
// the local time of a second is worked out once.
const tm& RealClock::LocalTimeNow() {
    const time_t now = time(nullptr);
    if (now != convertedSecond_) {
        localtime_r(&now, &converted_);
        convertedSecond_ = now;
    }
    return converted_;
}

TimeOfDay RealClock::Now() {
    const tm& local = LocalTimeNow();
    return {local.tm_hour, local.tm_min, local.tm_sec};
}

CalendarDate RealClock::Today() {
    const tm& local = LocalTimeNow();
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

namespace {

unsigned ReadyBits(const pollfd (&fds)[6]) {
    unsigned ready = 0;
    if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) ready |= kLineReadable;
    if (fds[1].revents & POLLOUT) ready |= kLineWritable;
    if (fds[2].revents & POLLIN) ready |= kKeyPressed;
    if (fds[3].revents & POLLIN) ready |= kChildEnded;
    if ((fds[4].revents & (POLLRDHUP | POLLHUP | POLLERR)) ||
        (fds[1].revents & (POLLHUP | POLLERR)))
        ready |= kFarEndGone;
    return ready;
}

}  // namespace

unsigned RealClock::Wait(const WaitSet& set) {
    pollfd fds[6] = {{set.readFd, POLLIN, 0},      {set.writeFd, POLLOUT, 0},
                     {set.keyboardFd, POLLIN, 0},  {set.childFd, POLLIN, 0},
                     {set.hangUpFd, POLLRDHUP, 0}, {SignalWakeFd(), POLLIN, 0}};
    while (!HangupSignalled()) {
        int timeoutMilliseconds = -1;
        if (set.untilMilliseconds >= 0) {
            const long long left = set.untilMilliseconds - Milliseconds();
            if (left <= 0) return 0;
            timeoutMilliseconds = static_cast<int>(std::min<long long>(left, INT_MAX));
        }
        const int ready = poll(fds, 6, timeoutMilliseconds);
        if (ready < 0) return 0;   // a signal interrupted
        if (ready == 0) continue;  // the deadline, or a millisecond short of it
        // A descriptor closed under us would wake every poll: it is left out of
        // this wait and the caller finds out through its own checks.
        bool onlyInvalid = true;
        for (pollfd& fd : fds) {
            if (fd.revents == 0) continue;
            if (fd.revents & POLLNVAL)
                fd.fd = -1;
            else
                onlyInvalid = false;
        }
        if (!onlyInvalid) return ReadyBits(fds);
    }
    return 0;
}

void RealClock::WaitSeconds(int seconds) {
    Wait({.untilMilliseconds = Milliseconds() + 1000LL * seconds});
}

void RealClock::WaitForInputOrNextSecond(int fdA, int fdB) {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    Wait({.readFd = fdA,
          .keyboardFd = fdB,
          .untilMilliseconds = Milliseconds() + MillisecondsToNextSecond(now)});
}

long long RealClock::Milliseconds() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void RealClock::WaitForInputMilliseconds(int fd, int milliseconds) {
    Wait({.readFd = fd, .untilMilliseconds = Milliseconds() + milliseconds});
}
