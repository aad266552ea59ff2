// An ANSI article: the picture sent whole, then a pause.
#include "frame/prompts.h"
#include "library/activity_log.h"
#include "library/screens.h"
#include "screen/ansi.h"

Screen ShowAnsiArticle(Library& library) {
    Door& door = library.door;
    ClearScreen(door, 0);
    const ArticleEntry& article = CurrentArticle(library);
    WriteActivityLog(library, "ARTICLE READ: " + article.fileName);
    std::string fileName = article.fileName;
    ShowFile(door, fileName, 0, 0);
    PressEnter(door);
    return Screen::ArticleMenu;
}
