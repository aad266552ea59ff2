/*
 * Feeds ANSI byte streams to VirtualScreen and checks the cells, attributes, cursor and bell count
 * they leave. The parser keeps its state between writes, so the same bytes must give the same
 * screen whether they come in one call or one at a time. A table of cases pins down exact results,
 * a second set covers malformed sequences, and fixed and random mixes compare the two ways of
 * writing with each other. Rows and columns count from 1.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "terminal/virtual_screen.h"

namespace {

struct Position {
    int row, column;
};

// Cells from a position on: their codes and, unless -1, their attribute.
struct CellRun {
    int row, column;
    std::string codes;
    int attribute = -1;
};

// One stream and the screen it must leave. The fields with defaults come last, so a case names
// only those it needs.
struct ScreenCase {
    const char* what;
    std::string bytes;  // written with WriteAnsi
    int row;
    std::string text;  // what the row starts with
    Position cursor;
    std::vector<CellRun> cells = {};
    int windowBottom = VirtualScreen::kRows;  // the scrolling window, set first: rows 1..this
    int bells = 0;
};

// Attributes are PC bytes, blink in bit 7, background in bits 4 to 6, bright in bit 3, while the
// sequences use ANSI colour numbers with red and blue swapped. So 1;31;44 gives red 4 plus bright
// 8, and blue 1 as background: 0x1C. In the relative moves case the cursor is saved at 10,10, goes
// up 3 and right 2 to write 'a' at 7,12, then returns and steps left to write 'b' at 10,9. The
// moves by 99 stop at the edges, 25,80.
const ScreenCase kScreenCases[] = {
    {.what = "position and colours",
     .bytes = "\x1b[3;5fAB\x1b[1;31;44mC\x1b[0mD",
     .row = 3,
     .text = "    ABCD",
     .cursor = {3, 9},
     .cells = {{3, 5, "AB", 0x07}, {3, 7, "C", 0x1C}, {3, 8, "D", 0x07}}},  // light red on blue
    {.what = "blink and dark colours",
     .bytes = "\x1b[5;36;40mx",
     .row = 1,
     .text = "x",
     .cursor = {1, 2},
     .cells = {{1, 1, "x", 0x83}}},  // blinking cyan
    {.what = "clear to the end of the line in the current background",
     .bytes = "\x1b[2;1fHello world\x1b[2;6f\x1b[1;37;42m\x1b[0K",
     .row = 2,
     .text = "Hello      ",
     .cursor = {2, 6},
     .cells = {{2, 5, "o", 0x07}, {2, 6, " ", 0x2F}, {2, 80, " ", 0x2F}}},
    {.what = "clear screen clears the window only",
     .bytes = "\x1b[25;1fstatus\x1b[5;5fxyz\x1b[2J",
     .row = 5,
     .text = "        ",
     .cursor = {1, 1},
     .cells = {{25, 1, "status"}},
     .windowBottom = 23},
    {.what = "save, restore and relative moves",
     .bytes = "\x1b[10;10f\x1b[s\x1b[3A\x1b[2Ca\x1b[u\x1b[Db\x1b[99B\x1b[99Cc",
     .row = 10,
     .text = "        b",
     .cursor = {25, 80},
     .cells = {{7, 12, "a"}, {25, 80, "c"}}},
    {.what = "a line feed scrolls inside the window",
     .bytes = "\x1b[24;1fkeep\x1b[1;1ftop\x1b[23;1fbottom\r\nnext",
     .row = 23,
     .text = "next",
     .cursor = {23, 5},
     .cells = {{1, 1, "   "}, {22, 1, "bottom"}, {24, 1, "keep"}},
     .windowBottom = 23},
    {.what = "the last column waits before wrapping",
     .bytes = "\x1b[25;1f" + std::string(80, '#'),
     .row = 25,
     .text = std::string(80, '#'),
     .cursor = {25, 80},
     .cells = {{24, 1, " "}}},  // nothing scrolled
    {.what = "a sequence split across writes",
     .bytes = "\x1b[5;7fX",
     .row = 5,
     .text = "      X",
     .cursor = {5, 8}},
    {.what = "control codes act, others show their glyph",
     .bytes = "ab\bc\tz\x07\x01",
     .row = 1,
     .text = "ac      z\x01",
     .cursor = {1, 11},
     .bells = 1},
};

// Compares the start of one row, the cursor, the bells and the listed cells. Both ways of writing
// go through here, so a case needs its expectations given once.
void ExpectScreen(const ScreenCase& c, const VirtualScreen& screen) {
    EXPECT_EQ(screen.RowText(c.row).substr(0, c.text.size()), c.text) << "row " << c.row;
    EXPECT_EQ(screen.CursorRow(), c.cursor.row);
    EXPECT_EQ(screen.CursorColumn(), c.cursor.column);
    for (const CellRun& run : c.cells) {
        for (size_t k = 0; k < run.codes.size(); ++k) {
            const int column = run.column + static_cast<int>(k);
            // The cast keeps codes from 0x80 up from turning negative where char is signed.
            EXPECT_EQ(screen.CharAt(run.row, column), static_cast<uint8_t>(run.codes[k]))
                << run.row << "," << column;
            // Runs without an attribute check the codes alone.
            if (run.attribute >= 0) {
                EXPECT_EQ(screen.AttributeAt(run.row, column), run.attribute)
                    << run.row << "," << column;
            }
        }
    }
    EXPECT_EQ(screen.BellCount(), c.bells);
}

// Each case written whole, and again a byte at a time (a sequence split
// anywhere across writes still works).
TEST(VirtualScreen, BytesMakeTheCells) {
    for (const ScreenCase& c : kScreenCases) {
        SCOPED_TRACE(c.what);
        VirtualScreen whole, bytewise;
        // The window must be set before the bytes go in, since scrolling and clearing depend on
        // it: with the bottom at 23, a line feed there moves rows 1 to 23 and leaves row 24 as it
        // was.
        whole.SetWindow(1, c.windowBottom);
        bytewise.SetWindow(1, c.windowBottom);
        whole.WriteAnsi(c.bytes);
        for (const char byte : c.bytes) bytewise.WriteAnsi(std::string(1, byte));
        {
            SCOPED_TRACE("whole");
            ExpectScreen(c, whole);
        }
        {
            SCOPED_TRACE("a byte at a time");
            ExpectScreen(c, bytewise);
        }
    }
}

// Broken, truncated and unknown sequences are consumed and never crash.
TEST(VirtualScreen, MalformedSequencesAreNotShownAsGarbage) {
    struct Case {
        const char* bytes;
        const char* row1;
    } cases[] = {
        {"a\x1b[?25lb", "ab"},               // private mode
        {"a\x1b[12;34;56;78Zb", "ab"},       // unknown final
        {"a\x1b(Bb", "ab"},                  // non-CSI escape eats one byte
        {"a\x1b[999999999999999;5Hb", "a"},  // huge number clamps
        {"a\x1b[", "a"},                     // truncated at the end
        {"a\x1b[31", "a"},
    };
    for (const Case& c : cases) {
        VirtualScreen screen;
        // Written in one call, so a sequence cut off at the end of the bytes stays unfinished when
        // the row is read.
        screen.WriteAnsi(c.bytes);
        std::string expected = c.row1;
        EXPECT_EQ(screen.RowText(1).substr(0, expected.size()), expected) << c.bytes;
    }
}

// Sequences that arrive whole are read where they stand, those split across
// writes a byte at a time: both must leave the same screen.
void ExpectSameScreens(const VirtualScreen& whole, const VirtualScreen& bytewise,
                       const std::string& bytes) {
    // A failed ASSERT leaves this function but not the test that called it, so the loops over
    // inputs go on to the next one.
    for (int row = 1; row <= VirtualScreen::kRows; ++row) {
        ASSERT_EQ(whole.RowText(row), bytewise.RowText(row)) << "row " << row;
        for (int column = 1; column <= VirtualScreen::kColumns; ++column)
            ASSERT_EQ(whole.AttributeAt(row, column), bytewise.AttributeAt(row, column))
                << row << "," << column;
    }
    ASSERT_EQ(whole.CursorRow(), bytewise.CursorRow());
    ASSERT_EQ(whole.CursorColumn(), bytewise.CursorColumn());
    // The current attribute is compared on its own because a colour sequence at the end of the
    // bytes has not yet marked a cell. The bytes are printed in escaped form, since raw ones would
    // act on the terminal showing the report.
    ASSERT_EQ(whole.Attribute(), bytewise.Attribute()) << testing::PrintToString(bytes);
}

// Needs no expected screen: the two screens are checked against each other, which lets random
// bytes serve as input.
void WriteBothWays(const std::string& bytes) {
    VirtualScreen whole, bytewise;
    whole.WriteAnsi(bytes);
    for (const char c : bytes) bytewise.WriteAnsi(std::string(1, c));
    ExpectSameScreens(whole, bytewise, bytes);
}

TEST(VirtualScreen, WholeAndSplitSequencesLeaveTheSameScreen) {
    // Lengths around the limit of 32 parameter bytes: 30 semicolons and "31" make 32, one
    // semicolon more makes 33. In the case that starts with "2;", the run of 32 digits takes the
    // parameters past the limit partway through a number.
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
    // The fixed seed repeats the same mixes on each run with a given standard library, so a
    // failure can be reproduced.
    std::mt19937 random(7);
    for (int round = 0; round < 2000; ++round) {
        std::string bytes;
        // Up to 24 pieces are joined with no regard for where sequences end, so many are broken or
        // left open. The 29 semicolons bring the parameter limit within reach: with "31" and "2"
        // they make 32 bytes, and another piece goes past it.
        for (int n = std::uniform_int_distribution<int>(1, 24)(random); n > 0; --n)
            bytes += pieces[random() % pieces.size()];
        WriteBothWays(bytes);
    }
}

}  // namespace
