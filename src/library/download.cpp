// Sending one article to the caller through the external Zmodem sender,
// archived first if he likes.
#include <algorithm>
#include <optional>

#include "door/caller_line.h"
#include "door/pause.h"
#include "door/time_keeping.h"
#include "frame/caller_input.h"
#include "frame/exit.h"
#include "library/activity_log.h"
#include "library/answers.h"
#include "library/download_commands.h"
#include "library/screen_text.h"
#include "library/screens.h"
#include "library/transfer_end.h"
#include "platform/files.h"
#include "screen/ansi.h"
#include "screen/markup.h"
#include "screen/status_line.h"
#include "text/text.h"

namespace {

// The file the programs work on, as found on disk, and whether it is an
// archive made for this download.
struct Outgoing {
    std::string path;
    bool archived = false;
};

// A sender still running when the caller's time is up gets this long to end.
constexpr long long kTimeUpGraceMilliseconds = 10'000;

// Runs a child program with the sysop's terminal handed over, then paints the
// local screen again. callerFd < 0: the child keeps the door's own stdio.
void RunChild(Door& door, const std::string& commandLine, int callerFd,
              const ChildWatch& watch = {}) {
    Platform& platform = door.platform;
    PresentMirror(door);  // what the door said before the child takes over
    platform.mirror.Suspend();
    platform.processes.RunCommand(commandLine, callerFd, watch);
    platform.mirror.Resume();
    PresentMirror(door);
}

// A local visit has no caller to send to: a sender started on the sysop's
// own terminal would wait there for a receiver that never answers.
Screen NoCallerToSendTo(Door& door) {
    ClearRows(door, 21, 23, 1);
    PrintCentred(door, 22, "Downloads need a caller on the line", {.fg = 15, .bg = 1});
    PauseSeconds(door, 2);
    return Screen::ArticleMenuFooter;
}

// Zmodem only: go on? The screen to return to when not.
std::optional<Screen> ConfirmZmodem(Door& door) {
    ClearRows(door, 21, 23, 1);
    PrintCentred(door, 21, " Downloading is only available with the %`Zmodem` protocol.",
                 {.fg = 15, .bg = 1});
    PrintCentred(door, 22, " Continue with the download (y/^N^) --> ", {.fg = 15, .bg = 1});
    GetCallerInput(door, 1, 180, 4, 1);
    const std::string answer = ToUpper(door.state.lastInput);
    if (answer == "N") return Screen::ArticleMenuFooter;
    if (answer != "Y") return Screen::ArticleMenu;
    return std::nullopt;
}

// The article to send, 1..15; 0 when the answer names none.
int ChooseArticle(Library& library) {
    Door& door = library.door;
    ClearRows(door, 21, 23, 1);
    PrintCentred(door, 21, "Which article do you wish to ^DOWNLOAD^ <article number>? ",
                 {.fg = 15, .bg = 1});
    GetCallerInput(door, 2, 180, 4, 1);
    const std::string answer = door.state.lastInput;
    if (answer == "-1") ExitDoor(door, "Y");
    const int number = PlainSlotNumber(answer);
    if (number == 0 || IsEmptySlot(library.articles[number].fileName)) return 0;
    return number;
}

// Archives the article unless the caller says no. A known archiver's archive
// replaces the article's fileName until the menu file is read again.
Outgoing ArchiveIfWanted(Library& library, ArticleEntry& article) {
    Door& door = library.door;
    const std::string target = article.fileName;
    // The programs get the names as found on disk; the caller sees them as stored.
    Outgoing outgoing{ResolvePath(target)};
    ClearScreen(door, 0);
    PrintCentred(door, 1, "Would you like me to ^ARCHIVE^ the file first (^Y^/n) --> ", {.fg = 7});
    GetCallerInput(door, 1, 180, 12, 0);
    if (ToUpper(door.state.lastInput) == "N") return outgoing;

    const std::string archiverCommand = library.config.archiverCommand;
    const std::string base = ArchiveBaseName(target);
    const std::string basePath = ResolvePath(base);
    PrintCentred(door, 2, "Archiving^....^", {.fg = 15});
    RunChild(door, ArchiverCommandLine(archiverCommand, basePath, outgoing.path), -1);
    const std::string extension = ArchiveExtension(archiverCommand);
    if (!extension.empty()) {
        article.fileName = base + extension;
        outgoing = {basePath + extension, true};
    }
    return outgoing;
}

// While the sender has the line: the caller's end, a line that takes nothing
// for the inactivity limit and the end of the caller's time end it.
ChildWatch SenderWatch(Door& door) {
    const SerialLine& line = door.platform.line;
    const long long timeUpAt =
        MillisecondsAtSecond(door, SecondTimeExpires(door.state)) + kTimeUpGraceMilliseconds;
    return {.lineReadFd = line.Fd(),
            .lineWriteFd = line.WriteFd(),
            .timeLeftMilliseconds = std::max(0LL, timeUpAt - door.platform.clock.Milliseconds()),
            .stallMilliseconds = 1000LL * InactivityLimitSeconds(door.state)};
}

// A sender the watch ended: the caller is gone, or his time is.
void EndAfterSender(Door& door, ChildEnd end) {
    if (end == ChildEnd::CallerGone) {
        door.platform.line.DropPending();
        CarrierLost(door);
    }
    if (end == ChildEnd::TimeUp) {
        UpdateTimeLeft(door);
        CheckTimeLeft(door, SecondsNow(door));
    }
}

void SendFile(Library& library, const std::string& downloadName, const Outgoing& outgoing) {
    Door& door = library.door;
    const SysopConfig& config = library.config;
    PrintCentred(door, 10, "Start your download now of " + downloadName + " now.....", {.fg = 15});
    PrintCentred(door, 11, "Hit ^CTRL-X^ several times to %|abort| the download.", {.fg = 15});
    PrintAt(door, 14, 1, "", {.fg = 15});  // the sender's own output starts on row 14
    SerialLine& line = door.platform.line;
    SendAllPending(door);  // the sender writes to the line itself
    // A host relaying the line may change control bytes on the way.
    const bool escaping =
        SenderEscapes(door.platform.processes.GetEnv("QUILLO_ZMODEM_ESCAPE"), line.RelayedByHost());
    RunChild(door,
             SenderCommandLine(config.protocolCommand, door.state.comPort, config.protocolArguments,
                               outgoing.path, escaping),
             line.HandToChild(), SenderWatch(door));
    line.TakeBackFromChild();
    EndAfterSender(door, door.platform.processes.LastChildEnd());
    LetReceiverFinish(door);
}

}  // namespace

Screen DownloadArticle(Library& library) {
    if (library.door.state.localMode) return NoCallerToSendTo(library.door);
    if (std::optional<Screen> back = ConfirmZmodem(library.door)) return *back;
    const int number = ChooseArticle(library);
    if (number == 0) return Screen::ArticleMenuFooter;
    ArticleEntry& article = library.articles[number];
    const Outgoing outgoing = ArchiveIfWanted(library, article);
    SendFile(library, article.fileName, outgoing);
    WriteActivityLog(library, "FILE DOWNLOADED");
    if (outgoing.archived) {
        try {
            RemoveFile(outgoing.path);
        } catch (const FileError&) {
            // As with the archiver and the sender, the result is not looked at.
        }
    }
    return Screen::ArticleMenu;
}
