#include "screen/console_device.h"

void SetDirectAttribute(VirtualScreen& screen, uint8_t attribute) {
    int fg = attribute & 0x0F;
    if (attribute & 0x80) fg += 16;
    screen.SetColour(fg, (attribute >> 4) & 0x07);
}

void WriteConsoleDevice(Door& door, std::string_view bytes) {
    VirtualScreen& screen = door.platform.screen;
    const uint8_t directAttribute = screen.Attribute();
    const int windowTop = screen.WindowTop(), windowBottom = screen.WindowBottom();

    screen.SetWindow(1, VirtualScreen::kRows);
    SetDirectAttribute(screen, door.work.consoleAttribute);
    screen.WriteAnsi(bytes);
    door.work.consoleAttribute = screen.Attribute();

    SetDirectAttribute(screen, directAttribute);
    screen.SetWindow(windowTop, windowBottom);
}
