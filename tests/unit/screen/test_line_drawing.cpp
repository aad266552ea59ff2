/*
 * Checks box lines by the bytes sent and by the code page 437 characters left on the mirror. Draw
 * adds the colours to a BoxLine and passes it to DrawLine; Codes and CodesDown then read the cells
 * back along a row or down a column. The BoxLine values give row, column, length, direction, end
 * style and line style in that order. DrawLine looks at what is already on the screen, so tests
 * that cross lines depend on the order of drawing, and the cursor is expected back where it was.
 */
#include <gtest/gtest.h>

#include <string>

#include "screen/line_drawing.h"
#include "support/fake_platform.h"

namespace {

constexpr uint8_t kSingleH = 0xC4, kDoubleH = 0xCD, kSingleV = 0xB3, kDoubleV = 0xBA;

// Takes the line by value, so the colours are set on a copy and the case tables can leave them
// out.
void Draw(FakeDoor& fake, BoxLine line, int16_t fg = 15, int16_t bg = 0) {
    line.fg = fg;
    line.bg = bg;
    DrawLine(fake.door, line);
}

std::string Codes(const VirtualScreen& screen, int row, int fromColumn, int toColumn) {
    std::string codes;
    for (int column = fromColumn; column <= toColumn; ++column)
        codes += static_cast<char>(screen.CharAt(row, column));
    return codes;
}

// The column comes first here, followed by the row range; both ends are included, as in Codes.
std::string CodesDown(const VirtualScreen& screen, int column, int fromRow, int toRow) {
    std::string codes;
    for (int row = fromRow; row <= toRow; ++row)
        codes += static_cast<char>(screen.CharAt(row, column));
    return codes;
}

// A rule of 80 from column 1 fills only 79 cells, as horizontal lines stop before column 80. The
// bytes after the first reset are an empty print that moves the caller's cursor back to (4,9).
TEST(DrawLine, TitleRuleBytesAndCells) {
    FakeDoor fake;
    fake.state().cursorRow = 4;
    fake.state().cursorColumn = 9;
    Draw(fake, {2, 1, 80, "H", 0, 2});

    EXPECT_EQ(fake.line.sent, "\x1b[2;1f\x1b[1;37;40m" + std::string(79, '\xCD') +
                                  "\x1b[0m\x1b[4;9f\x1b[1;37;40m\x1b[0m");
    EXPECT_EQ(Codes(fake.screen, 2, 1, 79), std::string(79, '\xCD'));
    EXPECT_EQ(fake.screen.CharAt(2, 80), ' ');
}

TEST(DrawLine, EndPiecesForEveryStyle) {
    // Line style 2 is double and the others tried here are single. End style 0 adds no end pieces,
    // while 1 and 2 choose ends that join a single or a double line running across. The unknown
    // end style 3 falls back to the all-single pieces, even on a double line.
    struct Case {
        int16_t endStyle, lineStyle;
        std::string horizontal;  // first, line, last
        std::string vertical;
    } cases[] = {
        {0, 1, "\xC4\xC4\xC4", "\xB3\xB3\xB3"}, {0, 2, "\xCD\xCD\xCD", "\xBA\xBA\xBA"},
        {0, 7, "\xC4\xC4\xC4", "\xB3\xB3\xB3"}, {1, 2, "\xC6\xCD\xB5", "\xD2\xBA\xD0"},
        {2, 1, "\xC7\xC4\xB6", "\xD1\xB3\xCF"}, {2, 2, "\xCC\xCD\xB9", "\xCB\xBA\xCA"},
        {1, 1, "\xC3\xC4\xB4", "\xC2\xB3\xC1"}, {3, 2, "\xC3\xC4\xB4", "\xC2\xB3\xC1"},
    };
    for (const auto& c : cases) {
        FakeDoor fake;
        Draw(fake, {5, 10, 10, "H", c.endStyle, c.lineStyle});
        const std::string h = Codes(fake.screen, 5, 10, 19);
        // The line of ten cells is one end piece, eight middle characters and the other end piece;
        // the vertical line of five has three in the middle.
        EXPECT_EQ(h, c.horizontal.substr(0, 1) + std::string(8, c.horizontal[1]) +
                         c.horizontal.substr(2, 1))
            << c.endStyle << "/" << c.lineStyle;
        Draw(fake, {10, 40, 5, "V", c.endStyle, c.lineStyle});
        EXPECT_EQ(CodesDown(fake.screen, 40, 10, 14),
                  c.vertical.substr(0, 1) + std::string(3, c.vertical[1]) + c.vertical.substr(2, 1))
            << c.endStyle << "/" << c.lineStyle;
    }
}

TEST(DrawLine, CrossingsMergeWithLinesOnTheScreen) {
    // The crossing character keeps the style of each line: a double horizontal and a single
    // vertical give 0xD8, the reverse gives 0xD7. The second four cases swap the drawing order and
    // must give the same results.
    struct Case {
        BoxLine first, second;
        uint8_t crossing;
    } cases[] = {
        {{2, 1, 80, "H", 0, 2}, {1, 40, 5, "V", 0, 1}, 0xD8},  // ╪
        {{2, 1, 80, "H", 0, 2}, {1, 40, 5, "V", 0, 2}, 0xCE},  // ╬
        {{2, 1, 80, "H", 0, 1}, {1, 40, 5, "V", 0, 1}, 0xC5},  // ┼
        {{2, 1, 80, "H", 0, 1}, {1, 40, 5, "V", 0, 2}, 0xD7},  // ╫
        {{1, 40, 5, "V", 0, 2}, {2, 1, 80, "H", 0, 1}, 0xD7},  // ╫
        {{1, 40, 5, "V", 0, 2}, {2, 1, 80, "H", 0, 2}, 0xCE},  // ╬
        {{1, 40, 5, "V", 0, 1}, {2, 1, 80, "H", 0, 2}, 0xD8},  // ╪
        {{1, 40, 5, "V", 0, 1}, {2, 1, 80, "H", 0, 1}, 0xC5},  // ┼
    };
    for (const auto& c : cases) {
        FakeDoor fake;
        Draw(fake, c.first);
        Draw(fake, c.second);
        EXPECT_EQ(fake.screen.CharAt(2, 40), c.crossing)
            << c.first.direction << c.first.lineStyle << " then " << c.second.direction
            << c.second.lineStyle;
        // Either side of the crossing the new line is plain.
        const bool horizontalSecond = c.second.direction == "H";
        const uint8_t plain = horizontalSecond ? (c.second.lineStyle == 2 ? kDoubleH : kSingleH)
                                               : (c.second.lineStyle == 2 ? kDoubleV : kSingleV);
        EXPECT_EQ(horizontalSecond ? fake.screen.CharAt(2, 39) : fake.screen.CharAt(3, 40), plain);
    }
}

TEST(DrawLine, CornersAndCrossingsAlreadyDrawnAreOverwritten) {
    FakeDoor fake;
    Draw(fake, {5, 10, 10, "H", 2, 2});  // ╠ at column 10
    // Only plain line characters merge. The end piece at (5,10) is already a junction, so the new
    // vertical line simply replaces it.
    Draw(fake, {1, 10, 10, "V", 0, 1});
    EXPECT_EQ(fake.screen.CharAt(5, 10), kSingleV);
}

TEST(DrawLine, ClampsAndClips) {
    // A length below 2 is raised to 2, and clipping comes on top of that. Ten cells down from row
    // 20 keep only rows 20-22, a start at row 30 is pulled up to row 22 and leaves one cell, and
    // 20 cells from column 70 end at column 79. The direction letter may be lower case.
    struct Case {
        BoxLine line;
        int16_t length;  // cells drawn
        int firstRow, firstCol, lastRow, lastCol;
    } cases[] = {
        {{20, 5, 10, "V", 0, 1}, 3, 20, 5, 22, 5}, {{30, 5, 4, "V", 0, 1}, 1, 22, 5, 22, 5},
        {{0, 0, 0, "H", 0, 1}, 2, 1, 1, 1, 2},     {{3, 70, 20, "H", 0, 1}, 10, 3, 70, 3, 79},
        {{3, 5, -4, "v", 0, 1}, 2, 3, 5, 4, 5},    {{3, 5, 1, "h", 0, 1}, 2, 3, 5, 3, 6},
    };
    for (const auto& c : cases) {
        FakeDoor fake;
        const BoxLine& line = c.line;
        Draw(fake, line);
        // Counts over the whole mirror, so a character drawn outside the expected ends fails as
        // well.
        int cells = 0;
        for (int row = 1; row <= 23; ++row)
            for (int column = 1; column <= 80; ++column)
                if (fake.screen.CharAt(row, column) != ' ') ++cells;
        const bool vertical = line.direction == "V" || line.direction == "v";
        EXPECT_EQ(cells, c.length) << "only the line's cells are drawn";
        EXPECT_EQ(fake.screen.CharAt(c.firstRow, c.firstCol), vertical ? kSingleV : kSingleH);
        EXPECT_EQ(fake.screen.CharAt(c.lastRow, c.lastCol), vertical ? kSingleV : kSingleH);
    }
}

TEST(DrawLine, StartingInColumn80DrawsNothing) {
    // End style 2 is tried too, since an end piece alone must not slip into the last column.
    for (int16_t endStyle : {int16_t{0}, int16_t{2}}) {
        FakeDoor fake;
        Draw(fake, {3, 80, 5, "H", endStyle, 2});
        EXPECT_EQ(fake.screen.RowText(3), std::string(80, ' '));
    }
}

TEST(DrawLine, VerticalLineIsWrittenCellByCellInItsColours) {
    FakeDoor fake;
    Draw(fake, {4, 7, 3, "V", 0, 2}, 14, 1);
    // Text only runs to the right, so each cell needs its own position, colour and reset. The last
    // group returns the cursor to (1,1), where this test started.
    EXPECT_EQ(fake.line.sent,
              "\x1b[4;7f\x1b[1;33;44m\xBA\x1b[0m"
              "\x1b[5;7f\x1b[1;33;44m\xBA\x1b[0m"
              "\x1b[6;7f\x1b[1;33;44m\xBA\x1b[0m"
              "\x1b[1;1f\x1b[1;37;40m\x1b[0m");
    EXPECT_EQ(fake.screen.AttributeAt(5, 7), 0x1E);
}

TEST(DrawLine, InvalidDirectionDrawsNothingAndSaysSo) {
    FakeDoor fake;
    fake.state().cursorRow = 6;
    fake.state().cursorColumn = 20;
    Draw(fake, {3, 5, 10, "X", 0, 1});

    const std::string message = "Invalid Direction! Must be H or V string variable.";
    // The message goes on the line below the cursor, row 7. Its 50 characters are centred at (80 -
    // 50) / 2 = 15. Blinking bright red needs two sequences, one for brightness and one for blink.
    EXPECT_EQ(fake.line.sent, "\r\n\x1b[7;15f\x1b[1;31;40m\x1b[5;31;40m" + message +
                                  "\x1b[0m\r\n\x1b[6;20f\x1b[1;37;40m\x1b[0m");
    EXPECT_EQ(fake.screen.RowText(7).substr(14, message.size()), message);
    EXPECT_EQ(fake.screen.RowText(3), std::string(80, ' '));
}

TEST(DrawLine, PutsBothCursorsBack) {
    // The invalid direction is included because its error message moves the cursor by other means
    // than a line does.
    for (const std::string direction : {"H", "V", "Q"}) {
        FakeDoor fake;
        fake.state().cursorRow = 17;
        fake.state().cursorColumn = 44;
        Draw(fake, {3, 5, 10, direction, 2, 2});
        EXPECT_EQ(fake.state().cursorRow, 17) << direction;
        EXPECT_EQ(fake.state().cursorColumn, 44) << direction;
        // The mirror has a cursor of its own besides the tracked one, and both must return.
        EXPECT_EQ(fake.screen.CursorRow(), 17) << direction;
        EXPECT_EQ(fake.screen.CursorColumn(), 44) << direction;
    }
}

}  // namespace
