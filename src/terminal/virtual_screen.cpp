/*
 * Emulates a PC text console in memory: cells with a character and an attribute, a cursor, and a
 * window of rows that scrolls. Write takes plain bytes and acts on control codes. WriteAnsi sits
 * on top of it, splitting text from escape sequences and running those through RunSequence. Both
 * paths share the cursor, the current attribute and the pending wrap. Changes to cells advance
 * their row's generation as well as the screen's, while cursor moves advance only the screen's, so
 * a reader can tell what needs looking at again.
 */
#include "terminal/virtual_screen.h"

#include <algorithm>
#include <array>

// A sequence's numbers: at most six digits of each count, anything else
// between the semicolons is passed over. Parameters are held to 32 bytes, so
// there are never more than 33 numbers.
struct SequenceNumbers {
    std::array<int, 33> values{};
    size_t count = 0;
};

namespace {

// Parameter bytes past these are dropped, as a PC console does.
constexpr size_t kMostParameterBytes = 32;

int Clamp(int value, int low, int high) {
    return std::max(low, std::min(high, value));
}

// An empty text still gives one number, 0, so values[0] can be read without asking. "5;;7" gives
// 5, 0 and 7. The digit limit holds a number to 999999, well inside an int.
SequenceNumbers Parameters(std::string_view text) {
    SequenceNumbers numbers;
    int value = 0, digits = 0;
    for (char c : text) {
        if (c == ';') {
            numbers.values[numbers.count++] = value;
            value = digits = 0;
        } else if (c >= '0' && c <= '9' && digits < 6) {
            value = value * 10 + (c - '0');
            ++digits;
        }
    }
    numbers.values[numbers.count++] = value;
    return numbers;
}

// The length of the CSI sequence bytes begins with, when it is whole and
// plain (parameters the byte-by-byte path keeps all of); 0 otherwise.
size_t WholeSequenceLength(std::string_view bytes) {
    // Returning 0 consumes nothing: the caller then feeds the bytes one at a time, which also
    // copes with a sequence cut off at the end of the block.
    if (bytes.size() < 3 || bytes[0] != '\x1b' || bytes[1] != '[') return 0;
    // Two bytes of introducer, 32 of parameters and the final byte: 35 at most.
    const size_t last = std::min(bytes.size(), 2 + kMostParameterBytes + 1);
    for (size_t at = 2; at < last; ++at) {
        const auto byte = static_cast<uint8_t>(bytes[at]);
        if (byte >= 0x40 && byte <= 0x7E) return at + 1;
        if (byte < 0x20 || byte > 0x3F) return 0;
    }
    return 0;
}

}  // namespace

// Does not check its range; callers rely on the cursor being kept within the screen.
Cell& VirtualScreen::At(int row, int column) {
    return cells_[(row - 1) * kColumns + (column - 1)];
}

// Places off the screen read as a default cell instead of failing, so RowText of such a row is
// still kColumns long.
const Cell& VirtualScreen::CellAt(int row, int column) const {
    static const Cell outside{};
    if (row < 1 || row > kRows || column < 1 || column > kColumns) return outside;
    return cells_[(row - 1) * kColumns + (column - 1)];
}

uint8_t VirtualScreen::CharAt(int row, int column) const {
    return CellAt(row, column).code;
}
uint8_t VirtualScreen::AttributeAt(int row, int column) const {
    return CellAt(row, column).attribute;
}

std::string VirtualScreen::RowText(int row) const {
    std::string text;
    for (int column = 1; column <= kColumns; ++column)
        text += static_cast<char>(CharAt(row, column));
    return text;
}

uint64_t VirtualScreen::RowsGeneration(int firstRow, int lastRow) const {
    uint64_t sum = 0;  // each count only grows: the sum changes when any row does
    for (int row = std::max(firstRow, 1); row <= std::min(lastRow, kRows); ++row)
        sum += rowGenerations_[row - 1];
    return sum;
}

// The bottom is held to the top already clamped, so the window has at least one row: 30 and 10 on
// 25 rows give 25 and 25. The cursor stays where it was, even outside the new window.
void VirtualScreen::SetWindow(int topRow, int bottomRow) {
    topRow = Clamp(topRow, 1, kRows);
    bottomRow = Clamp(bottomRow, topRow, kRows);
    windowTop_ = topRow;
    windowBottom_ = bottomRow;
    ++generation_;
}

void VirtualScreen::MoveCursor(int row, int column) {
    row_ = Clamp(row, 1, kRows);
    column_ = Clamp(column, 1, kColumns);
    // A wrap still owed belongs to the old place; kept, it would push the next character down a
    // row.
    pendingWrap_ = false;
    ++generation_;
}

void VirtualScreen::ShowCursor(bool visible) {
    cursorVisible_ = visible;
    ++generation_;
}

// A foreground of 16 or more means blink with the colour in its low four bits: 30 on 1 gives 0x80
// + 0x10 + 14 = 0x9E. No generation moves, since only cells written later are affected.
void VirtualScreen::SetColour(int fg, int bg) {
    bool blink = fg >= 16;
    attribute_ = static_cast<uint8_t>((blink ? 0x80 : 0) | ((bg & 7) << 4) | (fg & 15));
}

// Blanks take the current attribute, so erasing paints the current background. Columns are
// inclusive and must lie on the screen; an empty range fills nothing but still counts as a change.
void VirtualScreen::ClearCells(int row, int fromColumn, int toColumn) {
    const auto rowStart = cells_.begin() + (row - 1) * kColumns;
    if (fromColumn <= toColumn)
        std::fill(rowStart + fromColumn - 1, rowStart + toColumn, Cell{' ', attribute_});
    ++rowGenerations_[row - 1];
    ++generation_;
}

void VirtualScreen::ClearWindow() {
    for (int row = windowTop_; row <= windowBottom_; ++row) ClearCells(row, 1, kColumns);
    MoveCursor(windowTop_, 1);
}

void VirtualScreen::ClearAll() {
    for (int row = 1; row <= kRows; ++row) ClearCells(row, 1, kColumns);
    MoveCursor(1, 1);
}

void VirtualScreen::ScrollWindowUp() {
    // The window's rows are one stretch of cells: moved up a row at once.
    const auto top = cells_.begin() + (windowTop_ - 1) * kColumns;
    // Copying forwards suits this overlap, as the target lies before the source. In a window of
    // one row there is nothing to copy, and only the clearing below is left.
    std::copy(top + kColumns, cells_.begin() + windowBottom_ * kColumns, top);
    for (int row = windowTop_; row < windowBottom_; ++row) ++rowGenerations_[row - 1];
    ClearCells(windowBottom_, 1, kColumns);
}

// The column is kept; returning to column 1 is the carriage return's work. Only the window's
// bottom row scrolls: a cursor below the window moves down to the screen's last row and stays
// there.
void VirtualScreen::LineFeed() {
    pendingWrap_ = false;
    if (row_ == windowBottom_) {
        ScrollWindowUp();
    } else if (row_ < kRows) {
        ++row_;
    }
    ++generation_;
}

// A character in the last column leaves the cursor there with a wrap owed, which is paid only when
// another character comes. A full row followed by CR LF therefore takes one row, not two, and
// filling the bottom row does not scroll it at once.
void VirtualScreen::PutChar(uint8_t code) {
    if (pendingWrap_) {
        column_ = 1;
        LineFeed();
    }
    At(row_, column_) = Cell{code, attribute_};
    ++rowGenerations_[row_ - 1];
    if (column_ < kColumns) {
        ++column_;
    } else {
        pendingWrap_ = true;
    }
    ++generation_;
}

void VirtualScreen::Control(uint8_t code) {
    switch (code) {
        case 0:
            break;
        case 7:
            ++bellCount_;
            break;
        case 8:
            // Moves without erasing; what stood there remains until written over.
            if (column_ > 1) --column_;
            pendingWrap_ = false;
            break;
        case 9:
            // A tab writes blanks over what is there, up to the next stop: from column 10 it
            // writes seven and ends at 17. From column 75 it writes six, filling the row and
            // leaving the wrap owed.
            for (int spaces = 8 - (column_ - 1) % 8; spaces > 0 && column_ <= kColumns; --spaces)
                PutChar(' ');
            break;
        case 10:
            LineFeed();
            break;
        case 13:
            column_ = 1;
            pendingWrap_ = false;
            break;
        default:
            // Escape lands here too, so Write shows it as a glyph; only WriteAnsi gives it
            // meaning.
            PutChar(code);
            break;  // other control codes show their CP437 glyph
    }
    ++generation_;
}

void VirtualScreen::Write(std::string_view text) {
    size_t at = 0;
    while (at < text.size()) {
        const auto code = static_cast<uint8_t>(text[at]);
        if (code < 32) {
            Control(code);
            ++at;
            continue;
        }
        // PutChar pays the owed wrap first, and the run after it then starts from the new row.
        if (pendingWrap_) {
            PutChar(code);
            ++at;
            continue;
        }
        // Shown characters up to the last column go in as one run.
        const size_t room = std::min(static_cast<size_t>(kColumns - column_ + 1), text.size() - at);
        // The byte at hand is 32 or more and room is at least 1, so each run takes at least one
        // byte and the loop moves on.
        size_t run = 0;
        while (run < room && static_cast<uint8_t>(text[at + run]) >= 32) ++run;
        Cell* cell = &At(row_, column_);
        for (size_t k = 0; k < run; ++k)
            cell[k] = Cell{static_cast<uint8_t>(text[at + k]), attribute_};
        ++rowGenerations_[row_ - 1];
        column_ += static_cast<int>(run);
        // Leaves the same state as PutChar after the last column: the cursor held at 80, not 81,
        // with the wrap owed.
        if (column_ > kColumns) {
            column_ = kColumns;
            pendingWrap_ = true;
        }
        ++generation_;
        at += run;
    }
}

// The parser's state outlives the call, so a sequence split between two calls is carried on. The
// quick paths apply only in the Text state, since in any other the first bytes belong to a
// sequence already begun.
void VirtualScreen::WriteAnsi(std::string_view bytes) {
    size_t at = 0;
    while (at < bytes.size()) {
        if (ansiState_ == AnsiState::Text) {
            // Text up to the next escape goes in as one run.
            size_t escape = bytes.find('\x1b', at);
            if (escape == std::string_view::npos) escape = bytes.size();
            if (escape > at) {
                Write(bytes.substr(at, escape - at));
                at = escape;
                continue;
            }
            // A whole sequence in hand runs from where it stands.
            if (const size_t length = WholeSequenceLength(bytes.substr(at)); length != 0) {
                // Cuts off the introducer and the final byte: ESC [ 1;31m has length 7, so the
                // four bytes "1;31" are the parameters and 'm' the final.
                RunSequence(bytes.substr(at + 2, length - 3), bytes[at + length - 1]);
                at += length;
                continue;
            }
        }
        // Reached for an escape that is not a whole plain sequence, and for bytes inside one
        // already begun.
        AnsiByte(static_cast<uint8_t>(bytes[at++]));
    }
}

void VirtualScreen::AnsiByte(uint8_t byte) {
    switch (ansiState_) {
        case AnsiState::Text:
            if (byte == 27) {
                ansiState_ = AnsiState::Escape;
            } else {
                Write(std::string_view(reinterpret_cast<const char*>(&byte), 1));
            }
            return;
        case AnsiState::Escape:
            if (byte == '[') {
                ansiState_ = AnsiState::Csi;
                // Parameters of the sequence before would otherwise run into this one.
                parameters_.clear();
            } else if (byte < 0x20 || byte > 0x2F) {
                // Two-byte escapes are consumed; intermediates (ESC ( B) wait for their final.
                ansiState_ = AnsiState::Text;
            }
            return;
        case AnsiState::Csi:
            if (byte >= 0x40 && byte <= 0x7E) {
                ansiState_ = AnsiState::Text;
                RunSequence(parameters_, static_cast<char>(byte));
            } else if (byte >= 0x20 && byte <= 0x3F && parameters_.size() < kMostParameterBytes) {
                // Parameter bytes past the limit fall through the other branches and vanish, while
                // the sequence goes on to its final byte.
                parameters_ += static_cast<char>(byte);
            } else if (byte < 0x20 || byte > 0x7E) {
                // The state must change before the call, or the same byte would come back here
                // without end. Back in Text, a line feed acts as usual and an escape begins a new
                // sequence.
                ansiState_ = AnsiState::Text;  // a broken sequence ends; the byte is shown
                AnsiByte(byte);
            }
            return;
    }
}

void VirtualScreen::RunSequence(std::string_view parameters, char final) {
    // A leading ';' is not private, only an omitted number: ";5H" goes to row 1, column 5.
    bool isPrivate = !parameters.empty() && (parameters[0] < '0' || parameters[0] > ';');
    if (isPrivate) return;  // DEC private modes mean nothing to a PC console
    const SequenceNumbers numbers = Parameters(parameters);
    int first = numbers.values[0];
    // For moves, a missing number and 0 both mean 1. The erase sequences use first instead, where
    // 0 has a meaning of its own.
    int count = std::max(1, first);
    switch (final) {
        case 'H':  // CUP - cursor position
        case 'f':  // HVP
            MoveCursor(std::max(1, first), std::max(1, numbers.count > 1 ? numbers.values[1] : 1));
            break;
        case 'A':
            // Cursor moves stop at the edges of the screen, not of the window, and never scroll.
            MoveCursor(std::max(row_ - count, 1), column_);
            break;  // CUU
        case 'B':
            MoveCursor(std::min(row_ + count, kRows), column_);
            break;  // CUD
        case 'C':
            MoveCursor(row_, std::min(column_ + count, kColumns));
            break;  // CUF
        case 'D':
            MoveCursor(row_, std::max(column_ - count, 1));
            break;  // CUB
        case 'K':   // EL - erase in line
            if (first == 0)
                ClearCells(row_, column_, kColumns);
            else if (first == 1)
                ClearCells(row_, 1, column_);
            else if (first == 2)
                ClearCells(row_, 1, kColumns);
            break;
        case 'J':  // ED - the PC console clears the whole window for 2J
            // The cursor goes to the window's top left as well; other forms of J do nothing.
            if (first == 2) ClearWindow();
            break;
        case 's':
            // Only the place is saved, not the attribute or an owed wrap.
            savedRow_ = row_, savedColumn_ = column_;
            break;  // SCP
        case 'u':
            MoveCursor(savedRow_, savedColumn_);
            break;  // RCP
        case 'm':
            SelectGraphicRendition(numbers);
            break;  // SGR
        default:
            break;  // anything else is consumed and ignored
    }
}

// Numbers act from left to right on the attribute left by earlier text, each colour mask sparing
// the other bits. "0;1;31;44" goes from 0x07 to 0x0F, then 0x0C (red) and 0x1C (on blue). A bare
// ESC [ m holds the single number 0 and resets to light grey on black.
void VirtualScreen::SelectGraphicRendition(const SequenceNumbers& numbers) {
    for (size_t i = 0; i < numbers.count; ++i) {
        const int value = numbers.values[i];
        if (value == 0) {
            attribute_ = 0x07;
        } else if (value == 1) {
            attribute_ |= 0x08;
        } else if (value == 5) {
            attribute_ |= 0x80;
        } else if (value >= 30 && value <= 37) {
            attribute_ = static_cast<uint8_t>((attribute_ & 0xF8) | kAnsiPcColourSwap[value - 30]);
        } else if (value >= 40 && value <= 47) {
            attribute_ =
                static_cast<uint8_t>((attribute_ & 0x8F) | (kAnsiPcColourSwap[value - 40] << 4));
        }
    }
}
