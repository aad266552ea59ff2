#include "platform/real_clock.h"

#include <poll.h>

#include <cerrno>
#include <chrono>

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

void RealClock::WaitSeconds(int seconds) {
    using std::chrono::steady_clock;
    const auto deadline = steady_clock::now() + std::chrono::seconds(seconds);
    while (!HangupSignalled()) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - steady_clock::now());
        if (left.count() <= 0) return;
        pollfd wake{SignalWakeFd(), POLLIN, 0};
        poll(&wake, 1, static_cast<int>(left.count()));
    }
}

void RealClock::WaitForInputOrNextSecond(int fdA, int fdB) {
    if (HangupSignalled()) return;
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    pollfd fds[3] = {{fdA, POLLIN, 0}, {fdB, POLLIN, 0}, {SignalWakeFd(), POLLIN, 0}};
    int timeoutMilliseconds = MillisecondsToNextSecond(now);
    for (;;) {
        const int ready = poll(fds, 3, timeoutMilliseconds);
        if (ready <= 0) return;  // the second began, or a signal interrupted
        // A descriptor closed under us would wake every poll: skip it for the rest
        // of this second and let the caller find out through its own checks.
        bool onlyInvalid = true;
        for (pollfd& fd : fds) {
            if (fd.revents == 0) continue;
            if (fd.revents & POLLNVAL) {
                fd.fd = -1;
            } else {
                onlyInvalid = false;
            }
        }
        if (!onlyInvalid) return;
        clock_gettime(CLOCK_REALTIME, &now);
        timeoutMilliseconds = MillisecondsToNextSecond(now);
    }
}

long long RealClock::Milliseconds() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void RealClock::WaitForInputMilliseconds(int fd, int milliseconds) {
    if (HangupSignalled()) return;
    pollfd fds[2] = {{fd, POLLIN, 0}, {SignalWakeFd(), POLLIN, 0}};
    poll(fds, 2, milliseconds);
}
