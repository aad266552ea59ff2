#pragma once
// Time of day and today's date, and the door's only ways to pass time.

#include "text/date_time.h"

// What one wait watches besides the hang-up signal, which ends every wait.
// A descriptor of -1 is not watched.
struct WaitSet {
    int readFd = -1;   // the caller line, readable
    int writeFd = -1;  // the caller line, writable: only while bytes are pending
    int keyboardFd = -1;
    int childFd = -1;  // a child's pidfd: readable once it ended
    // Watched for the peer's end only, never read: a child reads it.
    int hangUpFd = -1;
    long long untilMilliseconds = -1;  // on the Milliseconds() count; -1: no deadline
};

// What a wait found ready, as bits; none when the deadline passed or a
// hang-up signal ended it.
enum WaitReady : unsigned {
    kLineReadable = 1,
    kLineWritable = 2,
    kKeyPressed = 4,
    kChildEnded = 8,
    kFarEndGone = 16,  // hangUpFd's peer ended, or writeFd failed
};

class Clock {
  public:
    virtual ~Clock() = default;
    virtual TimeOfDay Now() = 0;
    virtual CalendarDate Today() = 0;
    // A count of milliseconds that never goes back and never jumps: what the
    // door measures elapsed time, inactivity and time left on.
    virtual long long Milliseconds() = 0;
    // The door's one wait: returns when something in the set is ready, the
    // deadline passed, or a hang-up signal arrived; the WaitReady bits found.
    virtual unsigned Wait(const WaitSet& set) = 0;

    // The shapes of the one wait the door uses most.
    virtual void WaitSeconds(int seconds) = 0;
    // Returns when a byte may be waiting on one of the descriptors (-1 = none),
    // when the next whole second begins, or when a hang-up signal arrives.
    virtual void WaitForInputOrNextSecond(int fdA, int fdB) = 0;
    // Returns when a byte may be waiting on fd, after the milliseconds, or when
    // a hang-up signal arrives.
    virtual void WaitForInputMilliseconds(int fd, int milliseconds) = 0;
};
