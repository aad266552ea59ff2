#include "frame/exit.h"

#include <algorithm>
#include <cstring>

#include "door/caller_line.h"
#include "door/pause.h"
#include "dropfiles/drop_file.h"
#include "platform/files.h"
#include "platform/system_log.h"
#include "screen/ansi.h"
#include "screen/markup.h"
#include "screen/status_line.h"
#include "text/errors.h"
#include "text/text.h"

namespace {

constexpr char kErrorFile[] = "PORTIC.ERR";
// The error trap ends the door as a plain end would: a BBS reads 1 and 62 as
// a log-off, and the failure is in the error file.
constexpr int kErrorTrapExitCode = 0;

// Blanks that centre text on the 80 columns of a terminal without ANSI.
std::string CentringBlanks(const std::string& measured) {
    const size_t length = std::min<size_t>(measured.size(), 78);
    return std::string(static_cast<size_t>(RoundHalfEven((80.0 - static_cast<double>(length)) / 2)),
                       ' ');
}

void SayGoodbye(Door& door) {
    const DoorState& state = door.state;
    const std::string bbsName = Trim(state.bbsName);
    NewLine(door, 1);
    if (state.ansiMode) {
        PrintMarkup(door, "Thank you for using ^" + state.doorName + "^",
                    {.fg = 14, .newLine = true, .centre = true});
    } else {
        PrintMarkup(door,
                    CentringBlanks("Thank YOU FOR USING " + state.doorName) +
                        "Thank you for using ^" + state.doorName + "^",
                    {.fg = 14, .newLine = true});
    }
    NewLine(door, 1);
    if (state.ansiMode) {
        PrintMarkup(door, "Please wait while |" + bbsName + "| reloads.",
                    {.fg = 11, .centre = true});
    } else {
        PrintMarkup(door,
                    CentringBlanks("PLEASE WAIT WHILE " + bbsName + " RELOADS.") +
                        "Please wait while |" + bbsName + "| reloads.",
                    {.fg = 11});
    }
    PrintMarkup(door, " ", {.fg = 15, .newLine = true});
}

int LogOffExitCode(const DoorState& state) {
    using enum DropKind;
    return state.dropKind == CallinfoBbs || state.dropKind == UserinfoDat ? 1 : 62;
}

// The modem is told to hang up: DTR dropped, then the hang-up command.
void HangUpModem(Door& door) {
    SerialLine& line = door.platform.line;
    door.work.listeningForCarrier = false;
    PauseSeconds(door, 2);
    line.SetDtr(false);
    PauseSeconds(door, 2);
    line.SetDtr(true);
    PauseSeconds(door, 2);
    line.Send("ATH1" + door.state.lineEnd);
    PauseSeconds(door, 2);
}

void ClosePort(Door& door) {
    door.work.listeningForCarrier = false;
    if (door.work.portOpen) {
        SendAllPending(door);  // a caller who takes nothing more gets a few seconds
        door.platform.line.Close();
    }
    door.work.portOpen = false;
}

// A kind the table does not know: the sysop hears it, the exit goes on.
void CannotWriteBack(Door& door) {
    LocalBell(door);
    door.platform.screen.Write("Error writing System File!!\r\n");
    PauseSeconds(door, 4);
}

// False for a kind the table does not know. A write-back that fails goes to
// the system log with its path and errno, then on to the error trap.
bool WriteBackDropFile(Door& door) {
    try {
        return WriteDropFile(door);
    } catch (const FileError& failure) {
        LogToSystem("drop file not written back: " + failure.path + ": " +
                    std::strerror(failure.osError) + " (errno " + std::to_string(failure.osError) +
                    ")");
        throw;
    }
}

}  // namespace

std::string ErrorFileLine(Door& door, int16_t number, int16_t line) {
    return "Portico: ERROR # " + PrintedNumber(number) + " in Line" + PrintedNumber(line) + " ON " +
           DateText(door.platform.clock.Today()) + " AT " + TimeText(door.platform.clock.Now()) +
           "\r\n";
}

void AppendErrorFileLine(Door& door, int16_t number, int16_t line, std::string_view detail) {
    const std::string fileLine = ErrorFileLine(door, number, line);
    std::string logged = fileLine.substr(0, fileLine.size() - 2);
    if (!detail.empty()) logged += ": " + std::string(detail);
    LogToSystem(logged);
    try {
        AppendToFile(kErrorFile, fileLine);
    } catch (const FileError& failure) {
        // An error file that cannot be written does not keep the door running.
        LogToSystem(failure.what());
    } catch (...) {
    }
}

void LogVisitEnding(Door& door, std::string_view ending) {
    if (door.work.exiting || !door.work.logEnding) return;
    const auto logEnding = std::move(door.work.logEnding);
    door.work.logEnding = nullptr;
    logEnding(ending);
}

void ExitDoor(Door& door, std::string code) {
    DoorState& state = door.state;
    FrameWork& work = door.work;
    if (work.exiting) throw DoorExit{work.exitCode};  // an exit is already under way
    work.exiting = true;
    // A hang-up met from here on no longer interrupts the exit: the drop file
    // must still be written back.
    work.listeningForCarrier = false;
    code = ToUpper(code);

    if (work.startedLocal) {
        door.platform.screen.Write("\r\nReturning you to DOS");
    } else {
        if (code == "Y") SayGoodbye(door);
        if (code == "G") state.loggingOff = true;
        if (!WriteBackDropFile(door)) CannotWriteBack(door);
    }

    if (state.loggingOff) {
        work.exitCode = LogOffExitCode(state);
        NewLine(door, 1);
        PrintMarkup(door, "Minutes Used:" + BlankedNumber(state.minutesUsed),
                    {.fg = 11, .newLine = true});
        NewLine(door, 1);
        PrintMarkup(door, "Thanks for calling, " + state.firstName + "!",
                    {.fg = 10, .newLine = true});
        if (!state.localMode) HangUpModem(door);
    }
    if (!state.localMode) ClosePort(door);
    PresentMirror(door);
    throw DoorExit{work.exitCode};
}

void DoorErrorHandler(Door& door, int16_t number, int16_t line, std::string_view detail,
                      const std::string& failedPath) {
    door.work.exiting = true;
    door.work.listeningForCarrier = false;
    try {
        VirtualScreen& screen = door.platform.screen;
        screen.SetColour(28, 0);
        LocalBell(door);
        screen.Write("\r\n");
        screen.Write(ErrorText(number));
        screen.SetColour(15, 0);
        screen.Write("  Aborting.......\r\n");
        if (!failedPath.empty()) screen.Write(FailedFileLine(failedPath) + "\r\n");
        LocalBell(door);
        PresentMirror(door);
    } catch (...) {
        // The door ends all the same.
    }
    AppendErrorFileLine(door, number, line, detail);
    try {
        ClosePort(door);
    } catch (...) {
    }
    door.work.exitCode = kErrorTrapExitCode;
    throw DoorExit{kErrorTrapExitCode};
}

void CarrierLost(Door& door) {
    DoorState& state = door.state;
    // Nothing more reaches the caller; the exit must not come back here.
    door.work.carrierLost = true;
    door.work.listeningForCarrier = false;
    if (door.work.exiting) throw DoorExit{door.work.exitCode};
    LogVisitEnding(door, kCarrierLostEnding);
    if (state.localDisplay) {
        ClearScreen(door, 0);
        VirtualScreen& screen = door.platform.screen;
        screen.MoveCursor(10, 20);
        screen.SetColour(12, 0);
        screen.Write("Carrier lost ...");
        screen.SetColour(11, 0);
        screen.Write(" Loading " + state.bbsName + "\r\n");
    }
    ExitDoor(door, "N");
}
