/*
 * Runs LetReceiverFinish against a fake door while a scripted receiver feeds bytes at set
 * milliseconds of the fake clock. Receiver hooks into that clock: it tells when the next input is
 * due and feeds what is due after a wait. Each case then compares the bytes sent, the time the
 * call ended and the input left over.
 */
#include <gtest/gtest.h>

#include <climits>
#include <map>

#include "library/transfer_end.h"
#include "support/fake_platform.h"

namespace {

// The literal is split after \x18 because B and the digits behind it are hex digits and would be
// read as part of the escape.
const std::string kZfin =
    "**\x18"
    "B0800000000022d\r\x8a\x11";

// The caller's receiver as a script: what it sends once the door has waited
// until a given millisecond.
struct Receiver {
    explicit Receiver(FakeDoor& door) : fake(door) {
        fake.clock.afterWait = [this] { Speak(); };
        fake.clock.nextInputAt = [this] {
            return script.empty() ? LLONG_MAX : script.begin()->first;
        };
    }
    void Speak() {
        while (!script.empty() && script.begin()->first <= fake.clock.milliseconds) {
            fake.line.Feed(script.begin()->second);
            script.erase(script.begin());
        }
    }
    FakeDoor& fake;
    std::multimap<long long, std::string> script;
};

struct FinishCase {
    const char* what;
    std::multimap<long long, std::string> script;
    std::string sent;
    long long endsAtMilliseconds;
};

TEST(LetReceiverFinish, SendsOverAndOutAndDrainsUntilQuiet) {
    // The wait ends 500 ms after the last input: a ZFIN at 300 ends at 800, one completed at 200
    // ends at 700. Noise every 100 ms never leaves such a gap, so the three-second limit ends it.
    const FinishCase cases[] = {
        {"a silent receiver", {}, "OO", 500},
        {"the ZFIN before the door's OO arrived", {{0, kZfin}}, "OOOO", 500},
        {"a ZFIN later", {{300, kZfin}}, "OOOO", 800},
        {"a ZFIN split across reads",
         {{100, kZfin.substr(0, 4)}, {200, kZfin.substr(4)}},
         "OOOO",
         700},
        {"two ZFINs", {{100, kZfin}, {400, kZfin}}, "OOOOOO", 900},
        {"retries that are no ZFIN",
         {{100,
           "**\x18"
           "B0100"},
          {200, "*"}},
         "OO",
         700},
        {"a receiver that never stops: three seconds",
         [] {
             std::multimap<long long, std::string> noise;
             for (long long at = 0; at < 10000; at += 100) noise.emplace(at, "B");
             return noise;
         }(),
         "OO", 3000},
    };
    for (const FinishCase& c : cases) {
        FakeDoor fake;
        Receiver receiver(fake);
        receiver.script = c.script;
        // Input due at 0 must be there before the call, and the hook feeds only after a wait.
        receiver.Speak();

        LetReceiverFinish(fake.door);

        EXPECT_EQ(fake.line.sent, c.sent) << c.what;
        EXPECT_EQ(fake.clock.milliseconds, c.endsAtMilliseconds) << c.what;
        EXPECT_TRUE(fake.line.incoming.empty()) << c.what << ": nothing left to read as keys";
    }
}

TEST(LetReceiverFinish, ACallerGoneEndsTheWait) {
    FakeDoor fake;
    fake.door.work.listeningForCarrier = false;
    fake.line.HangUp();
    LetReceiverFinish(fake.door);
    EXPECT_EQ(fake.clock.milliseconds, 0);
}

}  // namespace
