// Interim entry: the door's screens are not built yet; shows the banner only.
#include "library/door_main.h"

#include "frame/door.h"
#include "platform/text.h"

int DoorMain(Platform& platform, const std::string& commandLine) {
    std::string word = ToUpper(TrimLeft(commandLine));
    VirtualScreen& screen = platform.screen;
    screen.ClearAll();
    screen.SetColour(6, 0);
    screen.MoveCursor(8, 20);
    screen.Write("Quillo! v1.50 - the on-line article library");
    screen.MoveCursor(10, 20);
    screen.SetColour(7, 0);
    screen.Write(word == "SETUP" || word == "VERIFY" ? "(setup not built yet)" : "(door not built yet)");
    platform.mirror.Present(screen);
    platform.clock.WaitSeconds(1);
    return 0;
}
