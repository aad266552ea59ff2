#pragma once
// The open article, shared by the reader and the search.

#include <cstdint>
#include <string>

#include "library/library.h"

inline constexpr int16_t kPageRows = 20;  // rows 1..20 of the caller's screen

// Opens the current article at its first line, nothing read and not at its
// end; a missing file ends the visit.
void OpenArticleFile(Library& library);
// The next line of the article; false at the end of the file (or when it is
// closed). A read failure ends the visit.
bool ReadArticleLine(Library& library, std::string& line);
// The article's end: "EOF" on the bar, atEnd "Y", the file closed.
void MarkArticleEnd(Library& library);
// Marks the end once linesRead has passed the article's lineCount.
void CheckArticleEnd(Library& library);
// Counts the line about to be shown and reads it; false (with the end marked)
// when the article's lineCount or the file itself has run out.
bool NextArticleLine(Library& library, std::string& line);
// The article's next lines on rows firstRow..kPageRows, in its colour, until
// they run out.
void ShowArticleLines(Library& library, int16_t firstRow);

// The reader's key bar on row 22, row 23 cleared under it.
void DrawReaderKeyBar(Door& door);
// One key, upper-cased, read with the cursor on row 22 and echoed blue on
// blue, so it stays invisible.
std::string ReadHiddenKey(Door& door);
