#include "library/door_main.h"

#include <memory>

#include "door/pause.h"
#include "frame/caller_input.h"
#include "frame/door_run.h"
#include "frame/exit.h"
#include "frame/start_up.h"
#include "library/activity_log.h"
#include "library/file_failure.h"
#include "library/screen_text.h"
#include "library/screens.h"
#include "screen/ansi.h"
#include "screen/markup.h"
#include "text/text.h"

namespace {

void NameTheDoor(DoorState& state) {
    state.doorName = "Quillo!";
    state.doorVersion = " v1.50";
    state.doorNameUpper = "QUILLO!";
    state.inactivitySeconds = 240;
}

[[noreturn]] void RefuseWithoutAnsi(Door& door) {
    ClearScreen(door, 0);
    PrintMarkup(door, "This Door requires ANSI.SYS compatibility!",
                {.fg = 15, .row = 1, .col = 1, .newLine = true});
    PrintMarkup(door, "Returning you to the BBS", {.fg = 15, .row = 2, .col = 1, .newLine = true});
    PauseSeconds(door, 3);
    ExitDoor(door, "Y");
}

void InsistOnColour(Door& door) {
    PrintMarkup(door, "You will need to be in Color Mode to use Quillo!",
                {.fg = 15, .bell = true, .row = 10, .col = 1, .newLine = true, .centre = true});
    PrintCentred(door, 12, "Type Y to switch to Color or N to return to BBS [Y/n] > ", {.fg = 15});
    GetCallerInput(door, 1, 180, 15, 0);
    if (ToUpper(door.state.lastInput) == "N") ExitDoor(door, "Y");
    door.state.colourMode = true;
}

}  // namespace

void RunDoor(Door& door, const std::string& commandLine) {
    NameTheDoor(door.state);
    OpenDoor(door, commandLine);
    door.work.configLines.clear();  // the configuration file is closed now
    DetectAnsi(door);
    if (!door.state.ansiMode) RefuseWithoutAnsi(door);
    if (!door.state.colourMode) InsistOnColour(door);

    auto library = std::make_unique<Library>(door);
    GuardLibraryFile(door, [&] { LoadSysopConfig(library->config); });
    OpenActivityLog(*library);
    LogFrameEndings(*library);
    GuardLibraryFile(door, [&] { LoadMenuList(library->menus); });
    RunScreens(*library, Screen::Title);
}

int DoorMain(Platform& platform, const std::string& commandLine) {
    Door door(platform);
    return RunDoorGuarded(door, [&] { RunDoor(door, commandLine); });
}
