/*
 * Compares two frames cell by cell and turns PC attributes into what a terminal can show.
 * ChangedCells gives the differences in row order, while StyleOf splits an attribute into a colour
 * pair and flags, with ColourPairFor numbering the pair. All of it is computed from the arguments
 * alone, with no state kept.
 */
#include "terminal/terminal_frame.h"

#include <algorithm>

namespace {

constexpr int kDefaultPairSlot = 7 * 8 + 0;  // light grey on black

}  // namespace

std::vector<CellChange> ChangedCells(const FrameCells* shown, const FrameCells& wanted,
                                     int terminalRows, int terminalColumns) {
    std::vector<CellChange> changes;
    const int rows = terminalRows < VirtualScreen::kRows ? terminalRows : VirtualScreen::kRows;
    const int columns =
        terminalColumns < VirtualScreen::kColumns ? terminalColumns : VirtualScreen::kColumns;
    for (int row = 1; row <= rows; ++row) {
        // Rows lie kColumns apart in the cells even when the terminal is narrower, so the offset
        // must not use columns.
        const size_t rowStart = static_cast<size_t>((row - 1) * VirtualScreen::kColumns);
        // Most rows of a frame are as they were: one compare passes each.
        if (shown != nullptr &&
            std::equal(wanted.begin() + rowStart, wanted.begin() + rowStart + columns,
                       shown->begin() + rowStart))
            continue;
        for (int column = 1; column <= columns; ++column) {
            const size_t index = (row - 1) * VirtualScreen::kColumns + (column - 1);
            if (shown == nullptr || (*shown)[index] != wanted[index])
                changes.push_back({row, column, wanted[index]});
        }
    }
    return changes;
}

// Only the low three bits change order; the 8 for bright stays. Light red 12 becomes 1 + 8 = 9.
int TerminalColourOf(int pcColour) {
    return kAnsiPcColourSwap[pcColour & 7] + (pcColour & 8);
}

// Slots run from 0 to 127. With pair 0 spared they become pairs 1 to 128. Otherwise slots 0 and 56
// trade places, so no two combinations share a pair.
int ColourPairFor(int fg, int bg, bool pairZeroSpared) {
    const int slot = (fg & 15) * 8 + (bg & 7);
    if (pairZeroSpared) return slot + 1;
    if (slot == kDefaultPairSlot) return 0;
    if (slot == 0) return kDefaultPairSlot;
    return slot;
}

TerminalStyle StyleOf(uint8_t attribute, TerminalColours colours) {
    const int fg = attribute & 15;
    const int bg = (attribute >> 4) & 7;
    TerminalStyle style;
    style.blink = (attribute & 0x80) != 0;
    switch (colours.support) {
        case ColourSupport::Sixteen:
            style.colourPair = ColourPairFor(fg, bg, colours.pairZeroSpared);
            break;
        case ColourSupport::Eight:
            // The brightness moves from the pair into bold: 0x1E, yellow on blue, becomes slot 6 *
            // 8 + 1 = 49 with bold set.
            style.colourPair = ColourPairFor(fg & 7, bg, colours.pairZeroSpared);
            style.bold = fg >= 8;
            break;
        case ColourSupport::None:
            style.bold = fg >= 8;
            // Without colours, any background but black shows as reverse.
            style.reverse = bg != 0;
            break;
    }
    return style;
}
