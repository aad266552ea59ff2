// The screens that frame a visit: the title sequence with "hello.scr", and
// the closing with "goodbye.scr".
#include "frame/exit.h"
#include "frame/prompts.h"
#include "library/activity_log.h"
#include "library/screen_text.h"
#include "library/screens.h"
#include "screen/ansi.h"

Screen ShowTitle(Library& library) {
    Door& door = library.door;
    ClearScreen(door, 0);
    PrintCentred(door, "Quillo! v1.50 - the on-line article library for your BBS", 6, 0, 8);
    PressEnter(door);
    ClearScreen(door, 0);
    std::string hello = "hello.scr";
    ShowFile(door, hello, 0, 0);
    PressEnter(door);
    ClearScreen(door, 0);
    return Screen::MainMenu;
}

Screen CloseDoor(Library& library) {
    Door& door = library.door;
    WriteActivityLog(library, ClosingLine(door.platform.clock.Now()));
    ClearScreen(door, 0);
    std::string goodbye = "goodbye.scr";
    ShowFile(door, goodbye, 0, 0);
    PressEnter(door);
    ClearScreen(door, 0);
    ExitDoor(door, "Y");
}
