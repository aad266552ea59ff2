#include "dropfiles/unsupported.h"

#include <string>

[[noreturn]] void UnsupportedDropFile(Door& door, const char* routine) {
    auto& screen = door.platform.screen;
    screen.SetColour(12, 0);
    screen.Write(std::string("\r\nThis drop-file format is not supported yet (") + routine + ").\r\n");
    door.platform.mirror.Present(screen);
    door.platform.clock.WaitSeconds(3);
    throw DoorExit{0};
}
