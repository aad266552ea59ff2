#pragma once
// What the mirror must draw, worked out without a terminal: which cells
// changed since the last frame, and how a PC attribute looks on a terminal
// with 16, 8 or no colours.

#include <cstdint>
#include <vector>

#include "terminal/virtual_screen.h"

using FrameCells = VirtualScreen::Cells;

struct CellChange {
    int row = 1, column = 1;  // 1-based, as on the VirtualScreen
    Cell cell;
};

// The cells to draw to turn the shown frame into the wanted one, limited to a
// terminal of rows x columns; every visible cell when nothing is shown yet.
std::vector<CellChange> ChangedCells(const FrameCells* shown, const FrameCells& wanted,
                                     int terminalRows, int terminalColumns);

enum class ColourSupport { None, Eight, Sixteen };

struct TerminalColours {
    ColourSupport support = ColourSupport::None;
    // The terminal has a pair for every combination besides pair 0, whose
    // colours are the terminal's own defaults (dark on light in some themes).
    bool pairZeroSpared = false;
};

struct TerminalStyle {
    int colourPair = 0;
    bool bold = false, blink = false, reverse = false;
    bool operator==(const TerminalStyle&) const = default;
};

// The terminal colour number (curses order: red is 1, blue 4) of a PC colour 0..15.
int TerminalColourOf(int pcColour);
// The pair for fg 0..15 on bg 0..7. Without a spare pair, light grey on
// black takes pair 0 (which cannot be redefined) and black on black its slot.
int ColourPairFor(int fg, int bg, bool pairZeroSpared);
TerminalStyle StyleOf(uint8_t attribute, TerminalColours colours);
