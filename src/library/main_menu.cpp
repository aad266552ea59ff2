// The home screen: the 15 menu titles and the caller's choice among them.
#include "frame/caller_input.h"
#include "frame/exit.h"
#include "library/answers.h"
#include "library/screen_text.h"
#include "library/screens.h"
#include "screen/markup.h"
#include "text/text.h"

Screen MainMenu(Library& library) {
    Door& door = library.door;
    PrintCentred(door, 1, "Quillo! Version 1.5", {.fg = 6});
    DrawTitleLine(door);
    for (int number = 1; number <= kMenuCount; ++number)
        PrintListLine(door, number, library.menus[number]);
    ClearRows(door, 21, 23, 1);
    PrintCentred(door, 21, "Enter the }MENU} you wish to enter. ^Q^=Quit Door",
                 {.fg = 14, .bg = 1});
    return Screen::MainMenuPrompt;
}

Screen MainMenuPrompt(Library& library) {
    Door& door = library.door;
    PrintAt(door, 22, 26, "       ", {.fg = 14, .bg = 1});  // erases the last answer's echo
    PrintAt(door, 22, 1, "Enter your selection --> ", {.fg = 14, .bg = 1});
    GetCallerInput(door, 3, 600, 10, 1);
    const std::string answer = door.state.lastInput;
    library.currentMenu = ToUpper(answer);
    const double value = LeadingNumberValue(answer);
    if (answer == "-1") ExitDoor(door, "Y");
    if (InSlotRange(value)) {
        if (PlainSlotNumber(answer) == 0) return Screen::MainMenuPrompt;
        library.menuValue = value;
        return Screen::ArticleMenu;
    }
    if (value != 0) return Screen::MainMenuPrompt;
    if (library.currentMenu == "Q") return Screen::Closing;
    return Screen::MainMenu;
}
