/*
 * Checks what the sysop's keys do to a running visit: time and level changes, switches, the DOS
 * shell, the local display and the chat. Simple keys go straight to HandleSysopKey() and are
 * judged by the DoorState they leave. Keys that end the visit or open a chat are put on the fake
 * keyboard and reach the door while GetCallerInput() waits, so the waiting input and its time-out
 * are tested with them. Timed events must be scheduled before that call, because it returns only
 * when the input is over; they then come due as the fake clock moves on.
 */
#include "frame/caller_input.h"
#include "frame/sysop_keys.h"
#include "frame_test.h"
#include "platform/keyboard.h"
#include "screen/ansi.h"
#include "screen/markup.h"

namespace {

// Builds the code of a key without a character: the scan code in the high byte and 0 in the low
// one, so 0x44 becomes 0x4400. Characters such as 'a' or 27 use the low byte, and the two cannot
// be confused. The step through uint8_t keeps a value from 0x80 up from being shifted as a
// negative number where char is signed.
uint16_t Code(char scanCode) {
    return static_cast<uint16_t>(static_cast<uint8_t>(scanCode) << 8);
}

class SysopKeyTest : public FrameTest {
  protected:
    // Hands the codes over directly, without the keyboard or a waiting input, so their effect is
    // complete when this returns.
    void Press(const std::vector<uint16_t>& codes) {
        for (uint16_t code : codes) HandleSysopKey(door(), code);
    }
};

// The keys are pressed in order after given has prepared the state. given may be null; expect must
// be set, since calling an empty std::function throws.
struct KeyCase {
    const char* name;
    std::vector<uint16_t> keys;
    std::function<void(DoorState&)> given;
    std::function<void(const DoorState&)> expect;
};

class SysopKeyTableTest : public SysopKeyTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(SysopKeyTableTest, ActsOnTheVisit) {
    const KeyCase& c = GetParam();
    if (c.given) c.given(state());
    Press(c.keys);
    c.expect(state());
}

const DoorState kUntouched{};

INSTANTIATE_TEST_SUITE_P(
    Keys, SysopKeyTableTest,
    ::testing::Values(KeyCase{"UpThreeTimesGives15Minutes",
                              {Code(ScanCode::Up), Code(ScanCode::Up), Code(ScanCode::Up)},
                              nullptr,
                              [](const DoorState& s) {
                                  // timeAdjustMinutes counts minutes taken away, so time given is
                                  // negative: three times 5 gives -15, and the visit's 60 minutes
                                  // become 60 + 15 = 75.
                                  EXPECT_EQ(s.timeAdjustMinutes, -15);
                                  EXPECT_EQ(s.minutesLeft, 75);  // brought up to date at once
                              }},
                      KeyCase{"DownTakes5Minutes",
                              {Code(ScanCode::Down)},
                              nullptr,
                              [](const DoorState& s) {
                                  // The opposite sign: 5 minutes taken leave 60 - 5 = 55.
                                  EXPECT_EQ(s.timeAdjustMinutes, 5);
                                  EXPECT_EQ(s.minutesLeft, 55);
                              }},
                      KeyCase{"RightRaisesTheLevel",
                              {Code(ScanCode::Right), Code(ScanCode::Right)},
                              [](DoorState& s) { s.securityLevel = 10; },
                              [](const DoorState& s) { EXPECT_EQ(s.securityLevel, 12); }},
                      KeyCase{"LeftAtZeroGoesNegative",
                              {Code(ScanCode::Left)},
                              nullptr,
                              [](const DoorState& s) { EXPECT_EQ(s.securityLevel, -1); }},
                      KeyCase{"F3TwiceLeavesPrinterAndShowsHelp",
                              {Code(ScanCode::F3), Code(ScanCode::F3)},
                              nullptr,
                              [](const DoorState& s) {
                                  // Two presses bring the printer switch back to off, while the
                                  // help they show stays on.
                                  EXPECT_FALSE(s.printerOn);
                                  EXPECT_TRUE(s.statusHelpShown);
                              }},
                      KeyCase{"F4TogglesPageBell",
                              {Code(ScanCode::F4)},
                              nullptr,
                              [](const DoorState& s) { EXPECT_TRUE(s.pageBell); }},
                      KeyCase{"F7TogglesCallerAlarmOff",
                              {Code(ScanCode::F7)},
                              [](DoorState& s) { s.callerAlarm = true; },
                              [](const DoorState& s) { EXPECT_FALSE(s.callerAlarm); }},
                      KeyCase{"HomeSwitchesToHelpAndBack",
                              {Code(ScanCode::Home), Code(ScanCode::Home)},
                              nullptr,
                              [](const DoorState& s) { EXPECT_FALSE(s.statusHelpShown); }},
                      KeyCase{"AltXForDoorSysDoesNothing",
                              {Code(ScanCode::AltX)},
                              [](DoorState& s) {
                                  s.dropKind = DropKind::DoorSys;
                                  s.pcbSysopNext = "N";
                              },
                              [](const DoorState& s) { EXPECT_EQ(s.pcbSysopNext, "N"); }},
                      KeyCase{"AltXForPcboardMarksThenClears",
                              {Code(ScanCode::AltX)},
                              [](DoorState& s) {
                                  // Alt-X puts "X" in place of another mark; pressed when "X" is
                                  // already there, it gives a blank, as the next case shows. A
                                  // caller who came by DOOR.SYS keeps the old mark.
                                  s.dropKind = DropKind::PcboardSys;
                                  s.pcbSysopNext = "N";
                              },
                              [](const DoorState& s) { EXPECT_EQ(s.pcbSysopNext, "X"); }},
                      KeyCase{"AltXTwiceForUsersSysGivesBlank",
                              {Code(ScanCode::AltX), Code(ScanCode::AltX)},
                              [](DoorState& s) { s.dropKind = DropKind::UsersSys; },
                              [](const DoorState& s) { EXPECT_EQ(s.pcbSysopNext, " "); }},
                      KeyCase{"AltNForPcboard",
                              {Code(ScanCode::AltN)},
                              [](DoorState& s) {
                                  s.dropKind = DropKind::PcboardSys;
                                  s.pcbSysopNext = "X";
                              },
                              [](const DoorState& s) { EXPECT_EQ(s.pcbSysopNext, "N"); }},
                      KeyCase{"EscOutsideAChatDoesNothing",
                              {27},
                              [](DoorState& s) { s.lastInput = "12"; },
                              [](const DoorState& s) { EXPECT_EQ(s.lastInput, "12"); }},
                      KeyCase{"F6AndOrdinaryKeysDoNothing",
                              {Code(ScanCode::F6), 'a', 8},
                              nullptr,
                              [](const DoorState& s) {
                                  // The adjustments and the help switch stand for the rest of the
                                  // state: had one of these keys been taken for another, one of
                                  // them would most likely have moved.
                                  EXPECT_EQ(s.timeAdjustMinutes, 0);
                                  EXPECT_EQ(s.securityLevel, 0);
                                  EXPECT_FALSE(s.statusHelpShown);
                              }}),
    [](const ::testing::TestParamInfo<KeyCase>& test) { return std::string(test.param.name); });

// Goes through GetCallerInput() because F8 has to break off a waiting input: no caller types here,
// and the call ends in a program exit with code 0 after the farewell.
TEST_F(SysopKeyTest, F8SendsTheCallerBackWithTheFarewell) {
    fake.keyboard.Press(ExtendedKey(ScanCode::F8));

    const Ending ending = EndingOf([&] { GetCallerInput(door(), 1, 0, 15, 0); });

    EXPECT_EQ(ending.kind, Ending::Exited);
    EXPECT_EQ(ending.code, 0);
    EXPECT_NE(Sent().find("Thank you for using"), std::string::npos);
}

TEST_F(SysopKeyTest, F5ShellsOutAndComesBack) {
    // An old value, so that the last check can tell that coming back from the shell counts as a
    // fresh key press and the time spent away is not held against the caller.
    state().lastKeySeconds = 1;
    fake.clock.Advance(30);

    Press({Code(ScanCode::F5)});

    EXPECT_EQ(fake.processes.shells, 1);
    EXPECT_EQ(fake.mirror.suspends, 1);
    EXPECT_EQ(fake.mirror.resumes, 1);
    const std::string sent = Sent();
    // The caller must read the two notices in this order, with the request for ENTER after the
    // second, hence the search from "back".
    const size_t away = sent.find("Sysop has exited to DOS ...");
    const size_t back = sent.find("I'm back. Thanks for waiting!");
    ASSERT_NE(away, std::string::npos);
    ASSERT_NE(back, std::string::npos);
    EXPECT_LT(away, back);
    EXPECT_NE(sent.find("Press ENTER to continue", back), std::string::npos);
    EXPECT_EQ(state().lastKeySeconds, SecondsNow(door()));
}

// Switching off blanks all 25 rows of the console and stops local output, while the caller still
// gets everything.
TEST_F(SysopKeyTest, F9SwitchesTheLocalDisplayButNotTheCallersOutput) {
    PrintMarkup(door(), "before", {.fg = 15, .row = 5, .col = 1});
    ASSERT_EQ(Row(5), "before");

    Press({Code(ScanCode::F9)});
    EXPECT_FALSE(state().localDisplay);
    for (int row = 1; row <= 25; ++row) EXPECT_EQ(Row(row), "") << row;
    fake.line.sent.clear();
    PrintMarkup(door(), "while off", {.fg = 15, .row = 6, .col = 1});
    EXPECT_NE(Sent().find("while off"), std::string::npos);
    EXPECT_EQ(Row(6), "");

    Press({Code(ScanCode::F9)});
    EXPECT_TRUE(state().localDisplay);
    EXPECT_NE(Row(24), "");  // the status line is back
    // The window ends at row 23 again, so that scrolling text does not push the status line on row
    // 24 away.
    EXPECT_EQ(fake.screen.WindowBottom(), 23);
}

// F9 brings back what the caller sees now: what was sent while the display
// was off included, in its colours.
TEST_F(SysopKeyTest, F9OnShowsTheCallersScreenAsItIsNow) {
    PrintMarkup(door(), "before", {.fg = 14, .bg = 1, .row = 5, .col = 1});
    Press({Code(ScanCode::F9)});
    PrintMarkup(door(), "while off", {.fg = 11, .row = 6, .col = 3});
    ASSERT_EQ(Row(6), "");

    Press({Code(ScanCode::F9)});

    EXPECT_EQ(Row(5), "before");
    // Background in the high half, foreground in the low one: 1 * 16 + 14 = 0x1E. The text sent
    // while the display was off has foreground 11 on black, 0x0B.
    EXPECT_EQ(fake.screen.AttributeAt(5, 1), 0x1E);
    EXPECT_EQ(Row(6), "  while off");
    EXPECT_EQ(fake.screen.AttributeAt(6, 3), 0x0B);
    EXPECT_NE(Row(24), "");
}

// A blank shows its background only.
Cell Looks(Cell cell) {
    // The mask drops the foreground and the top bit, so a blank with 0x1E and one with 0x10
    // compare equal. Without it, a redraw that leaves out the colour of blanks would count as a
    // difference.
    if (cell.code == ' ') cell.attribute &= 0x70;
    return cell;
}

// The chat's end puts the caller's screen back as it was when the sysop broke
// in, with its colours, and the input that was waiting goes on at its place;
// the "1" typed before the chat is gone, and so is its echo. With the display
// off the door keeps that screen meanwhile: F9 shows it.
TEST_F(SysopKeyTest, ChatEndPutsTheCallersScreenBack) {
    for (bool displayOn : {true, false}) {
        SCOPED_TRACE(displayOn ? "display on" : "display off");
        // Both passes use the same fixture, so the display, the clock count and the screen are set
        // up afresh; the first pass leaves a prompt and its answer behind.
        state().localDisplay = true;
        state().inactivitySeconds = 3600;
        fake.clock.advancedSeconds = 0;
        ClearScreen(door(), 0);
        PrintMarkup(door(), "Main menu", {.fg = 14, .bg = 1, .row = 1, .col = 1});
        PrintMarkup(door(), "1.] Getting started", {.fg = 11, .blink = true, .row = 3, .col = 5});
        PrintMarkup(door(), "Enter your selection --> ", {.fg = 10, .row = 22, .col = 1});
        // Taken while the display is still on, since F9 blanks the console in the second pass.
        const VirtualScreen::Cells before = fake.screen.AllCells();
        if (!displayOn) Press({Code(ScanCode::F9)});
        // The order of events: a "1" without ENTER, F10 to open the chat, some text, Esc to close
        // it, then the real answer. The "1" must not become part of it: lastInput is "2" and not
        // "12".
        CallerTypesAfter(1, "1");
        SysopPressesAfter(2, ExtendedKey(ScanCode::F10));
        SysopPressesAfter(3, "hi");
        SysopPressesAfter(4, "\x1b");
        CallerTypesAfter(6, "2\r");
        fake.line.sent.clear();

        GetCallerInput(door(), 3, 0, 10, 0);

        EXPECT_EQ(state().lastInput, "2");
        const std::string sent = Sent();
        // The searches below start from this notice, so that only what was sent after the chat's
        // end counts as putting the screen back.
        const size_t ended = sent.find("Sysop CHAT ended at");
        ASSERT_NE(ended, std::string::npos);
        EXPECT_NE(sent.find("\x1b[2J", ended), std::string::npos);
        EXPECT_NE(sent.find("Main menu", ended), std::string::npos);
        // The prompt starts in column 1 and is 25 characters long, so the input goes on in column
        // 26 of row 22.
        EXPECT_NE(sent.find("\x1b[22;26f", ended), std::string::npos);
        EXPECT_EQ(Row(1), displayOn ? "Main menu" : "");
        if (!displayOn) Press({Code(ScanCode::F9)});
        EXPECT_EQ(Row(22), "Enter your selection --> 2");
        // Row 22 is compared on its own above because it now ends in the new "2". The saved cells
        // run row by row, 80 to a row: row 3, column 5 is at 2 * 80 + 4 = 164.
        for (int row = 1; row <= 21; ++row)
            for (int column = 1; column <= 80; ++column)
                ASSERT_EQ(Looks(fake.screen.CellAt(row, column)),
                          Looks(before[(row - 1) * 80 + column - 1]))
                    << row << "," << column;
    }
}

// When the chat begins, how many minutes it lasts, and the two notices with their clock times that
// the caller must get.
struct ChatCase {
    int startHours, startMinutes;
    int chatMinutes;
    const char* started;
    const char* ended;
};

class ChatTest : public SysopKeyTest, public ::testing::WithParamInterface<ChatCase> {};

TEST_P(ChatTest, GivesTheChatMinutesBack) {
    const ChatCase& c = GetParam();
    fake.clock.Set(c.startHours, c.startMinutes, 0);
    // Minutes since midnight, 10:00 being 600 and 23:55 being 1435. The visit starts at the same
    // moment as the chat, so no other time has been used up and the 60 minutes must come back
    // whole.
    state().doorStartMinutes = static_cast<int16_t>(c.startHours * 60 + c.startMinutes);
    state().logonMinutes = state().doorStartMinutes;
    state().inactivitySeconds = 3600;
    UpdateTimeLeft(door());
    fake.keyboard.Press(ExtendedKey(ScanCode::F10));
    CallerTypesAfter(30, "hello sysop\r");
    std::string chatRow;
    // Reads the row one second before Esc, because the chat's screen is gone once GetCallerInput()
    // returns.
    After(c.chatMinutes * 60 - 1, [&] { chatRow = Row(3); });
    SysopPressesAfter(c.chatMinutes * 60, "\x1b");
    CallerTypesAfter(c.chatMinutes * 60 + 5, "3\r");

    GetCallerInput(door(), 3, 0, 10, 1);

    // The time comes back as a negative adjustment: a chat of 12 minutes gives -12.
    EXPECT_EQ(state().timeAdjustMinutes, -c.chatMinutes);
    EXPECT_EQ(state().minutesLeft, 60);  // the chat cost the caller nothing
    EXPECT_FALSE(state().chatActive);
    EXPECT_EQ(state().lastInput, "3");  // the input that was waiting goes on
    const std::string sent = Sent();
    EXPECT_NE(sent.find(c.started), std::string::npos);
    EXPECT_EQ(chatRow, "hello sysop");  // the chat begins on row 3
    EXPECT_NE(sent.find(c.ended), std::string::npos);
}

// The second chat passes midnight: 23:55 is minute 1435 and 00:05 is minute 5, so the plain
// difference is -1430 and a day of 1440 has to be added to get the 10 minutes.
INSTANTIATE_TEST_SUITE_P(Times, ChatTest,
                         ::testing::Values(ChatCase{10, 0, 12, "Sysop CHAT active at 10:00",
                                                    "Sysop CHAT ended at 10:12"},
                                           ChatCase{23, 55, 10, "Sysop CHAT active at 23:55",
                                                    "Sysop CHAT ended at 00:05"}));

// A chat longer than the waiting prompt's time-out: the time-out counts
// again from the chat's end, so the caller's answer after it is taken, and
// silence still ends the prompt one time-out later.
TEST_F(SysopKeyTest, ChatRestartsTheWaitingInputsTimeOut) {
    const struct {
        const char* typed;  // 60 s after the chat; nullptr: nothing
        const char* input;
        int endsAfterSeconds;
    } cases[] = {{"3\r", "3", 30 + 720 + 60}, {nullptr, "-1", 30 + 720 + 181}};
    for (const auto& c : cases) {
        // Well above the 931 seconds of the longest pass, so that it is the prompt's own time-out
        // of 180 seconds that gets measured.
        state().inactivitySeconds = 3600;
        // The elapsed time is compared in every pass, so each has to start counting from 0.
        fake.clock.advancedSeconds = 0;
        SysopPressesAfter(30, ExtendedKey(ScanCode::F10));
        SysopPressesAfter(30 + 720, "\x1b");
        if (c.typed) CallerTypesAfter(30 + 720 + 60, c.typed);

        GetCallerInput(door(), 3, 180, 10, 1);

        EXPECT_EQ(state().lastInput, c.input);
        // The answer comes at 30 + 720 + 60 = 810 seconds. With silence the prompt gives up at
        // 931, in the first second after the full 180 have passed since the chat's end, and the
        // input is "-1".
        EXPECT_EQ(ElapsedSeconds(), c.endsAfterSeconds);
    }
}

// A chat broken into a pause ("Press <ENTER>"): each ENTER in it ends a line,
// the first too, and the pause's own key still stays on its line afterwards.
TEST_F(SysopKeyTest, ChatInAPauseEndsEveryLine) {
    state().inactivitySeconds = 3600;
    // Holds back one line end, and that one belongs to the pause. If the chat used it up, "one"
    // and "two" would share a row and the ENTER that ends the pause would move the cursor off row
    // 20.
    state().noLineEndOnce = true;
    state().cursorRow = 20;
    state().cursorColumn = 27;
    fake.keyboard.Press(ExtendedKey(ScanCode::F10));
    CallerTypesAfter(1, "one\r");
    SysopPressesAfter(2, "two");
    SysopPressesAfter(3, "\r");
    // Looks at the rows during the chat, after the sysop's ENTER and a second before Esc closes
    // it. The caller's line and the sysop's line must each have a row.
    After(4, [&] {
        EXPECT_EQ(Row(3), "one");
        EXPECT_EQ(Row(4), "two");
    });
    SysopPressesAfter(5, "\x1b");
    CallerTypesAfter(6, "\r");

    GetCallerInput(door(), 1, 0, 10, 0);

    EXPECT_EQ(state().cursorRow, 20);  // the pause's ENTER stayed on its line
    EXPECT_EQ(Occurrences(Sent(), "Sysop CHAT ended at"), 1);
}

TEST_F(SysopKeyTest, ChatWithTheDisplayOffShowsItAndSwitchesBackOff) {
    state().localDisplay = false;
    state().inactivitySeconds = 3600;
    // Already in the keyboard when the input starts, so the chat opens first. The chat switches
    // the display on for its own length; afterwards the switch is off again.
    fake.keyboard.Press(ExtendedKey(ScanCode::F10));
    SysopPressesAfter(2, ExtendedKey(ScanCode::F10));  // ignored inside a chat
    SysopPressesAfter(3, "h");
    SysopPressesAfter(4, "\x1b");
    CallerTypesAfter(6, "\r");

    GetCallerInput(door(), 1, 0, 10, 0);

    EXPECT_FALSE(state().localDisplay);
    EXPECT_FALSE(state().chatActive);
    // One notice shows that the second F10 did not open a chat inside the chat.
    EXPECT_EQ(Occurrences(Sent(), "Sysop CHAT active at"), 1);
    // Switching back off has to blank the console as well, or the chat's text would stay on it.
    for (int row = 1; row <= 25; ++row) EXPECT_EQ(Row(row), "") << row;
}

}  // namespace
