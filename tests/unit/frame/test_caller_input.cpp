#include "frame/caller_input.h"
#include "frame/exit.h"
#include "frame_test.h"
#include "platform/keyboard.h"

namespace {

class CallerInputTest : public FrameTest {
  protected:
    Ending Input(int16_t maxLen, int32_t timeoutSeconds) {
        return EndingOf([&] { GetCallerInput(door(), maxLen, timeoutSeconds, 15, 0); });
    }
};

struct InactivityCase {
    int16_t inactivitySeconds;
    int limitSeconds;  // the limit that applies
    const char* message;
};

class InactivityTest : public CallerInputTest,
                       public ::testing::WithParamInterface<InactivityCase> {};

TEST_P(InactivityTest, EndsTheVisitOneSecondPastTheLimit) {
    const InactivityCase& c = GetParam();
    state().inactivitySeconds = c.inactivitySeconds;
    state().minutesLeftAtStart = 999;

    const Ending ending = Input(1, 0);

    EXPECT_EQ(ending.kind, Ending::Exited);
    EXPECT_EQ(ending.code, 0);
    EXPECT_NE(Sent().find(c.message), std::string::npos) << Sent();
    EXPECT_NE(Sent().find("Thank you for using"), std::string::npos);  // a normal end
    // Idle one second past the limit, then the 3-second pause.
    EXPECT_EQ(ElapsedSeconds(), c.limitSeconds + 1 + 3);
}

INSTANTIATE_TEST_SUITE_P(
    Limits, InactivityTest,
    ::testing::Values(InactivityCase{240, 240, "Keyboard timeout after 4.0 minutes . . ."},
                      InactivityCase{90, 90, "Keyboard timeout after 1.50 minutes . . ."},
                      InactivityCase{61, 61, "Keyboard timeout after 1.1 minutes . . ."},
                      InactivityCase{30, 300, "Keyboard timeout after 5.0 minutes . . ."}));

struct ExpiryCase {
    int16_t minutesLeft;
    bool expires;
};

class ExpiryTest : public CallerInputTest, public ::testing::WithParamInterface<ExpiryCase> {};

TEST_P(ExpiryTest, TimeBelowTwoMinutesEndsTheVisitAtTheNextPass) {
    const ExpiryCase& c = GetParam();
    state().minutesLeftAtStart = c.minutesLeft;
    UpdateTimeLeft(door());
    fake.line.Feed("x");

    const Ending ending = Input(1, 0);

    const bool sorry = Sent().find("Sorry, but your time has expired!") != std::string::npos;
    EXPECT_EQ(sorry, c.expires);
    EXPECT_EQ(ending.kind, c.expires ? Ending::Exited : Ending::Returned);
    EXPECT_EQ(state().lastInput, c.expires ? "" : "x");
}

INSTANTIATE_TEST_SUITE_P(MinutesLeft, ExpiryTest,
                         ::testing::Values(ExpiryCase{1, true}, ExpiryCase{2, false},
                                           ExpiryCase{0, true}));

TEST_F(CallerInputTest, TimeOutAnswersMinusOneAndTypingDoesNotExtendIt) {
    struct Case {
        int32_t timeoutSeconds;
        int typedAfter;  // -1: nothing typed
    };
    for (const Case c : {Case{180, -1}, Case{180, 60}, Case{-180, 170}}) {
        const int before = ElapsedSeconds();
        fake.line.incoming.clear();
        if (c.typedAfter >= 0) CallerTypesAfter(before + c.typedAfter, "ab");

        const Ending ending = Input(0, c.timeoutSeconds);

        EXPECT_EQ(ending.kind, Ending::Returned);
        EXPECT_EQ(state().lastInput, "-1");
        EXPECT_EQ(ElapsedSeconds() - before, 181) << c.timeoutSeconds << " " << c.typedAfter;
    }
}

TEST_F(CallerInputTest, InputBegunBeforeMidnightDoesNotTimeOutAfterIt) {
    fake.clock.Set(23, 59, 0);
    state().doorStartMinutes = 23 * 60 + 59;
    state().logonMinutes = state().doorStartMinutes;
    state().inactivitySeconds = 900;
    UpdateTimeLeft(door());
    CallerTypesAfter(300, "ok\r");  // 00:04, long past the 180 seconds

    const Ending ending = Input(0, 180);

    EXPECT_EQ(ending.kind, Ending::Returned);
    EXPECT_EQ(state().lastInput, "ok");
    EXPECT_EQ(fake.clock.time.hours, 0);
}

TEST_F(CallerInputTest, BackspaceErasesOnBothSidesButNeverPastTheStart) {
    struct Case {
        const char* typed;
        const char* answer;
        int erasures;  // BS blank BS sent to the caller
    };
    int16_t row = 5;
    for (const Case c : {Case{"ab\b\r", "a", 1}, Case{"\b\r", "", 0}, Case{"a\b\b\bc\r", "c", 1},
                         Case{"\x01\x1b\xff"
                              "d\r",
                              "d", 0}}) {
        fake.line.sent.clear();
        state().cursorRow = ++row;
        state().cursorColumn = 1;
        fake.line.Feed(c.typed);

        Input(0, 0);

        EXPECT_EQ(state().lastInput, c.answer) << c.typed;
        EXPECT_EQ(Occurrences(Sent(), "\b \b"), c.erasures) << c.typed;
        EXPECT_EQ(Row(row), c.answer) << c.typed;
    }
}

TEST_F(CallerInputTest, OneKeyAnswerEndsTheLineUnlessThePromptAskedNotTo) {
    for (int16_t noLineEnd : {int16_t{0}, int16_t{1}}) {
        fake.line.sent.clear();
        state().cursorRow = 5;
        state().noLineEndOnce = noLineEnd;
        fake.line.Feed("y");

        Input(1, 0);

        EXPECT_EQ(state().lastInput, "y");
        EXPECT_FALSE(state().noLineEndOnce);
        EXPECT_EQ(state().cursorRow, noLineEnd ? 5 : 6);
        EXPECT_EQ(Sent().size() >= 2 && Sent().substr(Sent().size() - 2) == "\r\n", !noLineEnd);
    }
}

TEST_F(CallerInputTest, TypedMarkupIsEchoedAsTyped) {
    state().cursorRow = 3;
    fake.line.Feed("^x^ {y} @\r");

    Input(0, 0);

    EXPECT_EQ(state().lastInput, "^x^ {y} @");
    EXPECT_EQ(Row(3), "^x^ {y} @");
    EXPECT_FALSE(state().rawOnce);
}

TEST_F(CallerInputTest, LineReachingColumn80MovesItsLastWordToTheNextLine) {
    state().cursorRow = 2;
    const std::string typed = std::string(74, 'a') + " ^hi^";  // the 79th key reaches column 80
    fake.line.Feed(typed + "more");

    Input(0, 0);

    EXPECT_EQ(state().lastInput, typed);
    EXPECT_EQ(Row(2), std::string(74, 'a'));
    EXPECT_EQ(Row(3), "^hi^");  // shown literally
    EXPECT_EQ(state().cursorRow, 3);
    EXPECT_EQ(state().cursorColumn, 5);
    EXPECT_EQ(fake.line.incoming.size(), 4u);  // the rest waits for the next input
}

TEST_F(CallerInputTest, LineWithoutABlankKeepsTypingInColumn80) {
    state().cursorRow = 2;
    fake.line.Feed(std::string(85, 'b') + "\r");

    Input(0, 0);

    EXPECT_EQ(state().lastInput, std::string(85, 'b'));
    EXPECT_EQ(Row(2), std::string(80, 'b'));
    EXPECT_EQ(Row(3), "");
}

// CP437's upper half is text, from the caller's line and the sysop's keyboard
// alike; a UTF-8 terminal's key arrives as its CP437 code already.
TEST_F(CallerInputTest, AccentedLettersAreTakenAndEchoed) {
    struct Case {
        const char* name;
        std::string callerTyped, sysopTyped, answer, echoed;
    };
    const Case cases[] = {
        {"CallerEAcute", "f\x82 au\r", "", "f\x82 au", "f\x82 au\r\n"},
        {"CallerUpperHalfEnds", "\x80\xA5\xE1\xFE\xFF\r", "", "\x80\xA5\xE1\xFE",
         "\x80\xA5\xE1\xFE\r\n"},
        {"SysopUUmlaut", "", "\x81", "\x81", "\x81\r\n"},
        {"BackspaceTakesTheLetterBack", "\x82\x84\b\r", "", "\x82", "\x82\x84\b \b\r\n"},
    };
    int16_t row = 3;
    for (const Case& c : cases) {
        fake.line.sent.clear();
        state().cursorRow = ++row;
        state().cursorColumn = 1;
        fake.line.Feed(c.callerTyped);
        for (char key : c.sysopTyped) fake.keyboard.Press(std::string(1, key));
        if (!c.sysopTyped.empty()) fake.keyboard.Press("\r");

        Input(0, 0);

        EXPECT_EQ(state().lastInput, c.answer) << c.name;
        EXPECT_EQ(Row(row), c.answer) << c.name;
        std::string echoed;  // what the caller was sent, its colour sequences left out
        for (size_t i = 0; i < Sent().size(); ++i) {
            if (Sent()[i] == '\x1b')
                i = Sent().find('m', i);
            else
                echoed += Sent()[i];
        }
        EXPECT_EQ(echoed, c.echoed) << c.name;
    }
}

TEST_F(CallerInputTest, SysopTypesIntoTheSameAnswer) {
    fake.keyboard.Press("h");
    fake.keyboard.Press("i");
    fake.keyboard.Press("\r");

    Input(0, 0);

    EXPECT_EQ(state().lastInput, "hi");
}

TEST_F(CallerInputTest, CarrierLossEndsTheDoorWithTheLocalMessage) {
    state().bbsName = "Night Owl";
    After(5, [this] { fake.line.HangUp(); });

    const Ending ending = Input(0, 0);

    EXPECT_EQ(ending.kind, Ending::Exited);
    EXPECT_EQ(Row(10), std::string(19, ' ') + "Carrier lost ... Loading Night Owl");
    EXPECT_EQ(Sent().find("Thank you"), std::string::npos);
    EXPECT_FALSE(fake.line.open);
}

struct RecoveryCase {
    int idleSeconds;
    bool startedLocal;
    int reopens;
};

class PortRecoveryTest : public CallerInputTest,
                         public ::testing::WithParamInterface<RecoveryCase> {};

// Each reopening waits 2 seconds, so a window of 50..55 seconds sees 3 of them.
TEST_P(PortRecoveryTest, IdleLineIsReopenedInsideTheRecoveryWindows) {
    const RecoveryCase& c = GetParam();
    fake.line.open = true;
    state().localMode = c.startedLocal;
    state().connectSpeed = c.startedLocal ? "LOCAL" : "38400";
    if (c.startedLocal)
        SysopPressesAfter(c.idleSeconds, "\r");
    else
        CallerTypesAfter(c.idleSeconds, "\r");

    Input(0, 0);

    EXPECT_EQ(fake.line.opens, c.reopens);
    if (c.reopens) {
        EXPECT_TRUE(fake.line.open);
        EXPECT_EQ(fake.line.lastComPort, 1);
        EXPECT_TRUE(door().work.listeningForCarrier);
    }
}

INSTANTIATE_TEST_SUITE_P(IdleTimes, PortRecoveryTest,
                         ::testing::Values(RecoveryCase{45, false, 0}, RecoveryCase{60, false, 3},
                                           RecoveryCase{120, false, 6}, RecoveryCase{60, true, 0}));

// The status rows are redrawn in every second divisible by 30 (the times) or
// by 181 (the whole form), also in the second a reopened port's pause ends in.
struct StatusRefreshCase {
    const char* name;
    int startSecond;  // of 10:00
    int enterAfter;
    std::vector<std::pair<int, bool>> redrawn;  // {second of the day, whole form}
};

class StatusRefreshTest : public CallerInputTest,
                          public ::testing::WithParamInterface<StatusRefreshCase> {
  protected:
    // Marks the clock field and the node field; a redraw writes over them.
    void MarkStatusRows() {
        VirtualScreen& screen = fake.screen;
        screen.SetWindow(1, VirtualScreen::kRows);
        screen.MoveCursor(25, 75);
        screen.Write("#####");
        screen.MoveCursor(24, 1);
        screen.Write("#");
        screen.SetWindow(1, 23);
        screen.MoveCursor(state().cursorRow, state().cursorColumn);
    }
};

TEST_P(StatusRefreshTest, RedrawsInTheSecondsThatCallForIt) {
    const StatusRefreshCase& c = GetParam();
    fake.clock.Set(10, 0, c.startSecond);
    fake.line.open = true;
    CallerTypesAfter(c.enterAfter, "\r");
    std::vector<std::pair<int, bool>> redrawn;
    int passSecond = SecondsNow(door());
    MarkStatusRows();
    const auto script = fake.clock.afterWait;
    fake.clock.afterWait = [&] {
        if (fake.screen.RowText(25).substr(74, 5) != "#####")
            redrawn.emplace_back(passSecond, fake.screen.RowText(24)[0] != '#');
        passSecond = SecondsNow(door());
        MarkStatusRows();
        script();
    };

    Input(0, 0);

    EXPECT_EQ(redrawn, c.redrawn) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Seconds, StatusRefreshTest,
    ::testing::Values(StatusRefreshCase{"TimesAt30", 28, 4, {{36030, false}}},
                      StatusRefreshCase{"WholeFormAt181", 17, 4, {{36019, true}}},
                      // idle 50 s at 10:00:58: the port is reopened, the pass goes on at 10:01:00
                      StatusRefreshCase{"AfterAReopenedPort",
                                        8,
                                        57,
                                        {{36019, true}, {36030, false}, {36060, false}}}));

TEST_F(CallerInputTest, WaitsOnlyWhenAPassTookNothing) {
    fake.line.Feed("abc\r");

    Input(0, 0);

    EXPECT_EQ(state().lastInput, "abc");
    EXPECT_EQ(fake.clock.inputWaits, 0);
}

// Nothing is due before the key: one wait, after the local screen was shown.
TEST_F(CallerInputTest, AnIdlePromptPresentsTheLocalScreenThenSleepsUntilTheKey) {
    CallerTypesAfter(3, "\r");
    const long long before = ElapsedSeconds();

    Input(0, 0);

    EXPECT_EQ(fake.clock.waits, 1);
    EXPECT_EQ(fake.mirror.presents, 1);
    EXPECT_EQ(ElapsedSeconds() - before, 3);
}

// An idle prompt wakes only in the seconds a rule is due: without a console
// no status refresh is, so nothing comes before the key at 10:01:40; with
// one the rows are redrawn at 10:00:19 (the whole form), :30, 10:01:00 and :30.
TEST_F(CallerInputTest, AnIdlePromptWakesOnlyWhenARuleIsDue) {
    struct Case {
        bool console;
        int waits;
    };
    for (const Case c : {Case{false, 1}, Case{true, 5}}) {
        fake.clock.Set(10, 0, 0);
        fake.clock.waits = 0;
        fake.mirror.console = c.console;
        fake.line.serialPort = false;  // no port to reopen meanwhile
        CallerTypesAfter(ElapsedSeconds() + 100, "\r");

        const Ending ending = Input(0, 0);

        EXPECT_EQ(ending.kind, Ending::Returned);
        EXPECT_EQ(fake.clock.waits, c.waits) << c.console;
    }
}

// Five minutes from 10:00 leave fewer than two at 10:04:00: the visit ends in
// that second, whether or not a console's status refresh came by.
TEST_F(CallerInputTest, TimeRunningOutAtAnIdlePromptEndsTheVisitInItsSecond) {
    for (const bool console : {false, true}) {
        FakeDoor other;
        other.clock.Set(10, 0, 0);
        other.mirror.console = console;
        other.line.serialPort = false;
        other.state().dropKind = DropKind::ChainTxt;
        other.state().minutesLeftAtStart = 5;
        other.state().inactivitySeconds = 900;
        UpdateTimeLeft(other.door);
        int sorrySecond = -1;
        other.line.onSend = [&](std::string_view bytes) {
            if (bytes.find("Sorry, but your time has expired!") != std::string_view::npos)
                sorrySecond = SecondsNow(other.door);
        };

        const Ending ending = EndingOf([&] { GetCallerInput(other.door, 0, 0, 15, 0); });

        EXPECT_EQ(ending.kind, Ending::Exited) << console;
        EXPECT_EQ(sorrySecond, 10 * 3600 + 4 * 60) << console;
    }
}

TEST_F(CallerInputTest, KeyCodeIsFirstCharacterPlus256TimesSecond) {
    struct Case {
        std::string key;
        uint16_t code;
    };
    for (const Case& c :
         {Case{"", 0}, Case{"\x1b", 27}, Case{"A", 65}, Case{ExtendedKey(ScanCode::Home), 0x4700},
          Case{ExtendedKey(ScanCode::F10), 0x4400}, Case{ExtendedKey(ScanCode::AltX), 0x2D00},
          Case{"\xff", 255}})
        EXPECT_EQ(KeyCode(c.key), c.code) << c.code;
}

TEST_F(CallerInputTest, LineThatDoesNotReopenTakesTheCarrierLostExit) {
    state().bbsName = "Night Owl";
    fake.line.openSucceeds = false;

    const Ending ending = Input(0, 0);

    EXPECT_EQ(ending.kind, Ending::Exited);
    EXPECT_EQ(fake.line.opens, 1);
    EXPECT_EQ(ElapsedSeconds(), 52);  // idle 50 s, then the 2 s with the port closed
    EXPECT_EQ(Row(10), std::string(19, ' ') + "Carrier lost ... Loading Night Owl");
}

// The hang-up comes while the loop itself prints: the wrap of the typed word
// meets it, and the loop takes the carrier-lost exit.
TEST_F(CallerInputTest, HangUpMetByTheLoopsOwnPrintTakesTheCarrierLostExit) {
    state().bbsName = "Night Owl";
    state().cursorColumn = 76;
    fake.line.Feed("ab cd\r");
    fake.line.onSend = [this](std::string_view bytes) {
        if (bytes.find('c') != std::string_view::npos) fake.line.HangUp();
    };

    const Ending ending = Input(0, 0);

    EXPECT_EQ(ending.kind, Ending::Exited);
    EXPECT_EQ(Row(10), std::string(19, ' ') + "Carrier lost ... Loading Night Owl");
    EXPECT_EQ(Sent().find('d'), std::string::npos);
    EXPECT_FALSE(fake.line.open);
}

}  // namespace
