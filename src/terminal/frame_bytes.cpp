#include "terminal/frame_bytes.h"

std::string FrameBytes(const std::vector<CellChange>& changes, const TerminalCodes& codes,
                       int cursorRow, int cursorColumn) {
    std::string bytes;
    bytes.reserve(changes.size() * 2 + 64);
    int nextRow = 0, nextColumn = 0;  // where the cursor is after the last glyph
    int attribute = -1;               // what the terminal was left with is not known
    for (const CellChange& change : changes) {
        if (change.row == codes.scrollingCellRow && change.column == codes.scrollingCellColumn)
            continue;
        if (change.row != nextRow || change.column != nextColumn)
            bytes += codes.moveTo(change.row, change.column);
        if (change.cell.attribute != attribute) {
            attribute = change.cell.attribute;
            bytes += codes.attribute[change.cell.attribute];
        }
        bytes += codes.glyph[change.cell.code];
        nextRow = change.row;
        nextColumn = change.column + 1;
    }
    bytes += codes.moveTo(cursorRow, cursorColumn);
    return bytes;
}
