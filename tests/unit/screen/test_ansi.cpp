/*
 * Pins down the exact bytes that the colour, clear-screen and clear-to-end-of-line calls send to
 * the caller, along with their effect on the local mirror. Each test adjusts the state of a
 * FakeDoor, makes the call, then reads the sent bytes, the mirror screen and the tracked cursor.
 * The mode flags decide which side is touched: local mode silences the caller, and switching off
 * the local display freezes the mirror. Rows 1-23 mirror the caller's screen, while rows 24 and 25
 * hold the status display.
 */
#include <gtest/gtest.h>

#include <string>

#include "screen/ansi.h"
#include "support/fake_platform.h"

namespace {

// The foreground part ends in a semicolon and the background part in 'm', so the two joined form
// one complete sequence.
struct ColourCase {
    int16_t fg, bg;
    const char* fgPart;
    const char* bgPart;
};

TEST(AnsiColor, EveryColourPair) {
    // Colour numbers are not ANSI digits: 1 is blue and sends 34, 4 is red and sends 31.
    // Foregrounds 8-15 use the bold prefix. A foreground outside 0-15 becomes bright white and a
    // background outside 0-7 becomes black, each judged on its own.
    const ColourCase cases[] = {
        {0, 0, "\x1b[0;30;", "40m"},   {1, 1, "\x1b[0;34;", "44m"},  {2, 2, "\x1b[0;32;", "42m"},
        {3, 3, "\x1b[0;36;", "46m"},   {4, 4, "\x1b[0;31;", "41m"},  {5, 5, "\x1b[0;35;", "45m"},
        {6, 6, "\x1b[0;33;", "43m"},   {7, 7, "\x1b[0;37;", "47m"},  {8, 0, "\x1b[1;30;", "40m"},
        {9, 0, "\x1b[1;34;", "40m"},   {10, 0, "\x1b[1;32;", "40m"}, {11, 0, "\x1b[1;36;", "40m"},
        {12, 1, "\x1b[1;31;", "44m"},  {13, 0, "\x1b[1;35;", "40m"}, {14, 0, "\x1b[1;33;", "40m"},
        {15, 0, "\x1b[1;37;", "40m"},  {16, 9, "\x1b[1;37;", "40m"}, {-1, -1, "\x1b[1;37;", "40m"},
        {200, 8, "\x1b[1;37;", "40m"},
    };
    FakeDoor fake;
    for (const auto& c : cases) {
        // Filled beforehand to show that both strings are replaced, not appended to, even for
        // colours out of range.
        std::string fgPart = "old", bgPart = "old";
        AnsiColor(fake.state(), c.fg, c.bg, fgPart, bgPart);
        EXPECT_EQ(fgPart, c.fgPart) << "fg " << c.fg;
        EXPECT_EQ(bgPart, c.bgPart) << "bg " << c.bg;
        // Seven bytes of foreground part plus three of background part, whatever the colours.
        EXPECT_EQ(AnsiColorSequence(fake.state(), c.fg, c.bg).size(), 10u);
    }
}

TEST(AnsiColor, MonochromeCallerAlwaysGetsWhiteOnBlack) {
    FakeDoor fake;
    fake.state().colourMode = false;
    for (int16_t fg : {int16_t{1}, int16_t{4}, int16_t{8}, int16_t{12}}) {
        std::string fgPart, bgPart;
        AnsiColor(fake.state(), fg, 4, fgPart, bgPart);
        EXPECT_EQ(fgPart, "\x1b[1;37;");
        EXPECT_EQ(bgPart, "40m");
    }
}

struct ClearCase {
    int16_t bg;
    const char* sent;
    uint8_t cellAttribute;
};

TEST(ClearScreen, FoldsTheBackground) {
    // Backgrounds 9, 17 and 31 keep their remainder by 8, giving 1, 1 and 7, but -3 becomes black
    // instead of wrapping round. The colour goes out before the erase because the erased cells
    // take the background in force at that moment.
    const ClearCase cases[] = {
        {0, "\x1b[1;37;40m\x1b[2J", 0x0F},  {1, "\x1b[1;37;44m\x1b[2J", 0x1F},
        {9, "\x1b[1;37;44m\x1b[2J", 0x1F},  {17, "\x1b[1;37;44m\x1b[2J", 0x1F},
        {31, "\x1b[1;37;47m\x1b[2J", 0x7F}, {40, "\x1b[1;37;40m\x1b[2J", 0x0F},
        {-3, "\x1b[1;37;40m\x1b[2J", 0x0F},
    };
    for (const auto& c : cases) {
        FakeDoor fake;
        // Starts away from the top left corner so that the return to (1,1) can be seen.
        fake.state().cursorRow = 9;
        fake.state().cursorColumn = 33;
        ClearScreen(fake.door, c.bg);
        EXPECT_EQ(fake.line.sent, c.sent) << "bg " << c.bg;
        EXPECT_EQ(fake.screen.AttributeAt(1, 1), c.cellAttribute) << "bg " << c.bg;
        EXPECT_EQ(fake.screen.AttributeAt(23, 80), c.cellAttribute) << "bg " << c.bg;
        EXPECT_EQ(fake.state().cursorRow, 1);
        EXPECT_EQ(fake.state().cursorColumn, 1);
    }
}

TEST(ClearScreen, EmptiesTheMirrorAndDrawsTheStatusRows) {
    FakeDoor fake;
    fake.state().userName = "Ann Lee";
    fake.screen.MoveCursor(5, 5);
    fake.screen.Write("old text");
    ClearScreen(fake.door, 0);

    for (int row = 1; row <= 23; ++row) EXPECT_EQ(fake.screen.RowText(row), std::string(80, ' '));
    EXPECT_NE(fake.screen.RowText(24).find("Ann Lee"), std::string::npos);
    // The offset counts from 0, so 59 is column 60.
    EXPECT_EQ(fake.screen.RowText(25).substr(59, 9), "HOME=Help");
    EXPECT_EQ(fake.screen.AttributeAt(24, 80), 0x70);  // status rows in black on light grey
    // Drawing the status rows must not leave the window open to row 25, or later scrolling would
    // carry them away.
    EXPECT_EQ(fake.screen.WindowTop(), 1);
    EXPECT_EQ(fake.screen.WindowBottom(), 23);
    EXPECT_EQ(fake.screen.CursorRow(), 1);
    EXPECT_EQ(fake.screen.CursorColumn(), 1);
}

TEST(ClearScreen, WithoutAnsiTheCallerGetsOneFormFeed) {
    FakeDoor fake;
    fake.state().ansiMode = false;
    // Without ANSI there is no way to express the background, so colour 4 leaves no trace in the
    // bytes.
    ClearScreen(fake.door, 4);
    EXPECT_EQ(fake.line.sent, "\f");
}

TEST(ClearScreen, LocalModeSendsNothingButClearsTheMirror) {
    FakeDoor fake;
    fake.state().localMode = true;
    fake.screen.Write("old text");
    ClearScreen(fake.door, 2);
    EXPECT_EQ(fake.line.sent, "");
    EXPECT_EQ(fake.screen.RowText(1), std::string(80, ' '));
    EXPECT_EQ(fake.screen.AttributeAt(1, 1), 0x2F);
}

TEST(ClearScreen, LocalDisplayOffLeavesTheMirrorAlone) {
    FakeDoor fake;
    fake.state().localDisplay = false;
    fake.screen.Write("old text");
    ClearScreen(fake.door, 0);
    EXPECT_EQ(fake.line.sent, "\x1b[1;37;40m\x1b[2J");
    EXPECT_EQ(fake.screen.RowText(1).substr(0, 8), "old text");
    // The status rows belong to the local display too, so they are not drawn either.
    EXPECT_EQ(fake.screen.RowText(25), std::string(80, ' '));
}

TEST(ClearEol, ClearsToTheEndOfTheLineInTheBackground) {
    FakeDoor fake;
    fake.screen.MoveCursor(5, 1);
    fake.screen.Write(std::string(80, 'x'));
    ClearEol(fake.door, 5, 10, 4);

    // The position comes first, followed by an empty run in black on black, then the clearing
    // colour and the erase itself. Column 10 is included in the erase, which leaves nine of the 80
    // characters.
    EXPECT_EQ(fake.line.sent, "\x1b[5;10f\x1b[0;30;40m\x1b[0m\x1b[1;37;41m\x1b[0K");
    EXPECT_EQ(fake.screen.RowText(5), std::string(9, 'x') + std::string(71, ' '));
    EXPECT_EQ(fake.screen.AttributeAt(5, 10), 0x4F);
    EXPECT_EQ(fake.screen.AttributeAt(5, 80), 0x4F);
    EXPECT_EQ(fake.state().cursorRow, 5);
    EXPECT_EQ(fake.state().cursorColumn, 10);
}

TEST(ClearEol, SentEvenWithoutAnsi) {
    FakeDoor fake;
    fake.state().ansiMode = false;
    ClearEol(fake.door, 5, 10, 0);
    // Only the positioning part depends on ANSI mode; the colour and the erase still go out.
    EXPECT_EQ(fake.line.sent, "\x1b[1;37;40m\x1b[0K");
}

TEST(ClearEol, LocalModeClearsOnlyTheMirror) {
    FakeDoor fake;
    fake.state().localMode = true;
    fake.screen.Write("abcdef");
    ClearEol(fake.door, 1, 3, 0);
    EXPECT_EQ(fake.line.sent, "");
    EXPECT_EQ(fake.screen.RowText(1).substr(0, 6), "ab    ");
}

// Row 23 is the bottom of the window, where blanking the row by printing spaces past column 80
// would scroll the first row away.
TEST(ClearEol, OnTheLastMirrorRowNothingScrolls) {
    FakeDoor fake;
    fake.screen.Write("first row");
    fake.screen.MoveCursor(23, 1);
    fake.screen.Write("last row");
    ClearEol(fake.door, 23, 5, 0);
    EXPECT_EQ(fake.screen.RowText(1).substr(0, 9), "first row");
    EXPECT_EQ(fake.screen.RowText(23).substr(0, 9), "last     ");
}

TEST(ClearEol, OutsideItsRowsAndColumnsDoesNothing) {
    // Row 24 is already a status row, and column 80 is refused just like columns below 1.
    const std::pair<int16_t, int16_t> outside[] = {{24, 1}, {24, 40}, {0, 5}, {-1, 5},
                                                   {5, 80}, {5, 0},   {5, -2}};
    for (auto [row, col] : outside) {
        FakeDoor fake;
        fake.state().cursorRow = 7;
        fake.state().cursorColumn = 8;
        // Opened to all 25 rows so that the status rows can be filled and checked too, then
        // narrowed again before the call.
        fake.screen.SetWindow(1, 25);
        for (int r = 1; r <= 25; ++r) {
            fake.screen.MoveCursor(r, 1);
            fake.screen.Write(std::string(80, 'x'));
        }
        fake.screen.SetWindow(1, 23);
        ClearEol(fake.door, row, col, 0);
        EXPECT_EQ(fake.line.sent, "") << row << "," << col;
        for (int r = 1; r <= 25; ++r)
            EXPECT_EQ(fake.screen.RowText(r), std::string(80, 'x')) << row << "," << col;
        EXPECT_EQ(fake.state().cursorRow, 7);
        EXPECT_EQ(fake.state().cursorColumn, 8);
    }
}

}  // namespace
