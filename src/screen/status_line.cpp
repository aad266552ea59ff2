#include "screen/status_line.h"

#include <algorithm>
#include <charconv>
#include <string>
#include <string_view>

#include "door/time_keeping.h"
#include "text/text.h"

namespace {

// Black on light grey, the colours of both rows.
constexpr int kFg = 0, kBg = 7;
constexpr int kMinutesColumn = 70;
constexpr int kClockColumn = 75;

// A direct write that never runs past column 80, so the status rows never scroll.
int WriteAt(VirtualScreen& screen, int row, int column, std::string_view text, int fg = kFg,
            int bg = kBg) {
    if (column < 1) {
        text.remove_prefix(std::min<size_t>(text.size(), static_cast<size_t>(1 - column)));
        column = 1;
    }
    if (column > VirtualScreen::kColumns) return column;
    text = text.substr(0, static_cast<size_t>(VirtualScreen::kColumns - column + 1));
    screen.SetColour(fg, bg);
    screen.MoveCursor(row, column);
    screen.Write(text);
    return column + static_cast<int>(text.size());
}

// Four columns, right-aligned; a shorter number also blanks the first column so
// that no digit of a longer one stays behind.
std::string MinutesField(int16_t minutes) {
    char digits[8];
    const auto end = std::to_chars(digits, digits + sizeof digits, minutes).ptr;
    const size_t length = static_cast<size_t>(end - digits);
    std::string field(minutes > 999 ? 0 : 4 - std::min<size_t>(4, length), ' ');
    field.append(digits, length);
    return field;
}

std::string TimesOnField(int16_t timesOn) {
    if (timesOn <= 9) return PrintedNumber(timesOn);
    std::string digits = std::to_string(timesOn);
    if (timesOn > 999) digits.insert(digits.size() - 3, ",");
    return digits;
}

// Yellow on red, with a blank after a one-digit node; returns the next column.
int WriteNodeNumber(Door& door) {
    const int16_t node = door.state.nodeNumber;
    std::string text = std::to_string(node);
    if (node < 10) text += ' ';
    return WriteAt(door.platform.screen, 24, 1, text, 14, 4);
}

// The time fields are drawn after every print; most draws would write what
// the rows already show.
void WriteTimeFields(Door& door, const TimeOfDay& now) {
    VirtualScreen& screen = door.platform.screen;
    ShownTimeFields& shown = door.work.shownTimeFields;
    const ShownTimeFields wanted{door.state.minutesUsed, door.state.minutesLeft, now.hours,
                                 now.minutes, screen.RowsGeneration(24, 25)};
    if (wanted == shown) return;
    WriteAt(screen, 24, kMinutesColumn, MinutesField(door.state.minutesUsed));
    WriteAt(screen, 25, kMinutesColumn, MinutesField(door.state.minutesLeft));
    WriteAt(screen, 25, kClockColumn, HhMmText(now));
    shown = wanted;
    shown.rowsGeneration = screen.RowsGeneration(24, 25);
}

void WriteStatusForm(Door& door, const TimeOfDay& now) {
    const DoorState& state = door.state;
    VirtualScreen& screen = door.platform.screen;

    int column = WriteNodeNumber(door);
    std::string caller = "(" + state.connectSpeed;
    if (!state.localMode && state.errorCorrected) caller += "E";
    caller += ") " + state.userName;
    column = WriteAt(screen, 24, column, caller);

    const std::string doorTitle = state.doorName + state.doorVersion;
    int titleColumn = (79 - static_cast<int>(doorTitle.size())) / 2;
    const int lastUsedColumn = column - 1;
    if (lastUsedColumn >= titleColumn) titleColumn = lastUsedColumn + 3;
    WriteAt(screen, 24, titleColumn, doorTitle);

    WriteAt(screen, 24, kMinutesColumn, MinutesField(state.minutesUsed));
    if ((state.dropKind == DropKind::PcboardSys || state.dropKind == DropKind::UsersSys) &&
        !state.pcbSysopNext.empty())
        WriteAt(screen, 24, 74, state.pcbSysopNext.substr(0, 1), 16 + kFg, kBg);
    WriteAt(screen, 24, kClockColumn, state.logonTime.substr(0, 5));

    WriteAt(screen, 25, 1, state.ansiMode ? "G" : "A");
    WriteAt(screen, 25, 3, "(" + state.lastDateCalled + ")  ");
    // The place between the brackets is reserved; nothing ever fills it.
    WriteAt(screen, 25, 15, "Sec(0)=" + std::to_string(state.securityLevel));
    WriteAt(screen, 25, 27,
            "Times On=" + TimesOnField(state.timesOn) + "  Up:Dn=" +
                std::to_string(state.totalUploads) + ":" + std::to_string(state.totalDownloads));
    WriteAt(screen, 25, 60, "HOME=Help");
    WriteAt(screen, 25, kMinutesColumn, MinutesField(state.minutesLeft));
    WriteAt(screen, 25, kClockColumn, HhMmText(now));
}

void WriteHelpForm(Door& door) {
    const DoorState& state = door.state;
    VirtualScreen& screen = door.platform.screen;

    int column = WriteNodeNumber(door);
    if (state.dropKind == DropKind::PcboardSys || state.dropKind == DropKind::UsersSys) {
        WriteAt(screen, 24, column,
                "ALT-N = NEXT   ALT-X = DOS    \x18 = Time+   \x19 = Time-   \x1A = Level+   "
                "\x1B = Level-");
    } else {
        WriteAt(screen, 24, column,
                " \x18 = Add Time     \x19 = Subtract Time     \x1A = Add Level     "
                "\x1B = Subtract Level ");
    }
    WriteAt(screen, 25, 1,
            "  F3=Print[ ]  F4=Page[ ]  F5=Shell  F7=Alarm[ ]  F8=Dump  F9=Display  F10=Chat");
    auto yesNo = [](bool toggle) { return toggle ? "Y" : "N"; };
    WriteAt(screen, 25, 12, yesNo(state.printerOn));
    WriteAt(screen, 25, 24, yesNo(state.pageBell));
    WriteAt(screen, 25, 47, yesNo(state.callerAlarm));
}

void BackToMirrorWindow(VirtualScreen& screen) {
    screen.SetWindow(1, 23);
    screen.SetColour(7, 0);
}

}  // namespace

void BlankStatusRows(VirtualScreen& screen) {
    const std::string blanks(VirtualScreen::kColumns, ' ');
    WriteAt(screen, 24, 1, blanks);
    WriteAt(screen, 25, 1, blanks);
}

void DrawStatusLine(Door& door, StatusMode mode) {
    door.state.statusLineDue = false;
    // The minutes are the door's count; the clock field shows the wall clock.
    const TimeOfDay now = door.platform.clock.Now();
    UpdateTimeLeft(door);
    DoorState& state = door.state;
    VirtualScreen& screen = door.platform.screen;
    if (state.localDisplay) {
        screen.SetWindow(1, VirtualScreen::kRows);
        if (state.statusHelpShown) {
            mode = StatusMode::Full;
            state.statusHelpShown = false;
            BlankStatusRows(screen);
        }
        if (mode == StatusMode::TimeOnly) {
            WriteTimeFields(door, now);
        } else {
            WriteStatusForm(door, now);
        }
        screen.MoveCursor(state.cursorRow, state.cursorColumn);
    }
    BackToMirrorWindow(screen);
}

void MarkStatusLineDue(Door& door) {
    UpdateTimeLeft(door);
    door.state.statusLineDue = true;
}

void PresentMirror(Door& door) {
    if (door.state.statusLineDue) DrawStatusLine(door, StatusMode::TimeOnly);
    door.platform.mirror.Present(door.platform.screen);
}

void RedrawStatusRows(Door& door) {
    if (!door.state.localDisplay) return;
    UpdateTimeLeft(door);
    VirtualScreen& screen = door.platform.screen;
    const int row = screen.CursorRow(), column = screen.CursorColumn();
    screen.SetWindow(1, VirtualScreen::kRows);
    BlankStatusRows(screen);
    door.state.statusHelpShown = false;  // as after any print
    WriteStatusForm(door, door.platform.clock.Now());
    BackToMirrorWindow(screen);
    screen.MoveCursor(row, column);
}

void ShowSysopHelp(Door& door) {
    DoorState& state = door.state;
    VirtualScreen& screen = door.platform.screen;
    if (!state.statusHelpShown) {
        state.statusHelpShown = true;
        if (!state.localDisplay) return;
        screen.SetWindow(1, VirtualScreen::kRows);
        BlankStatusRows(screen);
        WriteHelpForm(door);
        BackToMirrorWindow(screen);
        if (state.cursorRow > 23) state.cursorRow = 23;
        screen.MoveCursor(state.cursorRow, state.cursorColumn);
        screen.ShowCursor(true);
    } else {
        state.statusHelpShown = false;
        if (!state.localDisplay) return;
        screen.SetWindow(1, VirtualScreen::kRows);
        BlankStatusRows(screen);
        screen.SetWindow(1, 23);
        screen.MoveCursor(state.cursorRow, state.cursorColumn);
        DrawStatusLine(door, StatusMode::Full);
    }
}
