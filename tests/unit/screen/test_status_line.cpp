#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "screen/status_line.h"
#include "support/fake_platform.h"

namespace {

// An 80-column row with each text placed at its 1-based column.
std::string Row(const std::vector<std::pair<int, std::string>>& pieces) {
    std::string row(80, ' ');
    for (const auto& [column, text] : pieces) row.replace(column - 1, text.size(), text);
    return row;
}

std::string Columns(const VirtualScreen& screen, int row, int from, int to) {
    return screen.RowText(row).substr(from - 1, to - from + 1);
}

// A remote caller at 10:15, in the door since 10:00, logged on at 09:45.
struct StatusDoor : FakeDoor {
    StatusDoor() {
        auto& s = state();
        s.nodeNumber = 3;
        s.connectSpeed = "14400";
        s.errorCorrected = true;
        s.userName = "John Smith";
        s.logonTime = "09:45";
        s.logonMinutes = 9 * 60 + 45;
        s.doorStartMinutes = 600;
        s.minutesLeftAtStart = 60;
        s.lastDateCalled = "12-20-92";
        s.securityLevel = 110;
        s.timesOn = 5;
        s.totalUploads = 3;
        s.totalDownloads = 17;
        s.cursorRow = 12;
        s.cursorColumn = 34;
        clock.Set(10, 15, 30);
        // The status rows as a clear screen leaves them.
        screen.SetWindow(1, 25);
        screen.SetColour(0, 7);
        for (int row = 24; row <= 25; ++row) {
            screen.MoveCursor(row, 1);
            screen.Write(std::string(80, ' '));
        }
        screen.SetColour(7, 0);
        screen.SetWindow(1, 23);
    }
    void Draw(StatusMode mode) { DrawStatusLine(door, mode); }
};

TEST(StatusLine, FullFormColumnsAndColours) {
    StatusDoor fake;
    fake.Draw(StatusMode::Full);

    EXPECT_EQ(
        fake.screen.RowText(24),
        Row({{1, "3 (14400E) John Smith"}, {33, "Quillo! v1.50"}, {70, "  30"}, {75, "09:45"}}));
    EXPECT_EQ(fake.screen.RowText(25), Row({{1, "G (12-20-92)  Sec(0)=110"},
                                            {27, "Times On= 5   Up:Dn=3:17"},
                                            {60, "HOME=Help"},
                                            {70, "  45"},
                                            {75, "10:15"}}));
    EXPECT_EQ(fake.screen.AttributeAt(24, 1), 0x4E);  // node: yellow on red
    EXPECT_EQ(fake.screen.AttributeAt(24, 2), 0x4E);  // with its blank
    EXPECT_EQ(fake.screen.AttributeAt(24, 3), 0x70);  // the rest black on light grey
    EXPECT_EQ(fake.screen.AttributeAt(25, 60), 0x70);
    EXPECT_EQ(fake.line.sent, "");  // nothing of it reaches the caller
}

TEST(StatusLine, EndsOnTheMirrorWindowWithTheCursorBack) {
    StatusDoor fake;
    fake.screen.SetWindow(1, 25);
    fake.Draw(StatusMode::Full);
    EXPECT_EQ(fake.screen.WindowTop(), 1);
    EXPECT_EQ(fake.screen.WindowBottom(), 23);
    EXPECT_EQ(fake.screen.Attribute(), 0x07);
    EXPECT_EQ(fake.screen.CursorRow(), 12);
    EXPECT_EQ(fake.screen.CursorColumn(), 34);
}

TEST(StatusLine, ConnectionDetails) {
    struct Case {
        int16_t node, localMode, errorCorrected;
        const char* start;
    } cases[] = {
        {3, 0, 1, "3 (14400E) John Smith"},
        {3, 0, 0, "3 (14400) John Smith"},
        {3, 1, 1, "3 (14400) John Smith"},
        {12, 0, -1, "12(14400E) John Smith"},
    };
    for (const auto& c : cases) {
        StatusDoor fake;
        fake.state().nodeNumber = c.node;
        fake.state().localMode = c.localMode;
        fake.state().errorCorrected = c.errorCorrected;
        fake.Draw(StatusMode::Full);
        const std::string start = c.start;
        EXPECT_EQ(fake.screen.RowText(24).substr(0, start.size() + 1), start + " ");
        EXPECT_EQ(fake.screen.AttributeAt(24, 2), 0x4E);
        EXPECT_EQ(fake.screen.AttributeAt(24, 3), 0x70);
    }
}

TEST(StatusLine, MinutesRightAlignedInColumns70To73) {
    struct Case {
        int16_t minutesLeft;
        const char* columns70to73;
    } cases[] = {{1234, "1234"}, {1000, "1000"}, {999, " 999"},
                 {45, "  45"},   {5, "   5"},    {0, "   0"}};
    for (const auto& c : cases) {
        StatusDoor fake;
        fake.clock.Set(10, 0, 0);
        fake.state().minutesLeftAtStart = c.minutesLeft;
        fake.Draw(StatusMode::Full);
        EXPECT_EQ(Columns(fake.screen, 25, 70, 73), c.columns70to73);
    }
}

TEST(StatusLine, AShorterNumberLeavesNoDigitBehind) {
    StatusDoor fake;
    fake.clock.Set(10, 0, 0);
    fake.state().minutesLeftAtStart = 1004;
    fake.Draw(StatusMode::Full);
    fake.state().timeAdjustMinutes = 5;  // the sysop took five minutes
    fake.Draw(StatusMode::TimeOnly);
    EXPECT_EQ(Columns(fake.screen, 25, 70, 73), " 999");
}

TEST(StatusLine, TimesOnFormats) {
    struct Case {
        int16_t timesOn;
        const char* text;
    } cases[] = {{5, "Times On= 5   Up:Dn="},      {0, "Times On= 0   Up:Dn="},
                 {12, "Times On=12  Up:Dn="},      {123, "Times On=123  Up:Dn="},
                 {1234, "Times On=1,234  Up:Dn="}, {12345, "Times On=12,345  Up:Dn="}};
    for (const auto& c : cases) {
        StatusDoor fake;
        fake.state().timesOn = c.timesOn;
        fake.Draw(StatusMode::Full);
        const std::string text = c.text;
        EXPECT_EQ(fake.screen.RowText(25).substr(26, text.size()), text);
    }
}

TEST(StatusLine, SysopNextFlagBlinksForPcboardCallers) {
    struct Case {
        DropKind dropKind;
        char column74;
        uint8_t attribute;
    } cases[] = {{DropKind::PcboardSys, 'X', 0xF0},
                 {DropKind::UsersSys, 'X', 0xF0},
                 {DropKind::DoorSys, ' ', 0x70},
                 {DropKind::None, ' ', 0x70}};
    for (const auto& c : cases) {
        StatusDoor fake;
        fake.state().dropKind = c.dropKind;
        fake.state().pcbSysopNext = "X";
        fake.Draw(StatusMode::Full);
        EXPECT_EQ(fake.screen.CharAt(24, 74), c.column74) << static_cast<int>(c.dropKind);
        EXPECT_EQ(fake.screen.AttributeAt(24, 74), c.attribute) << static_cast<int>(c.dropKind);
        EXPECT_EQ(Columns(fake.screen, 24, 75, 79), "09:45");
    }
}

TEST(StatusLine, LongUserNamePushesTheDoorName) {
    // "3 (14400E) " fills columns 1 to 11; the door name would start at 33.
    struct Case {
        size_t nameLength;
        int doorColumn;
    } cases[] = {{10, 33}, {21, 33}, {22, 36}, {30, 44}};
    for (const auto& c : cases) {
        StatusDoor fake;
        fake.state().userName = std::string(c.nameLength, 'n');
        fake.Draw(StatusMode::Full);
        const std::string row = fake.screen.RowText(24);
        EXPECT_EQ(row.find("Quillo! v1.50"), static_cast<size_t>(c.doorColumn - 1)) << c.nameLength;
        EXPECT_EQ(row.substr(11, c.nameLength), std::string(c.nameLength, 'n'));
    }
}

TEST(StatusLine, TimeOnlyRefreshTouchesOnlyTheTimes) {
    StatusDoor fake;
    fake.Draw(StatusMode::Full);
    fake.state().userName = "Somebody Else";
    fake.state().timesOn = 9;
    fake.clock.Set(10, 20, 0);
    fake.Draw(StatusMode::TimeOnly);

    EXPECT_EQ(
        fake.screen.RowText(24),
        Row({{1, "3 (14400E) John Smith"}, {33, "Quillo! v1.50"}, {70, "  35"}, {75, "09:45"}}));
    EXPECT_EQ(fake.screen.RowText(25), Row({{1, "G (12-20-92)  Sec(0)=110"},
                                            {27, "Times On= 5   Up:Dn=3:17"},
                                            {60, "HOME=Help"},
                                            {70, "  40"},
                                            {75, "10:20"}}));
}

// The time fields are skipped when the rows still show them; anything that
// changed those rows since brings them back at the next refresh.
TEST(StatusLine, TimeOnlyRefreshRedrawsFieldsSomethingElseChanged) {
    struct Case {
        const char* name;
        void (*disturb)(VirtualScreen&);
    } cases[] = {
        {"a write over the fields",
         [](VirtualScreen& screen) {
             screen.SetWindow(1, 25);
             screen.MoveCursor(25, 70);
             screen.Write("XXXXXXXXXXX");
         }},
        {"the whole screen scrolled",
         [](VirtualScreen& screen) {
             screen.SetWindow(1, 25);
             screen.MoveCursor(25, 1);
             screen.Write("\n");
         }},
        {"the rows cleared",
         [](VirtualScreen& screen) {
             screen.SetWindow(1, 25);
             screen.WriteAnsi("\x1b[2J");
         }},
    };
    for (const Case& c : cases) {
        StatusDoor fake;
        fake.Draw(StatusMode::Full);
        fake.Draw(StatusMode::TimeOnly);
        c.disturb(fake.screen);
        fake.Draw(StatusMode::TimeOnly);
        EXPECT_EQ(Columns(fake.screen, 24, 70, 73), "  30") << c.name;
        EXPECT_EQ(Columns(fake.screen, 25, 70, 73), "  45") << c.name;
        EXPECT_EQ(Columns(fake.screen, 25, 75, 79), "10:15") << c.name;
        EXPECT_EQ(fake.screen.AttributeAt(25, 75), 0x70) << c.name;  // black on grey
    }
}

TEST(StatusLine, LocalDisplayOffStillKeepsTime) {
    StatusDoor fake;
    fake.state().localDisplay = false;
    fake.Draw(StatusMode::Full);
    EXPECT_EQ(fake.state().minutesLeft, 45);
    EXPECT_EQ(fake.state().minutesUsed, 30);
    EXPECT_EQ(fake.screen.RowText(24), std::string(80, ' '));
    EXPECT_EQ(fake.screen.RowText(25), std::string(80, ' '));
}

const std::string kHelpRow25 =
    "  F3=Print[N]  F4=Page[Y]  F5=Shell  F7=Alarm[N]  F8=Dump  F9=Display  F10=Chat";

TEST(SysopHelp, ShowsTheKeysAndToggles) {
    struct Case {
        DropKind dropKind;
        std::string row24;
    } cases[] = {
        {DropKind::PcboardSys,
         "3 ALT-N = NEXT   ALT-X = DOS    \x18 = Time+   \x19 = Time-   \x1A = Level+   "
         "\x1B = Level-"},
        {DropKind::DoorSys,
         "3  \x18 = Add Time     \x19 = Subtract Time     \x1A = Add Level     "
         "\x1B = Subtract Level "},
    };
    for (const auto& c : cases) {
        StatusDoor fake;
        fake.state().dropKind = c.dropKind;
        fake.state().printerOn = false;
        fake.state().pageBell = true;
        fake.state().callerAlarm = false;
        ShowSysopHelp(fake.door);

        EXPECT_TRUE(fake.state().statusHelpShown);
        EXPECT_EQ(fake.screen.RowText(24), Row({{1, c.row24}}));
        EXPECT_EQ(fake.screen.RowText(25), Row({{1, kHelpRow25}}));
        EXPECT_EQ(fake.screen.AttributeAt(24, 1), 0x4E);
        EXPECT_EQ(fake.screen.AttributeAt(24, 80), 0x70);
        EXPECT_EQ(fake.screen.WindowBottom(), 23);
        EXPECT_EQ(fake.screen.CursorRow(), 12);
        EXPECT_EQ(fake.screen.CursorColumn(), 34);
        EXPECT_TRUE(fake.screen.CursorVisible());
    }
}

TEST(SysopHelp, SecondPressBringsTheStatusFormBack) {
    StatusDoor fake;
    ShowSysopHelp(fake.door);
    ShowSysopHelp(fake.door);
    EXPECT_FALSE(fake.state().statusHelpShown);
    EXPECT_EQ(fake.screen.RowText(24).substr(0, 21), "3 (14400E) John Smith");
    EXPECT_EQ(fake.screen.RowText(25).find("F3="), std::string::npos);
    EXPECT_EQ(Columns(fake.screen, 25, 60, 68), "HOME=Help");
}

TEST(SysopHelp, TimeOnlyRefreshWhileHelpIsShownRedrawsEverything) {
    StatusDoor fake;
    ShowSysopHelp(fake.door);
    fake.Draw(StatusMode::TimeOnly);

    EXPECT_FALSE(fake.state().statusHelpShown);
    EXPECT_EQ(
        fake.screen.RowText(24),
        Row({{1, "3 (14400E) John Smith"}, {33, "Quillo! v1.50"}, {70, "  30"}, {75, "09:45"}}));
    EXPECT_EQ(fake.screen.RowText(25).find("F3="), std::string::npos);
}

TEST(SysopHelp, LocalDisplayOffOnlyFlipsTheFlag) {
    StatusDoor fake;
    fake.state().localDisplay = false;
    ShowSysopHelp(fake.door);
    EXPECT_TRUE(fake.state().statusHelpShown);
    EXPECT_EQ(fake.screen.RowText(25), std::string(80, ' '));
    ShowSysopHelp(fake.door);
    EXPECT_FALSE(fake.state().statusHelpShown);
    EXPECT_EQ(fake.screen.RowText(25), std::string(80, ' '));
}

}  // namespace
