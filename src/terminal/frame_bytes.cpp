#include "terminal/frame_bytes.h"

#include <algorithm>
#include <charconv>
#include <cstring>

namespace {

constexpr int kMostCellsWrittenAgain = 4;

void AppendNumber(std::string& bytes, int number) {
    char digits[12];
    const std::to_chars_result written = std::to_chars(digits, digits + sizeof digits, number);
    bytes.append(digits, written.ptr);
}

void AppendMove(std::string& bytes, const TerminalCodes& codes, int row, int column) {
    if (!codes.ansiMoves) {
        bytes += codes.moveTo(row, column);
        return;
    }
    bytes += "\x1b[";
    AppendNumber(bytes, row);
    bytes += ';';
    AppendNumber(bytes, column);
    bytes += 'H';
}

// The cells of one row that differ, in order. Glyphs gather in a row of
// their own and go into the bytes at each move or attribute, not one by one.
void AppendRowChanges(std::string& bytes, const Cell* shown, const Cell* wanted, int row,
                      int columns, const TerminalCodes& codes, int& attribute) {
    char glyphs[VirtualScreen::kColumns * 4];
    size_t held = 0;
    int nextColumn = 0;  // where the cursor is after the last glyph
    for (int column = 1; column <= columns; ++column) {
        const Cell& cell = wanted[column - 1];
        if (cell == shown[column - 1]) continue;
        if (row == codes.scrollingCellRow && column == codes.scrollingCellColumn) continue;
        // A few cells as they were, in the attribute the terminal has, are
        // shorter written again than passed with a move (as between words).
        while (nextColumn > 0 && column - nextColumn <= kMostCellsWrittenAgain &&
               column != nextColumn && shown[nextColumn - 1].attribute == attribute) {
            const std::string& again = codes.glyph[shown[nextColumn - 1].code];
            for (char byte : again) glyphs[held++] = byte;
            ++nextColumn;
        }
        if (column != nextColumn || cell.attribute != attribute) {
            bytes.append(glyphs, held);
            held = 0;
        }
        if (column != nextColumn) AppendMove(bytes, codes, row, column);
        if (cell.attribute != attribute) {
            attribute = cell.attribute;
            bytes += codes.attribute[cell.attribute];
        }
        const std::string& glyph = codes.glyph[cell.code];
        if (glyph.size() == 1)
            glyphs[held++] = glyph[0];
        else
            for (char byte : glyph) glyphs[held++] = byte;
        nextColumn = column + 1;
    }
    bytes.append(glyphs, held);
}

}  // namespace

std::string FrameBytes(const FrameCells& shown, const FrameCells& wanted, int terminalRows,
                       int terminalColumns, const TerminalCodes& codes, FrameCursor cursor) {
    const int rows = std::min(terminalRows, VirtualScreen::kRows);
    const int columns = std::min(terminalColumns, VirtualScreen::kColumns);
    std::string bytes;
    bytes.reserve(4096);  // a page of text: grown once or not at all
    int attribute = -1;   // what the terminal was left with is not known
    for (int row = 1; row <= rows; ++row) {
        const size_t rowStart = static_cast<size_t>((row - 1) * VirtualScreen::kColumns);
        // Most rows of a frame are as they were: one compare passes each.
        if (std::memcmp(&wanted[rowStart], &shown[rowStart], columns * sizeof(Cell)) == 0) continue;
        AppendRowChanges(bytes, &shown[rowStart], &wanted[rowStart], row, columns, codes,
                         attribute);
    }
    AppendMove(bytes, codes, cursor.row, cursor.column);
    return bytes;
}
