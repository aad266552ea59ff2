// The console's ANSI interpreter on arbitrary bytes, in arbitrary windows;
// bytes written whole and the same bytes one at a time leave the same screen.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "terminal/virtual_screen.h"

namespace {

bool SameScreens(const VirtualScreen& a, const VirtualScreen& b) {
    for (int row = 1; row <= VirtualScreen::kRows; ++row) {
        if (a.RowText(row) != b.RowText(row)) return false;
        for (int column = 1; column <= VirtualScreen::kColumns; ++column)
            if (a.AttributeAt(row, column) != b.AttributeAt(row, column)) return false;
    }
    return a.CursorRow() == b.CursorRow() && a.CursorColumn() == b.CursorColumn() &&
           a.Attribute() == b.Attribute();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    VirtualScreen screen, bytewise;
    screen.SetWindow(data[0] % 26, data[1] % 26);
    bytewise.SetWindow(data[0] % 26, data[1] % 26);
    std::string_view bytes(reinterpret_cast<const char*>(data + 2), size - 2);
    size_t half = bytes.size() / 2;
    screen.WriteAnsi(bytes.substr(0, half));
    screen.Write(bytes.substr(half, half / 2));
    screen.WriteAnsi(bytes.substr(half + half / 2));
    for (size_t at = 0; at < half; ++at) bytewise.WriteAnsi(bytes.substr(at, 1));
    bytewise.Write(bytes.substr(half, half / 2));
    for (size_t at = half + half / 2; at < bytes.size(); ++at)
        bytewise.WriteAnsi(bytes.substr(at, 1));
    if (!SameScreens(screen, bytewise)) __builtin_trap();
    if (screen.CursorRow() < 1 || screen.CursorRow() > 25) __builtin_trap();
    return 0;
}
