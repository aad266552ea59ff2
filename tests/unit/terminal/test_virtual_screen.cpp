#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "terminal/virtual_screen.h"

namespace {

std::string RowStart(const VirtualScreen& screen, int row, int length) {
    return screen.RowText(row).substr(0, length);
}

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
    screen.Write("ab\bc\tz\x07");
    EXPECT_EQ(RowStart(screen, 1, 9), "ac      z");
    EXPECT_EQ(screen.BellCount(), 1);
    screen.Write("\x01");
    EXPECT_EQ(screen.CharAt(1, 10), 0x01);  // shown as its glyph
}

// Sequences that arrive whole are read where they stand, those split across
// writes a byte at a time: both must leave the same screen.
void ExpectSameScreens(const VirtualScreen& whole, const VirtualScreen& bytewise,
                       const std::string& bytes) {
    for (int row = 1; row <= VirtualScreen::kRows; ++row) {
        ASSERT_EQ(whole.RowText(row), bytewise.RowText(row)) << "row " << row;
        for (int column = 1; column <= VirtualScreen::kColumns; ++column)
            ASSERT_EQ(whole.AttributeAt(row, column), bytewise.AttributeAt(row, column))
                << row << "," << column;
    }
    ASSERT_EQ(whole.CursorRow(), bytewise.CursorRow());
    ASSERT_EQ(whole.CursorColumn(), bytewise.CursorColumn());
    ASSERT_EQ(whole.Attribute(), bytewise.Attribute()) << testing::PrintToString(bytes);
}

void WriteBothWays(const std::string& bytes) {
    VirtualScreen whole, bytewise;
    whole.WriteAnsi(bytes);
    for (const char c : bytes) bytewise.WriteAnsi(std::string(1, c));
    ExpectSameScreens(whole, bytewise, bytes);
}

TEST(VirtualScreen, WholeAndSplitSequencesLeaveTheSameScreen) {
    const std::string thirtyTwo(32, '1'), thirtyThree(33, '1');
    const std::vector<std::string> cases = {
        "\x1b[5;7fX\x1b[1;31;44mY\x1b[0mZ",
        "\x1b[" + std::string(30, ';') + "31mA",  // the longest parameters kept whole
        "\x1b[" + std::string(31, ';') + "31mA",  // one more: the rest is dropped
        "\x1b[" + thirtyThree + "mA",
        "\x1b[2;" + thirtyTwo + ";3HB",
        "\x1b[?25lC\x1b[12Z\x1b(BD",
        "\x1b[3\x1b[4;4fE",       // an escape breaks a sequence
        "\x1b[5\nF\x1b[31\x7fG",  // so does a control or DEL
        "\x1b[s\x1b[10;10fH\x1b[u\x1b[2JI\x1b[K",
        "\x1b[",
    };
    for (const std::string& bytes : cases) WriteBothWays(bytes);

    // And random mixes of those pieces.
    const std::vector<std::string> pieces = {"\x1b[",
                                             "\x1b",
                                             "[",
                                             "31",
                                             ";",
                                             "44",
                                             "m",
                                             "H",
                                             "f",
                                             "K",
                                             "J",
                                             "2",
                                             "?",
                                             "A",
                                             "text",
                                             "\r\n",
                                             "\x1b[0m",
                                             "\x1b[1;5;37m",
                                             std::string(29, ';'),
                                             "\x7f",
                                             " "};
    std::mt19937 random(7);
    for (int round = 0; round < 2000; ++round) {
        std::string bytes;
        for (int n = std::uniform_int_distribution<int>(1, 24)(random); n > 0; --n)
            bytes += pieces[random() % pieces.size()];
        WriteBothWays(bytes);
    }
}

}  // namespace
