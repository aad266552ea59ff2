/*
 * Feeds bytes to an in-memory text screen and reads back its characters, colour attributes, cursor
 * and bell count. Each test starts from a new screen, so nothing carries over between them. Escape
 * sequences go in through WriteAnsi and plain text with control codes through Write, while
 * SetWindow limits the rows that scroll and clear. Rows and columns count from 1.
 */
#include <gtest/gtest.h>

#include "platform/virtual_screen.h"

namespace {

std::string RowStart(const VirtualScreen& screen, int row, int length) {
    return screen.RowText(row).substr(0, length);
}

// An attribute byte keeps the background in its high half and the foreground in its low half. The
// two numberings differ: bold 31 becomes 8 + 4 = 12 and 44 becomes 1, giving 0x1C.
TEST(VirtualScreen, AnsiPositionsAndColoursCells) {
    VirtualScreen screen;
    screen.WriteAnsi("\x1b[3;5fAB\x1b[1;31;44mC\x1b[0mD");
    EXPECT_EQ(RowStart(screen, 3, 8), "    ABCD");
    EXPECT_EQ(screen.AttributeAt(3, 5), 0x07);
    EXPECT_EQ(screen.AttributeAt(3, 7), 0x1C);  // light red (12) on blue (1)
    EXPECT_EQ(screen.AttributeAt(3, 8), 0x07);
}

TEST(VirtualScreen, BlinkAndDarkColours) {
    VirtualScreen screen;
    screen.WriteAnsi("\x1b[5;36;40mx");
    EXPECT_EQ(screen.AttributeAt(1, 1), 0x83);  // blinking cyan
}

TEST(VirtualScreen, ClearToEndOfLineUsesCurrentBackground) {
    VirtualScreen screen;
    screen.WriteAnsi("\x1b[2;1fHello world\x1b[2;6f\x1b[1;37;42m\x1b[0K");
    EXPECT_EQ(RowStart(screen, 2, 11), "Hello      ");
    EXPECT_EQ(screen.AttributeAt(2, 80), 0x2F);
    EXPECT_EQ(screen.AttributeAt(2, 5), 0x07);
}

TEST(VirtualScreen, ClearScreenClearsTheWindowOnly) {
    VirtualScreen screen;
    screen.MoveCursor(25, 1);
    // Written before the window shrinks to rows 1-23, so the later clear must leave it alone.
    screen.Write("status");
    screen.SetWindow(1, 23);
    screen.WriteAnsi("\x1b[5;5fxyz\x1b[2J");
    EXPECT_EQ(RowStart(screen, 5, 8), "        ");
    EXPECT_EQ(RowStart(screen, 25, 6), "status");
    EXPECT_EQ(screen.CursorRow(), 1);
    EXPECT_EQ(screen.CursorColumn(), 1);
}

TEST(VirtualScreen, SaveRestoreAndRelativeMoves) {
    VirtualScreen screen;
    // From the saved (10,10), up 3 and right 2 puts 'a' at (7,12). After the restore, a move left
    // without a number counts as 1, so 'b' lands at (10,9). The moves by 99 stop at the screen
    // edges.
    screen.WriteAnsi("\x1b[10;10f\x1b[s\x1b[3A\x1b[2Ca\x1b[u\x1b[Db\x1b[99B\x1b[99Cc");
    EXPECT_EQ(screen.CharAt(7, 12), 'a');
    EXPECT_EQ(screen.CharAt(10, 9), 'b');
    EXPECT_EQ(screen.CharAt(25, 80), 'c');
}

TEST(VirtualScreen, LineFeedScrollsInsideTheWindow) {
    VirtualScreen screen;
    screen.MoveCursor(24, 1);
    screen.Write("keep");
    screen.SetWindow(1, 23);
    screen.MoveCursor(1, 1);
    screen.Write("top");
    screen.MoveCursor(23, 1);
    screen.Write("bottom\r\nnext");
    EXPECT_EQ(RowStart(screen, 22, 6), "bottom");
    EXPECT_EQ(RowStart(screen, 23, 4), "next");
    EXPECT_EQ(RowStart(screen, 24, 4), "keep");
    EXPECT_NE(RowStart(screen, 1, 3), "top");
}

TEST(VirtualScreen, LastColumnWaitsBeforeWrapping) {
    VirtualScreen screen;
    screen.MoveCursor(25, 1);
    // Wrapping straight after the 80th character would scroll this bottom row up to row 24.
    screen.Write(std::string(80, '#'));
    EXPECT_EQ(screen.CharAt(25, 80), '#');
    EXPECT_EQ(screen.CharAt(24, 1), ' ');  // nothing scrolled
    EXPECT_EQ(screen.CursorColumn(), 80);
}

// Broken, truncated and unknown sequences are consumed and never crash.
TEST(VirtualScreen, MalformedSequencesAreNotShownAsGarbage) {
    struct Case {
        const char* bytes;
        const char* row1;
    } cases[] = {
        {"a\x1b[?25lb", "ab"},           // private mode
        {"a\x1b[12;34;56;78Zb", "ab"},   // unknown final
        {"a\x1b(Bb", "ab"},              // non-CSI escape eats one byte
        {"a\x1b[999999999999999;5Hb", "a"},  // huge number clamps
        {"a\x1b[", "a"},                 // truncated at the end
        {"a\x1b[31", "a"},
    };
    for (const Case& c : cases) {
        // A truncated sequence stays pending across writes, so a shared screen would let one case
        // swallow the start of the next.
        VirtualScreen screen;
        screen.WriteAnsi(c.bytes);
        std::string expected = c.row1;
        EXPECT_EQ(RowStart(screen, 1, static_cast<int>(expected.size())), expected) << c.bytes;
    }
}

TEST(VirtualScreen, SequenceSplitAcrossWritesStillWorks) {
    VirtualScreen screen;
    screen.WriteAnsi("\x1b[5");
    screen.WriteAnsi(";7fX");
    EXPECT_EQ(screen.CharAt(5, 7), 'X');
}

TEST(VirtualScreen, ControlCodes) {
    VirtualScreen screen;
    // The backspace lets 'c' replace 'b', the tab jumps from column 3 to column 9, and the bell is
    // counted without taking a cell.
    screen.Write("ab\bc\tz\x07");
    EXPECT_EQ(RowStart(screen, 1, 9), "ac      z");
    EXPECT_EQ(screen.BellCount(), 1);
    screen.Write("\x01");
    EXPECT_EQ(screen.CharAt(1, 10), 0x01);  // shown as its glyph
}

}  // namespace
