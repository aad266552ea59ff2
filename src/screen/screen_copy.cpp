#include "screen/screen_copy.h"

#include <string>

#include "door/caller_line.h"
#include "screen/console_device.h"
#include "screen/markup.h"

namespace {

constexpr int kCallerRows = 23;
constexpr uint8_t kBlink = 0x80;

// A blank on black shows what a cleared screen shows.
bool LooksCleared(const Cell& cell) {
    return cell.code == ' ' && (cell.attribute & 0x70) == 0;
}

// One row as the caller's terminal draws it: a position, then each run of a
// colour; nothing for a row that looks cleared.
std::string RowBytes(const DoorState& state, const VirtualScreen& copy, int row) {
    int end = VirtualScreen::kColumns;
    while (end > 0 && LooksCleared(copy.CellAt(row, end))) --end;
    if (end == 0) return {};
    std::string bytes = "\x1b[" + std::to_string(row) + ";1f";
    int attribute = -1;
    for (int column = 1; column <= end; ++column) {
        const Cell& cell = copy.CellAt(row, column);
        if (cell.attribute != attribute) {
            attribute = cell.attribute;
            bytes += "\x1b[0m" + ColourRunSequence(state, static_cast<int16_t>(attribute & 0x0F),
                                                   static_cast<int16_t>((attribute >> 4) & 0x07),
                                                   (attribute & kBlink) != 0);
        }
        bytes += static_cast<char>(cell.code);
    }
    return bytes + "\x1b[0m";
}

}  // namespace

void DrawScreenCopy(Door& door, const VirtualScreen& copy, CopySides sides) {
    const DoorState& state = door.state;
    const bool toCaller = sides == CopySides::Both && !state.localMode;
    for (int row = 1; row <= kCallerRows; ++row) {
        const std::string bytes = RowBytes(state, copy, row);
        if (bytes.empty()) continue;
        if (state.localDisplay) WriteConsoleDevice(door, bytes);
        if (toCaller) SendToCaller(door, bytes);
    }
}
