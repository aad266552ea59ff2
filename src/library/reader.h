#pragma once
// The open article, shared by the reader and the search.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "library/library.h"

inline constexpr int16_t kPageRows = 20;  // rows 1..20 of the caller's screen
// The most bytes of an article line that are kept: the rest of a longer one is
// read past, so a line of any length costs bounded memory. No line of text runs
// near it, and one wider than the screen has wrapped long before.
inline constexpr size_t kMostShownLineBytes = 64 * 1024;
// Each piece of a line in turn, all of it, for one who looks at the whole line.
using LinePieceSeen = std::function<void(std::string_view piece)>;

// Opens the current article at its first line, nothing read and not at its
// end; a missing file ends the visit.
void OpenArticleFile(Library& library);
// The next line of the article, its first kMostShownLineBytes; false at the
// end of the file (or when it is closed). A read failure ends the visit.
bool ReadArticleLine(Library& library, std::string& line, const LinePieceSeen& seePiece = {});
// The article's end: "EOF" on the bar, atEnd "Y", the file closed.
void MarkArticleEnd(Library& library);
// Marks the end once linesRead has passed the article's lineCount.
void CheckArticleEnd(Library& library);
// Counts the line about to be shown and reads it; false (with the end marked)
// when the article's lineCount or the file itself has run out.
bool NextArticleLine(Library& library, std::string& line, const LinePieceSeen& seePiece = {});
// Counts and passes, as NextArticleLine would one by one, the lines ahead in
// which find (see TextFileReader::SkipLinesWithout) finds nothing, within the
// article's lineCount; the next NextArticleLine reads the line it found.
void SkipArticleLinesWithout(Library& library, const std::function<size_t(std::string_view)>& find);
// The article's next lines on rows firstRow..kPageRows, in its colour, until
// they run out.
void ShowArticleLines(Library& library, int16_t firstRow);

// The reader's key bar on row 22, row 23 cleared under it.
void DrawReaderKeyBar(Door& door);
// One key, upper-cased, read with the cursor on row 22 and echoed blue on
// blue, so it stays invisible.
std::string ReadHiddenKey(Door& door);
