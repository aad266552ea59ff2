#pragma once
// The host's local time. Waits sleep in poll(), so an idle door costs no CPU,
// and a hang-up signal ends any wait at once.

#include <ctime>

#include "platform/clock.h"

class RealClock : public Clock {
  public:
    TimeOfDay Now() override;
    CalendarDate Today() override;
    long long Milliseconds() override;
    unsigned Wait(const WaitSet& set) override;
    void WaitSeconds(int seconds) override;
    void WaitForInputOrNextSecond(int fdA, int fdB) override;
    void WaitForInputMilliseconds(int fd, int milliseconds) override;

  private:
    const tm& LocalTimeNow();

    time_t convertedSecond_ = -1;
    tm converted_{};
};

// Until the wall clock's next whole second; at least 1 so a poll always sleeps.
int MillisecondsToNextSecond(const timespec& now);
