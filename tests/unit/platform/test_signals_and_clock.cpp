/*
 * Checks the clock's rounding and that hang-up signals raise a flag and cut waits short. Flag and
 * wake descriptor belong to the whole process, so the fixture resets them before and after a test.
 * The hour-long waits are checks in themselves: a signal that failed to end them would hang the
 * run.
 */
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <csignal>
#include <thread>

#include "platform/real_clock.h"
#include "platform/signals.h"

namespace {

TEST(MillisecondsToNextSecond, SleepsUntilTheSecondTurns) {
    // Part milliseconds round up: with one nanosecond left the answer is 1, not 0, so a wait does
    // not end before the second turns.
    const std::pair<long, int> cases[] = {
        {0, 1000}, {1'000'000, 999}, {500'000'000, 500}, {999'000'000, 1}, {999'999'999, 1},
    };
    for (const auto& [nanoseconds, expected] : cases)
        EXPECT_EQ(MillisecondsToNextSecond(timespec{0, nanoseconds}), expected) << nanoseconds;
}

class HangupSignalTest : public testing::TestWithParam<int> {
  protected:
    void SetUp() override {
        InstallSignalHandlers();
        ResetHangupSignal();
    }
    void TearDown() override { ResetHangupSignal(); }
};

TEST_P(HangupSignalTest, RaisesTheFlagAndEndsEveryWait) {
    ASSERT_FALSE(HangupSignalled());
    raise(GetParam());
    EXPECT_TRUE(HangupSignalled());
    pollfd wake{SignalWakeFd(), POLLIN, 0};
    EXPECT_EQ(poll(&wake, 1, 0), 1) << "the wake descriptor is readable";
    RealClock clock;
    clock.WaitSeconds(3600);  // returns at once, or the test hangs
    clock.WaitForInputOrNextSecond(-1, -1);
    ResetHangupSignal();
    EXPECT_FALSE(HangupSignalled());
    EXPECT_EQ(poll(&wake, 1, 0), 0);
}

INSTANTIATE_TEST_SUITE_P(Signals, HangupSignalTest, testing::Values(SIGHUP, SIGTERM, SIGINT));

TEST_F(HangupSignalTest, ArrivingDuringALongWait) {
    // The signal may land before or during the wait; both must end it.
    std::thread host([] { kill(getpid(), SIGHUP); });
    RealClock().WaitSeconds(3600);
    host.join();
    EXPECT_TRUE(HangupSignalled());
}

TEST_F(HangupSignalTest, BrokenPipeIsNoHangup) {
    raise(SIGPIPE);  // ignored: the process lives on
    EXPECT_FALSE(HangupSignalled());
}

}  // namespace
