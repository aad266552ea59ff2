#include "library/activity_log.h"

#include "platform/files.h"
#include "platform/text.h"

void OpenActivityLog(Library& library) {
    Clock& clock = library.door.platform.clock;
    CalendarDate date = clock.Today();
    TimeOfDay time = clock.Now();
    // Both lines in one write, so a visit's opening is never split by another node.
    std::string lines =
        SeparatorLine() + "\r\n" + OpeningLine(library.door.state.userName, date, time) + "\r\n";
    try {
        AppendToFile(library.log.path, lines);
        library.log.open = true;
    } catch (const FileError&) {
        library.log.open = false;
    }
}

void WriteActivityLog(Library& library, std::string_view line) {
    if (!library.log.open) return;
    try {
        AppendToFile(library.log.path, ControlsReplaced(line) + "\r\n");
    } catch (const FileError&) {
        // A full or read-only disk costs the line, not the visit.
    }
}

void LogArticleRead(Library& library) {
    WriteActivityLog(library, "ARTICLE READ: " + CurrentArticle(library).fileName);
}
