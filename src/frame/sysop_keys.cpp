#include "frame/sysop_keys.h"

#include <array>
#include <optional>
#include <string>

#include "door/time_keeping.h"
#include "frame/caller_input.h"
#include "frame/exit.h"
#include "platform/files.h"
#include "screen/ansi.h"
#include "screen/console_device.h"
#include "screen/markup.h"
#include "screen/screen_copy.h"
#include "screen/status_line.h"
#include "text/text.h"

namespace {

constexpr char kEscape[] = "\x1b";

void ShowHelpForm(Door& door) {
    door.state.statusHelpShown = false;
    ShowSysopHelp(door);
}

void AdjustTime(Door& door, int minutes) {
    door.state.timeAdjustMinutes = static_cast<int16_t>(door.state.timeAdjustMinutes + minutes);
    DrawStatusLine(door, StatusMode::TimeOnly);
}

void AdjustLevel(Door& door, int levels) {
    door.state.securityLevel += levels;
    DrawStatusLine(door, StatusMode::Full);
}

void GiveTime(Door& door) {
    AdjustTime(door, -5);
}
void TakeTime(Door& door) {
    AdjustTime(door, 5);
}
void RaiseLevel(Door& door) {
    AdjustLevel(door, 1);
}
void LowerLevel(Door& door) {
    AdjustLevel(door, -1);
}
void SwitchStatusForm(Door& door) {
    ShowSysopHelp(door);
}

void TogglePrinter(Door& door) {
    door.state.printerOn = !door.state.printerOn;
    ShowHelpForm(door);
}

void TogglePageBell(Door& door) {
    door.state.pageBell = !door.state.pageBell;
    ShowHelpForm(door);
}

void ToggleCallerAlarm(Door& door) {
    door.state.callerAlarm = !door.state.callerAlarm;
    ShowHelpForm(door);
}

void ShellToSystem(Door& door) {
    VirtualScreen& screen = door.platform.screen;
    NewLine(door, 1);
    PrintMarkup(door, "Sysop has exited to DOS ...", {.fg = 12, .newLine = true});
    NewLine(door, 1);
    screen.SetWindow(1, VirtualScreen::kRows);
    screen.ClearAll();

    door.platform.mirror.Suspend();
    const int status = door.platform.processes.RunShell();
    door.platform.mirror.Resume();
    if (status < 0) throw DoorFault{ErrorNumber::IllegalFunctionCall, 0};  // no shell

    screen.ClearAll();
    door.state.lastKeySeconds = SecondsNow(door);
    ClearScreen(door, 0);
    NewLine(door, 2);
    PrintMarkup(door, "I'm back. Thanks for waiting!", {.fg = 11, .newLine = true, .centre = true});
    NewLine(door, 1);
    PrintMarkup(door, "Press ENTER to continue", {.fg = 11, .newLine = true, .centre = true});
    PresentMirror(door);
}

void SendCallerBack(Door& door) {
    LogVisitEnding(door, kSentBackEnding);
    ExitDoor(door, "Y");
}

// From here on the door keeps its copy of the caller's screen from what is
// sent, the local screen being dark.
void KeepCallerScreenInTheDark(Door& door) {
    VirtualScreen copy = door.platform.screen;
    copy.SetWindow(1, 23);
    SetDirectAttribute(copy, door.work.consoleAttribute);
    door.work.darkCallerScreen = std::move(copy);
}

// The door's copy of what the caller sees now, and no more kept in the dark.
VirtualScreen TakeCallerScreen(Door& door) {
    std::optional<VirtualScreen>& dark = door.work.darkCallerScreen;
    VirtualScreen copy = dark ? std::move(*dark) : door.platform.screen;
    dark.reset();
    return copy;
}

void ToggleLocalDisplay(Door& door) {
    VirtualScreen& screen = door.platform.screen;
    screen.SetWindow(1, VirtualScreen::kRows);
    if (!door.state.localDisplay) {
        door.state.localDisplay = true;
        BlankStatusRows(screen);
        screen.SetColour(7, 0);
        screen.SetWindow(1, 23);
        screen.ShowCursor(true);
        screen.MoveCursor(1, 1);
        DrawScreenCopy(door, TakeCallerScreen(door), CopySides::LocalOnly);
        DrawStatusLine(door, StatusMode::Full);
    } else {
        KeepCallerScreenInTheDark(door);
        door.state.localDisplay = false;
        screen.SetColour(7, 0);
        screen.ShowCursor(false);
        screen.MoveCursor(1, 1);
        screen.ClearAll();
    }
}

// The caller's screen as it was when the chat began, the cursor where the
// waiting input was. What had been typed into that input is gone (the chat
// took it), and so is its echo. A terminal without ANSI cannot be drawn on by
// place: it keeps the chat.
void PutCallerScreenBack(Door& door, VirtualScreen copy, size_t typed, int16_t row,
                         int16_t column) {
    if (!door.state.ansiMode) return;
    if (typed > 0 && static_cast<size_t>(column) > typed) {
        column = static_cast<int16_t>(column - typed);
        for (int at = column; at < column + static_cast<int>(typed); ++at) {
            copy.MoveCursor(row, at);
            copy.SetColour(7, (copy.AttributeAt(row, at) >> 4) & 0x07);  // the field's background
            copy.Write(" ");
        }
    }
    ClearScreen(door, 0);
    DrawScreenCopy(door, copy, CopySides::Both);
    PrintAt(door, row, column, "", {.fg = 15});
}

void Chat(Door& door) {
    DoorState& state = door.state;
    if (state.chatActive) return;
    VirtualScreen& screen = door.platform.screen;

    state.lastKeySeconds = SecondsNow(door);
    const VirtualScreen brokenIn = TakeCallerScreen(door);
    const size_t typedBefore = state.lastInput.size();
    const int16_t rowBefore = state.cursorRow, columnBefore = state.cursorColumn;
    const bool displayBefore = state.localDisplay;
    state.localDisplay = true;  // a chat is always shown locally
    // A pause keeps its key on its own line; in a chat broken into it, ENTER
    // still ends a line. The pause gets its way back after the chat.
    const bool noLineEndBefore = state.noLineEndOnce;
    state.noLineEndOnce = false;
    ClearScreen(door, 0);
    PrintMarkup(door, "Sysop CHAT active at " + HhMmText(door.platform.clock.Now()),
                {.fg = 15, .newLine = true});
    const int startMinutes = SecondsNow(door) / 60;
    state.chatActive = true;
    state.cursorRow = 3;
    state.cursorColumn = 1;

    for (;;) {
        screen.MoveCursor(state.cursorRow, state.cursorColumn);
        if (state.lastInput == kEscape) break;
        GetCallerInput(door, 0, 0, 10, 0);
    }

    state.lastInput.clear();
    state.lastKeySeconds = SecondsNow(door);
    CheckTimeLeft(door, state.lastKeySeconds);
    NewLine(door, 2);
    PrintMarkup(door, "Sysop CHAT ended at " + HhMmText(door.platform.clock.Now()),
                {.fg = 15, .newLine = true});
    const int endMinutes = SecondsNow(door) / 60;
    // The minutes spent chatting are given back to the caller.
    state.timeAdjustMinutes =
        static_cast<int16_t>(state.timeAdjustMinutes - (endMinutes - startMinutes));
    DrawStatusLine(door, StatusMode::TimeOnly);

    state.chatActive = false;
    state.localDisplay = displayBefore;
    state.noLineEndOnce = noLineEndBefore;
    door.work.darkCallerScreen.reset();  // F9 inside the chat
    if (displayBefore == 0) {
        KeepCallerScreenInTheDark(door);
        screen.SetColour(7, 0);
        screen.SetWindow(1, VirtualScreen::kRows);
        screen.ClearAll();
    }
    PutCallerScreenBack(door, brokenIn, typedBefore, rowBefore, columnBefore);
}

void EndChat(Door& door) {
    if (door.state.chatActive) door.state.lastInput = kEscape;
}

// Only PCBoard shows who the sysop wants next: "X" (to DOS) or "N" (next caller).
void ToggleSysopNext(Door& door, const char* letter) {
    DoorState& state = door.state;
    if (state.dropKind != DropKind::PcboardSys && state.dropKind != DropKind::UsersSys) return;
    state.pcbSysopNext = state.pcbSysopNext == letter ? " " : letter;
    if (state.localDisplay) DrawStatusLine(door, StatusMode::Full);
}

void ToggleSysopNextDos(Door& door) {
    ToggleSysopNext(door, "X");
}
void ToggleSysopNextCaller(Door& door) {
    ToggleSysopNext(door, "N");
}

struct SysopKey {
    uint16_t code;
    void (*action)(Door&);
    bool holdsTheDoor = false;
};

constexpr std::array kSysopKeys{
    SysopKey{0x4800, GiveTime},               // Up
    SysopKey{0x5000, TakeTime},               // Down
    SysopKey{0x4D00, RaiseLevel},             // Right
    SysopKey{0x4B00, LowerLevel},             // Left
    SysopKey{0x4700, SwitchStatusForm},       // Home
    SysopKey{0x3D00, TogglePrinter},          // F3
    SysopKey{0x3E00, TogglePageBell},         // F4
    SysopKey{0x3F00, ShellToSystem, true},    // F5
    SysopKey{0x4100, ToggleCallerAlarm},      // F7
    SysopKey{0x4200, SendCallerBack},         // F8
    SysopKey{0x4300, ToggleLocalDisplay},     // F9
    SysopKey{0x4400, Chat, true},             // F10
    SysopKey{27, EndChat},                    // ESC
    SysopKey{0x2D00, ToggleSysopNextDos},     // Alt-X
    SysopKey{0x3100, ToggleSysopNextCaller},  // Alt-N
};

}  // namespace

bool SysopKeyHoldsTheDoor(uint16_t keyCode) {
    for (const SysopKey& key : kSysopKeys)
        if (key.code == keyCode) return key.holdsTheDoor;
    return false;
}

bool HandleSysopKey(Door& door, uint16_t keyCode) {
    for (const SysopKey& key : kSysopKeys) {
        if (key.code == keyCode) {
            key.action(door);
            return key.holdsTheDoor;
        }
    }
    return false;
}
