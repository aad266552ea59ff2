#include "library/activity_log.h"

#include "platform/files.h"
#include "text/text.h"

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

namespace {

void AppendLogLine(const ActivityLog& log, std::string_view line) {
    if (!log.open) return;
    try {
        AppendToFile(log.path, ControlsReplaced(line) + "\r\n");
    } catch (const FileError&) {
        // A full or read-only disk costs the line, not the visit.
    }
}

}  // namespace

void WriteActivityLog(Library& library, std::string_view line) {
    AppendLogLine(library.log, line);
}

void LogFrameEndings(Library& library) {
    // A copy of the log's place: a hang-up's exit runs once the library is gone.
    library.door.work.logEnding = [log = library.log,
                                   &clock = library.door.platform.clock](std::string_view ending) {
        AppendLogLine(log, EndingLine(ending, clock.Now()));
    };
}

void LogClosing(Library& library) {
    library.door.work.logEnding = nullptr;
    WriteActivityLog(library, ClosingLine(library.door.platform.clock.Now()));
}

void LogArticleRead(Library& library) {
    WriteActivityLog(library, "ARTICLE READ: " + CurrentArticle(library).fileName);
}
