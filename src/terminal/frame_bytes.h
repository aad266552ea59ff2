#pragma once
// The bytes that turn what the sysop's terminal shows into the wanted frame:
// each run of changed cells placed once, an attribute given only where it
// changes, the cursor left where the frame has it. What the bytes are for a
// place, an attribute or a glyph is the terminal's, worked out once.

#include <array>
#include <functional>
#include <string>

#include "terminal/terminal_frame.h"

struct TerminalCodes {
    // From any state of the terminal to this attribute.
    std::array<std::string, 256> attribute;
    std::array<std::string, 256> glyph;  // each of four bytes at most
    // The cursor to a 1-based row and column: ESC [ row ; column H on an ANSI
    // terminal, else what moveTo gives.
    bool ansiMoves = false;
    std::function<const std::string&(int row, int column)> moveTo;
    // Writing the last cell of the last row scrolls (auto margins without the
    // VT100's deferred wrap): that one cell is left out.
    int scrollingCellRow = 0, scrollingCellColumn = 0;
};

struct FrameCursor {
    int row = 1, column = 1;
};

// From shown to wanted on a terminal of terminalRows x terminalColumns (the
// cells past the frame's 25 x 80 are never drawn).
std::string FrameBytes(const FrameCells& shown, const FrameCells& wanted, int terminalRows,
                       int terminalColumns, const TerminalCodes& codes, FrameCursor cursor);
