/*
 * Checks the steps between a frame of PC cells and a curses-like terminal: which cells need
 * drawing, and which colour pair and style each attribute byte gets. The frame is fixed at 25 rows
 * of 80 cells, while the terminal's size is passed in and may be larger, smaller or zero. Colour
 * pairs depend on whether the terminal has one to spare beyond the 128 combinations.
 */
#include <gtest/gtest.h>

#include <set>

#include "terminal/terminal_frame.h"

namespace {

FrameCells BlankFrame() {
    FrameCells cells;
    cells.fill(Cell{});
    return cells;
}

TEST(ChangedCells, NothingShownYetDrawsEveryVisibleCell) {
    const FrameCells frame = BlankFrame();
    EXPECT_EQ(ChangedCells(nullptr, frame, 25, 80).size(), 2000u);
    // A terminal larger than the frame gets no extra cells: 25 * 80 = 2000 is all there is to
    // draw.
    EXPECT_EQ(ChangedCells(nullptr, frame, 50, 132).size(), 2000u);
}

TEST(ChangedCells, OnlyTheCellsThatDiffer) {
    const FrameCells shown = BlankFrame();
    FrameCells wanted = shown;
    wanted[0] = Cell{'A', 0x07};             // row 1, column 1: new character
    wanted[24 * 80 + 79] = Cell{' ', 0x70};  // row 25, column 80: new colour only
    const auto changes = ChangedCells(&shown, wanted, 25, 80);
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0].row, 1);
    EXPECT_EQ(changes[0].column, 1);
    EXPECT_EQ(changes[0].cell.code, 'A');
    EXPECT_EQ(changes[1].row, 25);
    EXPECT_EQ(changes[1].column, 80);
    EXPECT_EQ(changes[1].cell.attribute, 0x70);
    // A frame compared with itself gives no changes, so an idle screen costs no output.
    EXPECT_TRUE(ChangedCells(&wanted, wanted, 25, 80).empty());
}

TEST(ChangedCells, ASmallTerminalGetsOnlyWhatFits) {
    const auto changes = ChangedCells(nullptr, BlankFrame(), 10, 40);
    EXPECT_EQ(changes.size(), 400u);
    for (const CellChange& change : changes) {
        EXPECT_LE(change.row, 10);
        EXPECT_LE(change.column, 40);
    }
    EXPECT_TRUE(ChangedCells(nullptr, BlankFrame(), 0, 0).empty());
}

TEST(TerminalColours, PcColoursInTerminalOrder) {
    // Red and blue trade places, which swaps bits 0 and 2 and leaves the bright bit alone: PC blue
    // 1 becomes 4, PC brown 6 becomes 3, and light blue 9 becomes 12.
    const int expected[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
    for (int pc = 0; pc < 16; ++pc) EXPECT_EQ(TerminalColourOf(pc), expected[pc]) << pc;
}

TEST(TerminalColours, EveryCombinationHasItsOwnPair) {
    for (bool spared : {false, true}) {
        std::set<int> pairs;
        for (int fg = 0; fg < 16; ++fg) {
            for (int bg = 0; bg < 8; ++bg) {
                const int pair = ColourPairFor(fg, bg, spared);
                EXPECT_GE(pair, spared ? 1 : 0);
                EXPECT_LE(pair, spared ? 128 : 127);
                pairs.insert(pair);
            }
        }
        // 16 foregrounds times 8 backgrounds fill a range of exactly 128 numbers, so 128 distinct
        // pairs mean that no two combinations share one.
        EXPECT_EQ(pairs.size(), 128u);
    }
    // With no pair to spare, the terminal's default pair is light grey on black.
    EXPECT_EQ(ColourPairFor(7, 0, false), 0);
}

struct StyleCase {
    uint8_t attribute;
    TerminalColours colours;
    TerminalStyle expected;
};

TEST(TerminalColours, StylesOfAttributes) {
    const TerminalColours sixteen{ColourSupport::Sixteen, true};
    const TerminalColours eight{ColourSupport::Eight, false};
    const TerminalColours none{ColourSupport::None, false};
    // After the pair, the first flag stands for a bright foreground the colours can't show, the
    // second for the blink bit 0x80, the third for a background on a terminal without colour. With
    // eight colours 0x0E is pair colour 6 plus the first flag; with sixteen, 14 has its own pair
    // and needs no flag. Without colour, 0xCC has blink, background 4 and foreground 12, so all
    // three are set.
    const StyleCase cases[] = {
        {0x1F, sixteen, {ColourPairFor(15, 1, true), false, false, false}},
        {0x8E, sixteen, {ColourPairFor(14, 0, true), false, true, false}},
        {0x0E, eight, {ColourPairFor(6, 0, false), true, false, false}},
        {0x07, eight, {0, false, false, false}},
        {0x70, none, {0, false, false, true}},
        {0x0F, none, {0, true, false, false}},
        {0xCC, none, {0, true, true, true}},
    };
    for (const StyleCase& c : cases)
        EXPECT_EQ(StyleOf(c.attribute, c.colours), c.expected) << "attribute " << int(c.attribute);
}

}  // namespace
