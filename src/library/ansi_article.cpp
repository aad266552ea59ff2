// An ANSI article: the picture sent whole, then a pause.
#include "frame/prompts.h"
#include "library/activity_log.h"
#include "library/file_failure.h"
#include "library/screens.h"
#include "screen/ansi.h"

Screen ShowAnsiArticle(Library& library) {
    Door& door = library.door;
    ClearScreen(door, 0);
    LogArticleRead(library);
    std::string fileName = CurrentArticle(library).fileName;
    // A file that cannot be read ends the visit with the drop file written back.
    GuardLibraryFile(
        door, [&] { ShowFile(door, fileName, 0, 0, EmptyFile::ShowsNothing, TextKind::Art); });
    PressEnter(door);
    return Screen::ArticleMenu;
}
