// The screens that frame a visit: the title sequence with "hello.scr", and
// the closing with "goodbye.scr".
#include "forms/screen_files.h"
#include "frame/exit.h"
#include "frame/prompts.h"
#include "library/activity_log.h"
#include "library/screen_text.h"
#include "library/screens.h"
#include "screen/ansi.h"
#include "screen/markup.h"

namespace {

// A sysop's screen file on a clean screen, until the caller presses Enter.
void ShowScreenFile(Door& door, std::string fileName) {
    ClearScreen(door, 0);
    ShowFile(door, fileName, 0, 0);
    PressEnter(door);
    ClearScreen(door, 0);
}

}  // namespace

Screen ShowTitle(Library& library) {
    Door& door = library.door;
    ClearScreen(door, 0);
    PrintCentred(door, 8, "Quillo! v1.50 - the on-line article library for your BBS", {.fg = 6});
    PressEnter(door);
    ShowScreenFile(door, kHelloScreenFile);
    return Screen::MainMenu;
}

Screen CloseDoor(Library& library) {
    Door& door = library.door;
    LogClosing(library);
    ShowScreenFile(door, kGoodbyeScreenFile);
    ExitDoor(door, "Y");
}
