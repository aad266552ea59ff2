#include "frame/caller_input.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "door/caller_line.h"
#include "door/door_wait.h"
#include "door/pause.h"
#include "door/time_keeping.h"
#include "frame/exit.h"
#include "frame/start_up.h"
#include "frame/sysop_keys.h"
#include "platform/signals.h"
#include "platform/trace.h"
#include "screen/ansi.h"
#include "screen/markup.h"
#include "screen/status_line.h"

namespace {

constexpr char kBackspace = 8, kEnter = 13, kEscape = 27;
// CP437's accented letters and signs are typed text too; 255, a blank that
// shows nothing, is not.
constexpr unsigned char kLastTypedCode = 254;

// Keys compare as the strings they are: an extended key (NUL + scan code)
// sorts below every printable character.
bool KeyAbove(const std::string& key, unsigned char code) {
    const char single = static_cast<char>(code);
    return std::string_view(key) > std::string_view(&single, 1);
}

bool IsTypedCharacter(const std::string& key) {
    return KeyAbove(key, 31) && !KeyAbove(key, kLastTypedCode);
}

bool IsKey(const std::string& key, char code) {
    return key.size() == 1 && key[0] == code;
}

struct IdleWindow {
    int32_t firstSecond, lastSecond;
};
constexpr IdleWindow kRecoveryWindows[] = {{50, 55}, {110, 115}};

bool IdleInRecoveryWindow(int32_t idleSeconds) {
    for (const IdleWindow& window : kRecoveryWindows)
        if (idleSeconds >= window.firstSecond && idleSeconds <= window.lastSecond) return true;
    return false;
}

// Only a serial port that went quiet is opened again; a socket, a pty or the
// standard streams would only lose the caller's keys meanwhile.
bool PortRecovers(Door& door) {
    const DoorState& state = door.state;
    if (state.localMode && state.connectSpeed == "LOCAL") return false;
    return door.platform.line.IsSerialPort();
}

// A port that went quiet is closed and opened again, as the BBS left it.
void ReopenPort(Door& door) {
    SerialLine& line = door.platform.line;
    door.work.listeningForCarrier = false;
    line.Close();
    door.work.portOpen = false;
    PauseSeconds(door, 2);
    const bool reopened = OpenCallerLine(door);
    if (TraceOn()) Trace(reopened ? "line reopened after it went quiet" : "line not reopened");
    if (!reopened) CarrierLost(door);
    door.work.portOpen = true;
    if (!line.Carrier()) CarrierLost(door);
    door.work.listeningForCarrier = true;
    door.state.localMode = 0;
}

void EndInput(Door& door) {
    if (door.state.noLineEndOnce == 1)
        door.state.noLineEndOnce = 0;
    else
        NewLine(door, 1);
}

void EraseLastCharacter(Door& door) {
    DoorState& state = door.state;
    VirtualScreen& screen = door.platform.screen;
    int16_t row = state.cursorRow, column = state.cursorColumn;
    if (column > 1) {
        --column;
    } else if (row > 1) {
        --row;
        column = 80;
    }
    if (state.localDisplay && (row != state.cursorRow || column != state.cursorColumn)) {
        screen.MoveCursor(row, column);
        screen.Write(" ");
    }
    state.cursorRow = row;
    state.cursorColumn = column;
    if (!state.localMode) SendToCaller(door, "\b \b");
    state.lastInput.pop_back();
    screen.MoveCursor(state.cursorRow, state.cursorColumn);
    screen.ShowCursor(true);
}

// True when the line wrapped: its last word moved to the next line.
bool WrapLastWord(Door& door, int16_t fg, int16_t bg) {
    DoorState& state = door.state;
    if (state.cursorColumn < 80) return false;
    const size_t lastBlank = state.lastInput.rfind(' ');
    if (lastBlank == std::string::npos) return false;
    const std::string tail = state.lastInput.substr(lastBlank + 1);
    state.cursorColumn = static_cast<int16_t>(state.cursorColumn - tail.size());
    state.rawOnce = 1;
    PrintAt(door, state.cursorRow, state.cursorColumn, std::string(tail.size(), ' '),
            {.fg = fg, .bg = bg});
    NewLine(door, 1);
    state.rawOnce = 1;
    PrintMarkup(door, std::string(tail), {.fg = fg, .bg = bg});
    return true;
}

void EndIfTimeExpired(Door& door) {
    if (door.state.minutesLeft >= kExpiredBelowMinutes) return;
    LogVisitEnding(door, kTimeExpiredEnding);
    NewLine(door, 1);
    PrintMarkup(door, "Sorry, but your time has expired!",
                {.fg = 12, .bell = true, .newLine = true, .centre = true});
    ExitDoor(door, "Y");
}

std::string WholeAndHundredths(int16_t seconds) {
    return " " + std::to_string(seconds / 60) + "." + std::to_string(seconds % 60 * 100 / 60);
}

// now: the second of the check, read once by the caller. True when the port
// was reopened, which takes two seconds.
bool CheckTimeLeftAt(Door& door, int32_t lastKey, int32_t now) {
    DoorState& state = door.state;
    if (lastKey < 1) lastKey = now;
    const int32_t idleSeconds = now - lastKey;
    if (idleSeconds > InactivityLimitSeconds(state)) {
        LogVisitEnding(door, kKeyboardTimeoutEnding);
        NewLine(door, 2);
        PrintMarkup(door,
                    "Keyboard timeout after" + WholeAndHundredths(state.inactivitySeconds) +
                        " minutes . . .",
                    {.fg = 12, .bell = true, .newLine = true, .centre = true});
        PauseSeconds(door, 3);
        ExitDoor(door, "Y");
    }
    EndIfTimeExpired(door);
    door.platform.screen.MoveCursor(state.cursorRow, state.cursorColumn);
    if (!IdleInRecoveryWindow(idleSeconds) || !PortRecovers(door)) return false;
    ReopenPort(door);
    return true;
}

// A prompt's time-out counts seconds of the day: one begun before midnight
// does not time out after it.
int32_t WaitedSeconds(int32_t entrySeconds, int32_t now) {
    constexpr int32_t kSecondsPerDay = 86400;
    return now % kSecondsPerDay - entrySeconds % kSecondsPerDay;
}

int32_t NextMultiple(int32_t now, int32_t step) {
    return (now / step + 1) * step;
}

// The next second after now at which one of the pass's rules is due: a status
// refresh, the inactivity limit, the prompt's own time-out, a second of the
// port-recovery window. The passes between have nothing to do.
int32_t NextDueSecond(Door& door, int32_t now, int32_t entrySeconds, int32_t timeoutSeconds) {
    DoorState& state = door.state;
    const int32_t lastKey = state.lastKeySeconds < 1 ? now : state.lastKeySeconds;
    int32_t due = std::min(NextMultiple(now, 30), NextMultiple(now, 181));
    const auto consider = [&](int32_t second) {
        if (second > now) due = std::min(due, second);
    };
    consider(lastKey + InactivityLimitSeconds(state) + 1);
    const int32_t timedOutAt = entrySeconds + std::abs(timeoutSeconds) + 1;
    if (timeoutSeconds != 0 && WaitedSeconds(entrySeconds, timedOutAt) > 0) consider(timedOutAt);
    if (PortRecovers(door)) {
        for (const IdleWindow& window : kRecoveryWindows)
            consider(std::max(lastKey + window.firstSecond,
                              std::min(now + 1, lastKey + window.lastSecond)));
    }
    return due;
}

void InputPasses(Door& door, int16_t maxLen, int32_t timeoutSeconds, int16_t fg, int16_t bg) {
    DoorState& state = door.state;
    Platform& platform = door.platform;
    platform.screen.ShowCursor(true);
    state.lastInput.clear();
    int32_t entrySeconds = SecondsNow(door);
    state.lastKeySeconds = entrySeconds;

    // Each pass reads the clock once, at its top, and its rules take that
    // second. Only what passes time inside a pass (a reopened port, a sysop
    // key's chat or shell) makes it read again: the rest of the pass then runs
    // in the second the pause ended in.
    for (int32_t passStart = entrySeconds;; passStart = SecondsNow(door)) {
        int32_t now = passStart;
        if (CheckTimeLeftAt(door, state.lastKeySeconds, now)) now = SecondsNow(door);

        if (now % 30 == 0)
            DrawStatusLine(door, StatusMode::TimeOnly);
        else if (now % 181 == 0)
            DrawStatusLine(door, StatusMode::Full);

        // The host ends a door with SIGHUP or SIGTERM, a local one too.
        if (HangupSignalled() || (!state.localMode && !platform.line.Carrier())) CarrierLost(door);

        std::string callerKey;
        bool tookCallerByte = false;
        if (!state.localMode) {
            tookCallerByte = platform.line.ByteWaiting();
            const uint8_t byte = tookCallerByte ? platform.line.ReadByte() : 0;
            callerKey.assign(1, static_cast<char>(byte));
        }
        const std::string sysopKey = platform.keyboard.ReadKey();

        if ((IsKey(callerKey, kBackspace) || IsKey(sysopKey, kBackspace)) &&
            !state.lastInput.empty()) {
            EraseLastCharacter(door);
        } else if (IsKey(callerKey, kEnter) || IsKey(sysopKey, kEnter)) {
            EndInput(door);
            return;
        } else if ((KeyAbove(callerKey, 31) || KeyAbove(sysopKey, 31)) &&
                   !KeyAbove(callerKey, kLastTypedCode) && !KeyAbove(sysopKey, kLastTypedCode)) {
            state.lastKeySeconds = now;
            state.rawOnce = 1;
            // The sysop's key wins a pass both typed in; an extended key is no text.
            std::string typed = IsTypedCharacter(sysopKey) ? sysopKey : callerKey;
            state.lastInput += typed;
            PrintMarkup(door, typed, {.fg = fg, .bg = bg});
            if (WrapLastWord(door, fg, bg)) return;
            if (maxLen > 0 && state.lastInput.size() >= static_cast<size_t>(maxLen)) {
                EndInput(door);
                return;
            }
        }

        if (!sysopKey.empty()) {
            state.lastKeySeconds = now;
            const uint16_t code = KeyCode(sysopKey);
            const bool endsChat = code == kEscape && state.chatActive;
            const bool heldTheDoor = HandleSysopKey(door, code);
            if (endsChat) return;
            now = SecondsNow(door);
            // A twelve-minute chat is no twelve minutes of the caller's silence.
            if (heldTheDoor) entrySeconds = now;
        }

        if (timeoutSeconds != 0 && WaitedSeconds(entrySeconds, now) > std::abs(timeoutSeconds)) {
            state.lastInput = "-1";
            return;
        }

        // A pass that took nothing sleeps until input or the next second a rule
        // is due; one that paused runs again at once so the second it ended in
        // gets its checks.
        if (!tookCallerByte && sysopKey.empty() && now == passStart) {
            platform.mirror.Present(platform.screen);
            const int32_t due = NextDueSecond(door, now, entrySeconds, timeoutSeconds);
            WaitForInput(door, MillisecondsAtSecond(door, due));
        }
    }
}

// While the door waits for a line that does not take its bytes: the time
// limit and the sysop's keys still count. Chat and the shell, which would
// talk to the caller, wait for the next prompt.
void KeepRulesWhileBlocked(Door& door) {
    DrawStatusLine(door, StatusMode::TimeOnly);
    EndIfTimeExpired(door);
    for (std::string key = door.platform.keyboard.ReadKey(); !key.empty();
         key = door.platform.keyboard.ReadKey()) {
        const uint16_t code = KeyCode(key);
        if (!SysopKeyHoldsTheDoor(code)) HandleSysopKey(door, code);
    }
    door.platform.mirror.Present(door.platform.screen);
}

// The caller's minutes change at a minute of the door's count.
long long NextMinuteMilliseconds(Door& door) {
    return MillisecondsAtSecond(door, NextMultiple(SecondsNow(door), 60));
}

}  // namespace

WaitRules BlockedWaitRules() {
    return {NextMinuteMilliseconds, KeepRulesWhileBlocked};
}

void GetCallerInput(Door& door, int16_t maxLen, int32_t timeoutSeconds, int16_t fg, int16_t bg) {
    try {
        InputPasses(door, maxLen, timeoutSeconds, fg, bg);
    } catch (const CallerGone&) {
        CarrierLost(door);  // an echo, a wrap or a sysop key's screen met the hang-up
    }
}

void CheckTimeLeft(Door& door, int32_t lastKey) {
    CheckTimeLeftAt(door, lastKey, SecondsNow(door));
}

uint16_t KeyCode(std::string_view key) {
    const unsigned first = !key.empty() ? static_cast<uint8_t>(key[0]) : 0;
    const unsigned second = key.size() > 1 ? static_cast<uint8_t>(key[1]) : 0;
    return static_cast<uint16_t>(first + 256 * second);
}
