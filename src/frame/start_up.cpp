#include "frame/start_up.h"

#include "door/caller_line.h"
#include "door/pause.h"
#include "door/time_keeping.h"
#include "dropfiles/drop_file.h"
#include "dropfiles/line_rules.h"
#include "frame/caller_input.h"
#include "frame/door_run.h"
#include "platform/files.h"
#include "platform/settings.h"
#include "platform/trace.h"
#include "screen/ansi.h"
#include "text/text.h"

namespace {

constexpr size_t kConfigurationLines = 4;

// The IRQ is the one character after the first "/", or IRQ from the environment.
void TakeIrq(Door& door, const std::string& commandLine) {
    const size_t slash = commandLine.find('/');
    if (slash == std::string::npos) return;
    const std::string irqText = commandLine.find("%IRQ%") != std::string::npos
                                    ? door.platform.processes.GetEnv("IRQ")
                                    : commandLine.substr(slash + 1, 1);
    door.state.comIrq = static_cast<int16_t>(LeadingNumber(irqText));
}

void SetLocalCaller(Door& door) {
    DoorState& state = door.state;
    const CalendarDate today = door.platform.clock.Today();
    state.userName = "SysOp";
    state.firstName = "SysOp";
    state.minutesLeftAtStart = 999;
    state.timesOn = 1;
    state.bbsName = "Local";
    state.comPort = 1;
    state.nodeNumber = 1;
    state.localMode = true;
    state.localDisplay = true;
    LogOnNow(door);
    state.lastDateCalled =
        TwoDigits(today.month) + TwoDigits(today.day) + TwoDigits(today.year % 100);
    state.connectSpeed = "LOCAL";
    state.portSpeed = "LOCAL";
    state.ansiMode = true;
    state.colourMode = true;
}

[[noreturn]] void NoConfigurationFile(Door& door) {
    VirtualScreen& screen = door.platform.screen;
    screen.ClearAll();
    LocalBell(door);
    screen.MoveCursor(20, 20);
    screen.Write("No Configuration file has been specified!");
    PauseSeconds(door, 3);
    throw DoorExit{0};
}

void ShowUnknownDropFileName(Door& door) {
    VirtualScreen& screen = door.platform.screen;
    LocalBell(door);
    screen.Write("\r\n");
    screen.Write("Configuration error!  You must specify the path to one of the following:\r\n");
    screen.Write("USERS.SYS, PCBOARD.SYS, DOOR.SYS, CALLINFO.BBS, USERINFO.DAT,\r\n");
    screen.Write("DORINFOx.DEF, SFDOORS.DAT, CHAIN.TXT or GTUSER.BBS.\r\n");
    PauseSeconds(door, 3);
}

// How "Error reading" looks for the kind whose file was too short: in light
// red or the screen's colour, and how long it stays before the door ends.
struct ShortFileNotice {
    DropKind kind;
    bool lightRed;
    int waitSeconds;
};
constexpr ShortFileNotice kShortFileNotices[] = {
    {DropKind::CallinfoBbs, true, 3},
    {DropKind::DorinfoDef, true, 0},
};

ShortFileNotice NoticeFor(DropKind kind) {
    for (const ShortFileNotice& notice : kShortFileNotices)
        if (notice.kind == kind) return notice;
    return {kind, false, 0};
}

void ShowShortDropFile(Door& door, const std::string& shownPath) {
    const ShortFileNotice notice = NoticeFor(door.state.dropKind);
    VirtualScreen& screen = door.platform.screen;
    LocalBell(door);
    if (notice.lightRed) screen.SetColour(12, 0);
    screen.Write("Error reading " + shownPath + "\r\n");
    PauseSeconds(door, notice.waitSeconds);
}

enum class Unset { Empty, Refused };

// The first occurrence of name is replaced by the environment's value. An
// unset directory would leave a path that names no file of the BBS's; a drive
// letter has no meaning here and may be unset.
void ExpandVariable(Door& door, std::string& text, const std::string& name, Unset unset) {
    const std::string marker = "%" + name + "%";
    const size_t at = text.find(marker);
    if (at == std::string::npos) return;
    const std::string value = door.platform.processes.GetEnv(name);
    if (value.empty() && unset == Unset::Refused)
        throw BadSetting{name, name + " is not set (the drop file's path " + text + " names it)"};
    text.replace(at, marker.size(), value);
}

void TraceDropFileChosen(const DoorState& state, const std::string& source) {
    if (TraceOn()) Trace("drop file: " + state.dropFilePath + " (" + source + ")");
}

}  // namespace

void ReadConfiguration(Door& door, const std::string& path) {
    DoorState& state = door.state;
    door.work.configLines = ReadTextLines(path);
    if (door.work.configLines.size() < kConfigurationLines)
        throw FileError(ErrorNumber::PastEnd, path, "configuration file ends early: " + path);
    const auto& lines = door.work.configLines;
    // A host wrapper names the drop file its host writes in place of line 1.
    const std::string named = door.platform.processes.GetEnv("QUILLO_DROP_FILE");
    state.dropFilePath = ToUpper(Trim(named.empty() ? lines[0] : named));
    ExpandVariable(door, state.dropFilePath, "PCBDRIVE", Unset::Empty);
    ExpandVariable(door, state.dropFilePath, "PCBDIR", Unset::Refused);
    state.bbsName = Trim(lines[1]);
    state.sysopFirstName = Trim(lines[2]);
    state.sysopLastName = Trim(lines[3]);
    state.sysopName = state.sysopFirstName + " " + state.sysopLastName;
    TraceDropFileChosen(state, named.empty() ? "line 1 of " + path : "QUILLO_DROP_FILE");
}

namespace {

// What the sysop's log says of a line that would not open.
std::string LineNotOpened(Door& door) {
    const CallerLineChoice choice = ChooseCallerLine(door);
    const std::string why = choice.departure.empty() ? "" : " (" + choice.departure + ")";
    if (choice.none) return "no line for the caller" + why;
    if (choice.name == "stdio") return "cannot open the standard streams" + why;
    if (!choice.name.empty()) return "cannot open descriptor " + choice.name.substr(3) + why;
    return "cannot open COM" + std::to_string(door.state.comPort) + why;
}

void OpenPort(Door& door) {
    if (!OpenCallerLine(door))
        throw DoorFault{ErrorNumber::DeviceUnavailable, 0, LineNotOpened(door)};
    door.work.portOpen = true;
    door.work.carrierLost = false;
    door.work.listeningForCarrier = true;
}

// True while the reply to the cursor-position request is still arriving; the
// reply from its "[" on collects in report.
bool ReplyPending(Door& door, std::string& report) {
    SerialLine& line = door.platform.line;
    while (line.ByteWaiting()) {
        const uint8_t byte = line.ReadByte();
        if (byte == '[') report.clear();
        if (byte == '[' || !report.empty()) report += static_cast<char>(byte);
        if (!report.empty() && byte == 'R') return false;  // the report is complete
    }
    return true;
}

// Up to 2 seconds for the cursor-position report ("ESC [ row ; col R"); a
// terminal that answers ends the wait early. "" when no report began.
std::string AwaitCursorReport(Door& door) {
    SerialLine& line = door.platform.line;
    const int32_t start = SecondsNow(door);
    std::string report;
    for (;;) {
        if (!ReplyPending(door, report)) break;
        if (SecondsNow(door) - start > 2) break;
        door.platform.clock.WaitForInputOrNextSecond(line.Fd(), -1);
    }
    return report;
}

// After a carriage return, the three bytes of U+FEFF (a zero-width character)
// leave a UTF-8 terminal's cursor in column 1, or 2 where the glyph takes a
// cell; a CP437 terminal draws three glyphs. Only a terminal that answered the
// ANSI request is asked: any other would show the bytes.
void DetectCharset(Door& door, bool ansiAnswered) {
    SerialLine& line = door.platform.line;
    const auto name = [&line] { return line.Charset() == CallerCharset::Utf8 ? "utf8" : "cp437"; };
    // A fixed charset is the first suspect when a caller sees garbage.
    if (line.Charset() != CallerCharset::Auto) {
        if (TraceOn()) Trace(std::string("charset: ") + name() + " (QUILLO_CHARSET, not probed)");
        return;
    }
    if (!ansiAnswered) {
        line.SetCharset(CallerCharset::Cp437);
        if (TraceOn()) Trace("charset: cp437 (no ANSI answer, not probed)");
        return;
    }
    if (TraceOn()) Trace("charset probe: sent CR, U+FEFF, \x1b[6n");
    SendToCaller(door, "\r\xEF\xBB\xBF\x1b[6n");
    const std::string report = AwaitCursorReport(door);
    line.SetCharset(CharsetFromCursorReport(report));
    if (TraceOn())
        Trace("charset probe: answer " + (report.empty() ? "none" : report) + ": " + name());
    line.FlushInput();
    SendToCaller(door, "\r\x1b[K");  // whatever the probe drew
}

}  // namespace

void EndOnRefusedDropFile(Door& door, const DropFileRead& read) {
    switch (read.refusal) {
        case DropFileRefusal::None:
            return;
        case DropFileRefusal::UnknownName:
            ShowUnknownDropFileName(door);
            break;
        case DropFileRefusal::TooShort:
            ShowShortDropFile(door, read.shownPath);
            break;
        case DropFileRefusal::NoConnectionSpeed:
            break;  // silently: no caller is on the line
    }
    throw DoorExit{0};
}

namespace {

bool TakesCaller(LineKind kind) {
    return kind == LineKind::Socket || kind == LineKind::Terminal;
}

CallerLineChoice ChooseDoor32Line(Door& door) {
    const DoorState& state = door.state;
    const SerialLine& line = door.platform.line;
    const std::string handle = "fd:" + std::to_string(state.lineHandle);
    const LineKind handleKind = state.lineHandle >= 0 ? line.KindOfNamed(handle) : LineKind::None;
    const LineKind streams = line.KindOfNamed("stdio");
    const std::string named = "DOOR32.SYS comm type " +
                              std::to_string(static_cast<int>(state.commType)) + ", handle " +
                              std::to_string(state.lineHandle) + ": " + LineKindName(handleKind);
    if (state.commType == CommType::Local) {
        // WWIV's STDIO mode names the socket it reads itself.
        if (streams == LineKind::Terminal)
            return {"stdio", false,
                    TakesCaller(handleKind)
                        ? named + "; the standard streams are a terminal and win"
                        : ""};
        if (TakesCaller(handleKind)) return {handle, false, ""};
        return {"stdio", false, ""};
    }
    if (TakesCaller(handleKind)) return {handle, false, ""};
    const std::string variable = "QUILLO_COM" + std::to_string(state.comPort);
    if (!door.platform.processes.GetEnv(variable).empty())
        return {"", false, named + "; " + variable + " names the line"};
    if (TakesCaller(streams) || streams == LineKind::Pipe)
        return {"stdio", false, named + "; the standard streams are taken"};
    return {"", true,
            named + "; the standard streams are no terminal, socket or pipe, and " + variable +
                " names no device"};
}

}  // namespace

CallerLineChoice ChooseCallerLine(Door& door) {
    if (door.state.dropKind == DropKind::Door32Sys) return ChooseDoor32Line(door);
    return {};
}

bool OpenCallerLine(Door& door) {
    const CallerLineChoice choice = ChooseCallerLine(door);
    SerialLine& line = door.platform.line;
    if (choice.none) return false;
    if (!choice.name.empty()) return line.OpenNamed(choice.name);
    return line.Open(door.state.comPort, door.state.comIrq);
}

bool CommandLineSaysLocal(const std::string& commandLine) {
    const std::string command = ToUpper(commandLine);
    size_t start = 0;
    while (start <= command.size()) {
        size_t blank = command.find(' ', start);
        if (blank == std::string::npos) blank = command.size();
        if (command.compare(start, blank - start, "LOCAL") == 0) return true;
        start = blank + 1;
    }
    return false;
}

void OpenDoor(Door& door, const std::string& commandLine) {
    DoorState& state = door.state;
    const std::string command = ToUpper(commandLine);
    door.work.commandLine = command;
    // Any Linux the door builds on is a supported system: no version check.

    door.work.waitRules = BlockedWaitRules();
    state.timeAdjustMinutes = 0;
    state.lineEnd = "\r\n";
    state.doorStartMinutes = static_cast<int16_t>(MinutesOfDay(DoorTimeNow(door)));
    state.lastKeySeconds = SecondsNow(door);
    TakeIrq(door, command);

    if (CommandLineSaysLocal(command)) {
        door.work.startedLocal = true;
        SetLocalCaller(door);
    } else {
        const std::string path = Trim(command.substr(0, command.find(' ')));
        if (path.empty()) NoConfigurationFile(door);
        UnderFrameTrap(door, [&] { ReadConfiguration(door, path); });
        // A door killed during its last write-back may have left a copy of the
        // drop file, password and all.
        RemoveStaleWriteTemps(state.dropFilePath);
        EndOnRefusedDropFile(door, ReadDropFile(door));
    }

    if (state.firstName.empty()) {
        const size_t blank = state.userName.find(' ');
        if (blank != std::string::npos) state.firstName = state.userName.substr(0, blank);
    }
    state.localMode = state.connectSpeed == "LOCAL";
    // A local caller sits at the console, the visit's only screen: with the
    // display off as well (a DOOR.SYS of numbers only asks for both), the
    // visit would run where nobody sees it.
    if (state.localMode) state.localDisplay = true;
    if (!state.localMode) UnderFrameTrap(door, [&] { OpenPort(door); });
    ClearScreen(door, 0);
    // The time left is known before the first wait, even with the display off.
    UpdateTimeLeft(door);
}

void DetectAnsi(Door& door) {
    DoorState& state = door.state;
    if (state.localMode) {
        state.ansiMode = true;
        return;
    }
    SerialLine& line = door.platform.line;
    line.FlushInput();
    if (TraceOn()) Trace("ANSI probe: sent \x1b[6n");
    SendToCaller(door, " \x1b[6n");
    const std::string report = AwaitCursorReport(door);
    const bool answered = !report.empty();
    if (TraceOn()) Trace("ANSI probe: answer " + (answered ? report : "none within 2 seconds"));
    if (answered) {
        state.ansiMode = true;
        line.FlushInput();
    }
    DetectCharset(door, answered);
}

CallerCharset CharsetFromCursorReport(std::string_view report) {
    // "[row;colR"
    const size_t semicolon = report.find(';');
    if (report.empty() || report.front() != '[' || report.back() != 'R' ||
        semicolon == std::string_view::npos)
        return CallerCharset::Cp437;
    const std::string_view column = report.substr(semicolon + 1, report.size() - semicolon - 2);
    if (column.empty() || column.find_first_not_of("0123456789") != std::string_view::npos)
        return CallerCharset::Cp437;
    return column == "1" || column == "2" ? CallerCharset::Utf8 : CallerCharset::Cp437;
}
