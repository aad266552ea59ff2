#include "frame/ansi_block.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "door/caller_line.h"
#include "screen/console_device.h"
#include "terminal/virtual_screen.h"

namespace {

constexpr size_t kAnsiProbeLines = 3;

// The sequence's final byte, where one starts at at; npos when none does.
size_t SequenceEnd(std::string_view line, size_t at) {
    if (line.substr(at, 2) != "\x1b[") return std::string_view::npos;
    for (size_t end = at + 2; end < line.size(); ++end)
        if (line[end] >= 0x40 && line[end] <= 0x7E) return end;
    return std::string_view::npos;
}

// Whether the line sets the cursor's place before it draws anything (colours
// and a saved cursor draw nothing): a line end before it would move nothing.
bool PlacesTheCursorFirst(std::string_view line) {
    for (size_t at = 0;;) {
        const size_t end = SequenceEnd(line, at);
        if (end == std::string_view::npos) return false;
        const char final = line[end];
        if (final == 'H' || final == 'f' || final == 'u') return true;
        if (final == 'J') return line.substr(at + 2, end - at - 2) == "2";  // home, as on a PC
        if (final != 'm' && final != 's') return false;
        at = end + 1;
    }
}

}  // namespace

bool IsAnsiBlock(TextFileReader& file) {
    std::string piece;
    bool lineEnded = false;
    char before = 0;  // the last byte of the line's piece before, for a "[s" across two
    for (size_t lines = 0; lines < kAnsiProbeLines;) {
        if (!file.ReadLinePiece(piece, lineEnded, kCallerPieceBytes)) return false;
        if (piece.find("[s") != std::string::npos) return true;
        if (before == '[' && !piece.empty() && piece[0] == 's') return true;
        before = piece.empty() ? 0 : piece.back();
        if (lineEnded) {
            ++lines;
            before = 0;
        }
    }
    return false;
}

// A line keeps its end unless it filled its row to column 80 (a terminal that
// wraps at once is on the next row already, one that wraps late gets there
// with the next character) or the next line places itself. Where a line
// leaves the cursor is read off a screen of our own that is sent the same
// bytes as the caller.
void ShowAnsiBlock(Door& door, TextFileReader& file) {
    DoorState& state = door.state;
    VirtualScreen callerScreen;
    callerScreen.MoveCursor(state.cursorRow, state.cursorColumn);
    const auto show = [&](std::string_view bytes) {
        callerScreen.WriteAnsi(bytes);
        if (state.localDisplay) WriteConsoleDevice(door, bytes);
        if (!state.localMode) SendToCaller(door, bytes);
    };
    std::string piece;
    bool lineEnded = false, lineStarts = true, endOwed = false;
    size_t lines = 0;
    while (file.ReadLinePiece(piece, lineEnded, kCallerPieceBytes)) {
        if (lineStarts && endOwed && !PlacesTheCursorFirst(piece)) show("\r\n");
        show(piece);
        lineStarts = lineEnded;
        if (lineEnded) {
            ++lines;
            endOwed = !callerScreen.WrapPending();
        }
    }
    if (state.localDisplay) WriteConsoleDevice(door, "\r\n");
    if (!state.localMode) SendToCaller(door, std::string(1, '\0'));
    state.cursorRow = static_cast<int16_t>(std::min<size_t>(lines, INT16_MAX));
}
