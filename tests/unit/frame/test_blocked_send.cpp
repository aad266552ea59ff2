// A caller who stops reading: the door's send waits, and while it waits the
// time limit, the sysop's keys and the line's own stall still end the visit.
#include "door/caller_line.h"
#include "frame/caller_input.h"
#include "frame_test.h"

namespace {

const std::string kF8(std::string("\0\x42", 2));
const std::string kUp(std::string("\0\x48", 2));
const std::string kPage(200 * 1024, 'x');  // more than the line may hold

class BlockedSendTest : public FrameTest {
  protected:
    BlockedSendTest() {
        door().work.waitRules = BlockedWaitRules();
        door().work.listeningForCarrier = true;
        fake.line.stalled = true;
    }
    // How the send ended, and whether it met the caller gone.
    Ending Send(bool* callerGone = nullptr) {
        return EndingOf([&] {
            try {
                SendToCaller(door(), kPage);
            } catch (const CallerGone&) {
                if (callerGone) *callerGone = true;
            }
        });
    }
};

TEST_F(BlockedSendTest, TheSysopsF8EndsTheVisitWhileTheSendWaits) {
    SysopPressesAfter(5, kF8);

    const Ending ending = Send();

    EXPECT_EQ(ending.kind, Ending::Exited);
    EXPECT_EQ(fake.clock.Milliseconds(), 5'500);  // the goodbye gets half a second
    EXPECT_TRUE(door().work.exiting);
}

// 60 minutes at 10:00:00: fewer than two are left from 10:59:00.
TEST_F(BlockedSendTest, TheTimeLimitEndsTheVisitInItsMinute) {
    state().minutesLeftAtStart = 60;
    state().inactivitySeconds = 32000;  // the line's stall must not come first

    const Ending ending = Send();

    EXPECT_EQ(ending.kind, Ending::Exited);
    EXPECT_EQ(fake.clock.time.hours, 10);
    EXPECT_EQ(fake.clock.time.minutes, 59);
    EXPECT_LE(fake.clock.time.seconds, 3);  // the goodbye's few seconds of grace
    EXPECT_LT(fake.clock.waits, 70) << "the wait sleeps to the next due minute, not each second";
}

TEST_F(BlockedSendTest, TheSysopsUpGivesTimeAndTheSendGoesOnWhenTheLineTakesIt) {
    SysopPressesAfter(2, kUp);
    After(4, [this] { fake.line.stalled = false; });

    const Ending ending = Send();

    EXPECT_EQ(ending.kind, Ending::Returned);
    EXPECT_EQ(state().timeAdjustMinutes, -5);
    EXPECT_EQ(Sent().size(), kPage.size());
}

// A line that takes nothing for the inactivity limit is a caller gone.
TEST_F(BlockedSendTest, ALineThatTakesNothingForTheInactivityLimitLosesTheCarrier) {
    state().inactivitySeconds = 90;
    bool callerGone = false;

    const Ending ending = Send(&callerGone);

    EXPECT_EQ(ending.kind, Ending::Returned);
    EXPECT_TRUE(callerGone);
    EXPECT_TRUE(door().work.carrierLost);
    EXPECT_EQ(fake.line.PendingBytes(), 0u);
    EXPECT_EQ(ElapsedSeconds(), 90);
}

}  // namespace
