#include "door/time_keeping.h"

#include <algorithm>
#include <limits>

namespace {

constexpr int16_t kDefaultInactivitySeconds = 300;
constexpr int16_t kLowestInactivitySeconds = 60;
constexpr int32_t kSecondsPerDay = 86400;

const DoorClockStart& ClockStart(Door& door) {
    DoorClockStart& start = door.work.clockStart;
    if (!start.taken)
        start = {true, SecondsOfDay(door.platform.clock.Now()), door.platform.clock.Milliseconds()};
    return start;
}

int16_t Saturated(int value) {
    return static_cast<int16_t>(std::clamp<int>(value, std::numeric_limits<int16_t>::min(),
                                                std::numeric_limits<int16_t>::max()));
}

}  // namespace

int MinutesOfDay(const TimeOfDay& time) {
    return time.hours * 60 + time.minutes;
}

int32_t SecondsOfDay(const TimeOfDay& time) {
    return time.hours * 3600 + time.minutes * 60 + time.seconds;
}

int32_t SecondsNow(Door& door) {
    const DoorClockStart& start = ClockStart(door);
    const long long elapsed = (door.platform.clock.Milliseconds() - start.milliseconds) / 1000;
    return start.secondsOfDay + static_cast<int32_t>(elapsed);
}

TimeOfDay DoorTimeNow(Door& door) {
    const int32_t second = SecondsNow(door) % kSecondsPerDay;
    return {second / 3600, second / 60 % 60, second % 60};
}

long long MillisecondsAtSecond(Door& door, int32_t second) {
    const DoorClockStart& start = ClockStart(door);
    return start.milliseconds + 1000LL * (second - start.secondsOfDay);
}

int32_t SecondTimeExpires(const DoorState& state) {
    const int lastMinute =
        state.minutesLeftAtStart - state.timeAdjustMinutes - kExpiredBelowMinutes;
    return 60 * (state.doorStartMinutes + lastMinute + 1);
}

int16_t InactivityLimitSeconds(DoorState& state) {
    if (state.inactivitySeconds < kLowestInactivitySeconds)
        state.inactivitySeconds = kDefaultInactivitySeconds;
    return state.inactivitySeconds;
}

void UpdateTimeLeft(Door& door) {
    UpdateTimeLeft(door, DoorTimeNow(door));
}

void UpdateTimeLeft(Door& door, const TimeOfDay& now) {
    DoorState& state = door.state;
    int nowMinutes = MinutesOfDay(now);
    if (nowMinutes < state.doorStartMinutes) nowMinutes += kMinutesPerDay;  // crossed midnight
    state.nowMinutes = Saturated(nowMinutes);
    state.minutesInDoor = Saturated(nowMinutes - state.doorStartMinutes);
    int minutesUsed = nowMinutes - state.logonMinutes;
    if (minutesUsed < 0) minutesUsed += kMinutesPerDay;
    state.minutesUsed = Saturated(minutesUsed);
    const int minutesLeft =
        state.minutesLeftAtStart - state.timeAdjustMinutes - state.minutesInDoor;
    state.minutesLeft = Saturated(std::max(0, minutesLeft));
}
