#pragma once
// The article library's state for one visit, owned by DoorMain and handed to
// every screen.

#include <cstdint>
#include <string>

#include "door/door.h"
#include "forms/log_lines.h"
#include "library/library_files.h"
#include "platform/files.h"

// The reader's position in the open article; the search shares it.
struct ReaderState {
    int16_t currentArticle = 0;  // 1..15
    double linesRead = 0;        // lines consumed, counting the one about to be shown
    std::string atEnd = "N";     // "Y" once linesRead passed the article's lineCount
    TextFileReader file;
    TextCoding coding = TextCoding::Cp437;  // the open article's; its lines come as CP437
    std::string codingOf;  // the article whose coding that is: a search or a page back keeps it
};

struct SearchState {
    std::string keyword;    // upper-cased, up to 30 characters
    std::string foundLine;  // upper-cased
};

struct ActivityLog {
    std::string path = kActivityLogFile;
    bool open = false;  // false when it could not be opened: nothing is logged
};

struct Library {
    explicit Library(Door& ownDoor) : door(ownDoor) {}
    Door& door;
    SysopConfig config;
    MenuList menus;
    ArticleTable articles;
    std::string currentMenu;  // the main-menu answer, upper-cased
    double menuValue = 0;     // its numeric value
    ReaderState reader;
    SearchState search;
    ActivityLog log;
};

inline ArticleEntry& CurrentArticle(Library& library) {
    return library.articles[library.reader.currentArticle];
}
