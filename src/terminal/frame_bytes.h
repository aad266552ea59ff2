#pragma once
// The bytes that turn what the sysop's terminal shows into the wanted frame:
// each run of changed cells placed once, an attribute given only where it
// changes, the cursor left where the frame has it. What the bytes are for a
// place, an attribute or a glyph is the terminal's, worked out once.

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "terminal/terminal_frame.h"

struct TerminalCodes {
    // From any state of the terminal to this attribute.
    std::array<std::string, 256> attribute;
    std::array<std::string, 256> glyph;
    // The cursor to a 1-based row and column.
    std::function<const std::string&(int row, int column)> moveTo;
    // Writing the last cell of the last row scrolls (auto margins without the
    // VT100's deferred wrap): that one cell is left out.
    int scrollingCellRow = 0, scrollingCellColumn = 0;
};

std::string FrameBytes(const std::vector<CellChange>& changes, const TerminalCodes& codes,
                       int cursorRow, int cursorColumn);
