#pragma once
// The door's screens. Each runs to its next question and names the screen
// that follows; none calls another, so a long visit never grows the stack.

#include "library/library.h"

enum class Screen {
    Title,
    MainMenu,  // header, list, footer, then the prompt
    MainMenuPrompt,
    ArticleMenu,  // title, list (the menu file reloaded), footer, prompt
    ArticleMenuFooter,
    ArticleMenuPrompt,
    AnsiArticle,
    ReadArticle,
    ReaderPage,
    ReaderKeyWait,
    PreviousPage,
    SearchStart,
    SearchScan,
    SearchFind,
    SearchChoice,
    Download,
    Closing,
    Exit,
};

Screen ShowTitle(Library& library);
Screen CloseDoor(Library& library);  // ends the visit
Screen MainMenu(Library& library);
Screen MainMenuPrompt(Library& library);
Screen ArticleMenu(Library& library);
Screen ArticleMenuFooter(Library& library);
Screen ArticleMenuPrompt(Library& library);
Screen ShowAnsiArticle(Library& library);
Screen ReadArticle(Library& library);
Screen ShowPage(Library& library);
Screen ReaderKeyWait(Library& library);
Screen PreviousPage(Library& library);
Screen SearchArticle(Library& library);
Screen SearchScan(Library& library);
Screen SearchFind(Library& library);
Screen SearchChoice(Library& library);
Screen DownloadArticle(Library& library);

Screen RunScreen(Library& library, Screen screen);
// Runs screens from first until one ends the visit (through ExitDoor).
void RunScreens(Library& library, Screen first);
