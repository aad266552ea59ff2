// The articles of the chosen menu and the caller's choice among them.
#include "frame/caller_input.h"
#include "frame/exit.h"
#include "library/answers.h"
#include "library/file_failure.h"
#include "library/screen_text.h"
#include "library/screens.h"
#include "screen/ansi.h"
#include "screen/markup.h"
#include "text/text.h"

Screen ArticleMenu(Library& library) {
    Door& door = library.door;
    const int menu = static_cast<int>(RoundHalfEven(library.menuValue));
    if (IsEmptySlot(library.menus[menu])) return Screen::MainMenuPrompt;
    library.reader.file.Close();
    ClearScreen(door, 0);
    PrintCentred(door, 1, library.menus[menu], {.fg = 9, .bg = 7});
    DrawTitleLine(door);
    GuardLibraryFile(door, [&] { LoadArticleTable(library.currentMenu, library.articles); });
    for (int number = 1; number <= kArticleSlots; ++number)
        PrintListLine(door, number, library.articles[number].description);
    return Screen::ArticleMenuFooter;
}

Screen ArticleMenuFooter(Library& library) {
    Door& door = library.door;
    ClearRows(door, 21, 23, 1);
    PrintCentred(door, 21,
                 "Enter the |number| of the }article} you wish to read/search. ^Q^=Quit to Main",
                 {.fg = 14, .bg = 1});
    PrintCentred(
        door, 23,
        library.config.downloadAllowed == "Y" ? "Enter ^D^ to ^DOWNLOAD^ a selected article!" : "",
        {.fg = 14, .bg = 1});
    return Screen::ArticleMenuPrompt;
}

Screen ArticleMenuPrompt(Library& library) {
    Door& door = library.door;
    ClearEol(door, 22, 1, 1);
    PrintCentred(door, 22, "Enter your selection --> ", {.fg = 14, .bg = 1});
    GetCallerInput(door, 3, 600, 10, 1);
    const std::string answer = door.state.lastInput;
    const double value = LeadingNumberValue(answer);
    if (answer == "-1") ExitDoor(door, "Y");
    if (InSlotRange(value)) {
        const int number = PlainSlotNumber(answer);
        if (number == 0) return Screen::ArticleMenuPrompt;
        library.reader.currentArticle = static_cast<int16_t>(number);
        const ArticleEntry& article = CurrentArticle(library);
        if (IsEmptySlot(article.fileName)) return Screen::ArticleMenuPrompt;
        if (ToUpper(article.articleType) == "A") return Screen::AnsiArticle;
        return Screen::ReadArticle;
    }
    if (value != 0) return Screen::ArticleMenuPrompt;
    const std::string key = ToUpper(answer);
    if (key == "Q") {
        library.reader.file.Close();
        ClearScreen(door, 0);
        return Screen::MainMenu;
    }
    if (key == "D" && library.config.downloadAllowed == "Y") return Screen::Download;
    return Screen::ArticleMenuFooter;
}
