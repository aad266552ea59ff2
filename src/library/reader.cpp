// A text article, 20 lines to a page, and the key bar under it.
#include "library/reader.h"

#include <algorithm>

#include "frame/caller_input.h"
#include "library/activity_log.h"
#include "library/file_failure.h"
#include "library/screen_text.h"
#include "library/screens.h"
#include "screen/ansi.h"
#include "screen/markup.h"
#include "text/text.h"

void OpenArticleFile(Library& library) {
    library.reader.linesRead = 0;
    library.reader.atEnd = "N";
    library.reader.file.Close();
    GuardLibraryFile(library.door, [&] {
        const std::string& fileName = CurrentArticle(library).fileName;
        // Finding the coding reads a plain text to its end.
        if (library.reader.codingOf != fileName) {
            library.reader.coding = FileTextCoding(fileName, TextKind::Text);
            library.reader.codingOf = fileName;
        }
        library.reader.file.Open(fileName, {.coding = library.reader.coding});
    });
}

namespace {

bool ReadArticlePiece(Library& library, std::string& piece, bool& lineEnded) {
    bool read = false;
    GuardLibraryFile(library.door, [&] {
        read = library.reader.file.ReadLinePiece(piece, lineEnded, kMostShownLineBytes);
    });
    return read;
}

}  // namespace

bool ReadArticleLine(Library& library, std::string& line, const LinePieceSeen& seePiece) {
    bool lineEnded = false;
    if (!ReadArticlePiece(library, line, lineEnded)) return false;
    if (seePiece) seePiece(line);
    std::string rest;
    while (!lineEnded && ReadArticlePiece(library, rest, lineEnded))
        if (seePiece) seePiece(rest);
    return true;
}

void MarkArticleEnd(Library& library) {
    PrintAt(library.door, 23, 77, "EOF", {.fg = 12, .bg = 1, .blink = true});
    library.reader.atEnd = "Y";
    library.reader.file.Close();
}

void CheckArticleEnd(Library& library) {
    if (CurrentArticle(library).lineCount < library.reader.linesRead) MarkArticleEnd(library);
}

bool NextArticleLine(Library& library, std::string& line, const LinePieceSeen& seePiece) {
    library.reader.linesRead += 1;
    CheckArticleEnd(library);
    if (library.reader.atEnd == "Y") return false;
    // A file shorter than its lineCount ends where the file does.
    if (!ReadArticleLine(library, line, seePiece)) {
        MarkArticleEnd(library);
        return false;
    }
    return true;
}

namespace {

// How many more lines NextArticleLine may read before linesRead passes the
// article's lineCount.
int64_t LinesBeforeCount(double linesRead, double lineCount) {
    if (!(linesRead + 1 <= lineCount)) return 0;
    constexpr double kMostLines = 1e15;  // far past any file; exact in a double
    int64_t lines = static_cast<int64_t>(std::min(lineCount - linesRead, kMostLines));
    while (lines > 0 && linesRead + static_cast<double>(lines) > lineCount) --lines;
    return lines;
}

}  // namespace

void SkipArticleLinesWithout(Library& library,
                             const std::function<size_t(std::string_view)>& find) {
    ReaderState& reader = library.reader;
    if (reader.atEnd == "Y") return;
    const int64_t mostLines = LinesBeforeCount(reader.linesRead, CurrentArticle(library).lineCount);
    GuardLibraryFile(library.door, [&] {
        reader.linesRead += static_cast<double>(reader.file.SkipLinesWithout(find, mostLines));
    });
}

void ShowArticleLines(Library& library, int16_t firstRow) {
    const int16_t colour = CurrentArticle(library).colour;
    std::string line;
    for (int16_t row = firstRow; row <= kPageRows; ++row) {
        if (!NextArticleLine(library, line)) break;
        PrintAt(library.door, row, 1, line, {.fg = colour});
    }
}

void DrawReaderKeyBar(Door& door) {
    ClearRows(door, 22, 23, 1);
    PrintCentred(door, 22, "^N^=Next Page   ^M^=Sub Menu   ^S^=Search for Text   ^P^=Previous Page",
                 {.fg = 15, .bg = 1});
}

std::string ReadHiddenKey(Door& door) {
    PrintAt(door, 22, 1, "", {.fg = 1, .bg = 1});
    GetCallerInput(door, 1, 600, 1, 1);
    return ToUpper(door.state.lastInput);
}

Screen ReadArticle(Library& library) {
    Door& door = library.door;
    LogArticleRead(library);
    library.reader.codingOf.clear();  // the article is looked at afresh
    OpenArticleFile(library);
    ClearScreen(door, 0);
    DrawReaderKeyBar(door);
    return Screen::ReaderPage;
}

Screen ShowPage(Library& library) {
    Door& door = library.door;
    ClearEol(door, 23, 70, 1);  // removes an "EOF" or "WAIT....." mark
    ClearRows(door, 1, kPageRows, 0);
    ShowArticleLines(library, 1);
    return Screen::ReaderKeyWait;
}

Screen ReaderKeyWait(Library& library) {
    Door& door = library.door;
    PrintCentred(door, 23, "", {.fg = 1, .bg = 1});
    const std::string key = ReadHiddenKey(door);
    if (key == "M") return Screen::ArticleMenu;
    if (library.reader.atEnd == "Y") return Screen::ReaderKeyWait;
    if (key == "N") return Screen::ReaderPage;
    if (key == "S") return Screen::SearchStart;
    if (key == "P") return Screen::PreviousPage;
    return Screen::ReaderKeyWait;
}

Screen PreviousPage(Library& library) {
    ReaderState& reader = library.reader;
    // Back to the first line of the page before the one shown.
    const double linesBack = std::max(0.0, reader.linesRead - 2 * kPageRows);
    OpenArticleFile(library);
    reader.linesRead = linesBack;
    PrintAt(library.door, 23, 70, "WAIT.....", {.fg = 12, .bg = 1, .blink = true});
    std::string skipped;
    for (int counter = 1; counter <= reader.linesRead; ++counter)
        if (!ReadArticleLine(library, skipped)) break;
    return Screen::ReaderPage;
}
