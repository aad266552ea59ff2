// The console's ANSI interpreter on arbitrary bytes, in arbitrary windows.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/virtual_screen.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    VirtualScreen screen;
    screen.SetWindow(data[0] % 26, data[1] % 26);
    std::string_view bytes(reinterpret_cast<const char*>(data + 2), size - 2);
    size_t half = bytes.size() / 2;
    screen.WriteAnsi(bytes.substr(0, half));
    screen.Write(bytes.substr(half, half / 2));
    screen.WriteAnsi(bytes.substr(half + half / 2));
    for (int row = 1; row <= VirtualScreen::kRows; ++row) (void)screen.RowText(row);
    if (screen.CursorRow() < 1 || screen.CursorRow() > 25) __builtin_trap();
    return 0;
}
