#pragma once
// The door's time arithmetic.

#include <cstdint>

#include "door/door.h"

inline constexpr int kMinutesPerDay = 1440;
// A caller with fewer minutes left than this has no time left.
inline constexpr int kExpiredBelowMinutes = 2;

int MinutesOfDay(const TimeOfDay& time);
int32_t SecondsOfDay(const TimeOfDay& time);
// Seconds since the midnight before the door started, counted on the
// monotonic clock from the start (past 86399 after midnight): a wall clock set
// back or forward mid-visit does not move it.
int32_t SecondsNow(Door& door);
// The door's time of day by that count: what time keeping uses.
TimeOfDay DoorTimeNow(Door& door);
// Where a second of that count falls on the clock's Milliseconds().
long long MillisecondsAtSecond(Door& door, int32_t second);
// The first second of the door's count at which fewer than
// kExpiredBelowMinutes are left: the visit's time has expired.
int32_t SecondTimeExpires(const DoorState& state);
// The inactivity limit in seconds; one below 60 seconds becomes 300.
int16_t InactivityLimitSeconds(DoorState& state);
// The caller's minutes as of now (the door's count), or as of a time of day
// the caller already worked out.
void UpdateTimeLeft(Door& door);
void UpdateTimeLeft(Door& door, const TimeOfDay& now);
