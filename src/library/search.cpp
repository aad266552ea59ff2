// The keyword search through the open article.
#include <algorithm>
#include <string_view>
#include <utility>

#include "door/pause.h"
#include "frame/caller_input.h"
#include "library/reader.h"
#include "library/screen_text.h"
#include "library/screens.h"
#include "screen/markup.h"
#include "text/cp437.h"
#include "text/keyword_scan.h"
#include "text/text.h"

namespace {

// Whether a line holds the keyword, looked for piece by piece as the line is
// read: the end of the pieces before goes in front of each, so a keyword
// across two is found too.
class KeywordFinder {
  public:
    explicit KeywordFinder(const KeywordScan& scan) : scan_(scan) {}
    void Look(std::string_view piece) {
        if (found_) return;
        tail_ += piece;
        found_ = scan_.FindIn(tail_) != std::string::npos;
        tail_.erase(0, tail_.size() - std::min(tail_.size(), scan_.size() - 1));
    }
    // Whether the line looked at held it; the next line is looked at afresh.
    bool TakeFound() {
        tail_.clear();
        return std::exchange(found_, false);
    }

  private:
    const KeywordScan& scan_;
    std::string tail_;
    bool found_ = false;
};

}  // namespace

Screen SearchArticle(Library& library) {
    Door& door = library.door;
    OpenArticleFile(library);  // every search starts at the first line
    for (;;) {
        ClearRows(door, 22, 23, 1);
        PrintAt(door, 22, 1, " Enter `KEYWORD` to search for: ", {.fg = 15, .bg = 1});
        GetCallerInput(door, 30, 240, 13, 1);
        const std::string answer = door.state.lastInput;
        library.search.keyword = Cp437ToUpper(answer);
        if (!answer.empty() && answer != " ") return Screen::SearchScan;
    }
}

Screen SearchScan(Library& library) {
    Door& door = library.door;
    ClearRows(door, 22, 23, 1);
    PrintCentred(door, 22, "Searching.....", {.fg = 12, .bg = 1, .blink = true});
    const KeywordScan scan(library.search.keyword, kCp437UpperTable);
    KeywordFinder finder(scan);
    const LinePieceSeen look = [&finder](std::string_view piece) { finder.Look(piece); };
    // Lines without the keyword are passed in blocks; the one it is in is read
    // as the reader reads it. No line holds a line end.
    const bool skipInBlocks = library.search.keyword.find_first_of("\r\n") == std::string::npos;
    const auto find = [&scan](std::string_view lines) { return scan.FindIn(lines); };
    std::string line;
    for (;;) {
        if (skipInBlocks) SkipArticleLinesWithout(library, find);
        if (!NextArticleLine(library, line, look)) break;
        if (finder.TakeFound()) {
            library.search.foundLine = Cp437ToUpper(line);
            return Screen::SearchFind;
        }
    }
    PauseSeconds(door, 3);
    return Screen::ArticleMenu;
}

Screen SearchFind(Library& library) {
    Door& door = library.door;
    ClearRows(door, 1, kPageRows, 0);
    PrintAt(door, 1, 1, library.search.foundLine, {.fg = CurrentArticle(library).colour});
    ShowArticleLines(library, 2);
    return Screen::SearchChoice;
}

Screen SearchChoice(Library& library) {
    Door& door = library.door;
    ClearRows(door, 22, 23, 1);
    PrintCentred(door, 22, " ^C^=Continue Search From Here   ^R^=Read From Here   ^M^=Sub Menu",
                 {.fg = 15, .bg = 1});
    PrintAt(door, 23, 1, "          (using same KEYWORD)", {.fg = 15, .bg = 1});
    const std::string key = ReadHiddenKey(door);
    if (key == "M") return Screen::ArticleMenu;
    if (library.reader.atEnd == "Y") return Screen::SearchChoice;
    if (key == "C") return Screen::SearchScan;
    if (key == "R") {
        DrawReaderKeyBar(door);
        return Screen::ReaderKeyWait;
    }
    return Screen::SearchChoice;
}
