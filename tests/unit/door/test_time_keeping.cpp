#include <gtest/gtest.h>

#include "door/time_keeping.h"
#include "support/fake_platform.h"

namespace {

struct TimeCase {
    const char* name;
    int hours, minutes;  // the clock
    int16_t doorStart, logon, leftAtStart, adjust;
    int16_t nowMinutes, inDoor, used, left;
};

class TimeLeft : public testing::TestWithParam<TimeCase> {};

TEST_P(TimeLeft, RecomputesTheTimeFields) {
    const TimeCase& c = GetParam();
    FakeDoor fake;
    auto& s = fake.state();
    fake.clock.Set(c.hours, c.minutes, 42);
    s.doorStartMinutes = c.doorStart;
    s.logonMinutes = c.logon;
    s.minutesLeftAtStart = c.leftAtStart;
    s.timeAdjustMinutes = c.adjust;
    UpdateTimeLeft(fake.door);
    EXPECT_EQ(s.nowMinutes, c.nowMinutes);
    EXPECT_EQ(s.minutesInDoor, c.inDoor);
    EXPECT_EQ(s.minutesUsed, c.used);
    EXPECT_EQ(s.minutesLeft, c.left);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TimeLeft,
    testing::Values(TimeCase{"SameHour", 10, 25, 600, 590, 60, 0, 625, 25, 35, 35},
                    TimeCase{"PastMidnight", 0, 0, 1430, 1425, 20, 0, 1440, 10, 15, 10},
                    TimeCase{"LogonBeforeMidnightDoorAfter", 0, 10, 5, 1430, 30, 0, 10, 5, 20, 25},
                    TimeCase{"SysopTookMoreThanIsLeft", 10, 5, 600, 600, 30, 40, 605, 5, 5, 0},
                    TimeCase{"SysopGaveTime", 10, 5, 600, 600, 30, -10, 605, 5, 5, 35},
                    TimeCase{"ExactlyUsedUp", 10, 30, 600, 600, 30, 0, 630, 30, 30, 0},
                    TimeCase{"SaturatesInsteadOfWrapping", 10, 0, 600, 600, 32767, -32768, 600, 0,
                             0, 32767}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(SecondsNow, SecondsSinceMidnightWithoutCorrection) {
    const struct {
        int h, m, s;
        int32_t seconds;
    } cases[] = {{0, 0, 0, 0}, {10, 0, 0, 36000}, {13, 14, 15, 47655}, {23, 59, 59, 86399}};
    for (const auto& c : cases) {
        FakeDoor fake;
        fake.clock.Set(c.h, c.m, c.s);
        EXPECT_EQ(SecondsNow(fake.door), c.seconds);
    }
}

}  // namespace
