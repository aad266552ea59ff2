// An ANSI article: the picture sent whole, then a pause.
#include "frame/prompts.h"
#include "library/activity_log.h"
#include "library/screens.h"
#include "screen/ansi.h"

Screen ShowAnsiArticle(Library& library) {
    Door& door = library.door;
    ClearScreen(door, 0);
    LogArticleRead(library);
    std::string fileName = CurrentArticle(library).fileName;
    ShowFile(door, fileName, 0, 0);
    PressEnter(door);
    return Screen::ArticleMenu;
}
