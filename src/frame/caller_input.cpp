#include "frame/caller_input.h"

#include <algorithm>
#include <cstdint>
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
    door.state.localMode = false;
}

void EndInput(Door& door) {
    if (door.state.noLineEndOnce)
        door.state.noLineEndOnce = false;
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
    state.rawOnce = true;
    PrintAt(door, state.cursorRow, state.cursorColumn, std::string(tail.size(), ' '),
            {.fg = fg, .bg = bg});
    NewLine(door, 1);
    state.rawOnce = true;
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

// What one pass of the input loop works on; its steps take it in turn.
struct InputPass {
    Door& door;
    int16_t maxLen;
    int32_t timeoutSeconds;
    int16_t fg, bg;
    int32_t entrySeconds;  // the prompt's start, moved on by a sysop key that held the door
    int32_t start = 0;     // the second read at the pass's top
    int32_t now = 0;       // the second its rules take
    std::string callerKey{}, sysopKey{};
    bool tookCallerByte = false;
};

enum class StepEnd { Next, Answered };

// The keyboard time-out, the time limit and the port's recovery. The caller's
// minutes are worked out first, as the status refresh that also keeps them
// runs only for a console.
StepEnd KeepTimeLimits(InputPass& pass) {
    UpdateTimeLeft(pass.door);
    if (CheckTimeLeftAt(pass.door, pass.door.state.lastKeySeconds, pass.now))
        pass.now = SecondsNow(pass.door);
    return StepEnd::Next;
}

StepEnd RefreshStatus(InputPass& pass) {
    if (!pass.door.platform.mirror.HasConsole()) return StepEnd::Next;
    if (pass.now % 30 == 0)
        DrawStatusLine(pass.door, StatusMode::TimeOnly);
    else if (pass.now % 181 == 0)
        DrawStatusLine(pass.door, StatusMode::Full);
    return StepEnd::Next;
}

// The host ends a door with SIGHUP or SIGTERM, a local one too. Asking for
// the carrier sends what the caller waits for, so it comes before the status
// refresh, whose first look for a console sets the console up.
StepEnd CheckHangUp(InputPass& pass) {
    Door& door = pass.door;
    if (HangupSignalled() || (!door.state.localMode && !door.platform.line.Carrier()))
        CarrierLost(door);
    return StepEnd::Next;
}

StepEnd TakeKeys(InputPass& pass) {
    Platform& platform = pass.door.platform;
    if (!pass.door.state.localMode) {
        pass.tookCallerByte = platform.line.ByteWaiting();
        const uint8_t byte = pass.tookCallerByte ? platform.line.ReadByte() : 0;
        pass.callerKey.assign(1, static_cast<char>(byte));
    }
    pass.sysopKey = platform.keyboard.ReadKey();
    return StepEnd::Next;
}

// Backspace, Enter or a typed character, from either side.
StepEnd EditAnswer(InputPass& pass) {
    Door& door = pass.door;
    DoorState& state = door.state;
    const std::string& callerKey = pass.callerKey;
    const std::string& sysopKey = pass.sysopKey;
    if ((IsKey(callerKey, kBackspace) || IsKey(sysopKey, kBackspace)) && !state.lastInput.empty()) {
        EraseLastCharacter(door);
    } else if (IsKey(callerKey, kEnter) || IsKey(sysopKey, kEnter)) {
        EndInput(door);
        return StepEnd::Answered;
    } else if ((KeyAbove(callerKey, 31) || KeyAbove(sysopKey, 31)) &&
               !KeyAbove(callerKey, kLastTypedCode) && !KeyAbove(sysopKey, kLastTypedCode)) {
        state.lastKeySeconds = pass.now;
        state.rawOnce = true;
        // The sysop's key wins a pass both typed in; an extended key is no text.
        std::string typed = IsTypedCharacter(sysopKey) ? sysopKey : callerKey;
        state.lastInput += typed;
        PrintMarkup(door, typed, {.fg = pass.fg, .bg = pass.bg});
        if (WrapLastWord(door, pass.fg, pass.bg)) return StepEnd::Answered;
        if (pass.maxLen > 0 && state.lastInput.size() >= static_cast<size_t>(pass.maxLen)) {
            EndInput(door);
            return StepEnd::Answered;
        }
    }
    return StepEnd::Next;
}

StepEnd TakeSysopKey(InputPass& pass) {
    if (pass.sysopKey.empty()) return StepEnd::Next;
    Door& door = pass.door;
    door.state.lastKeySeconds = pass.now;
    const uint16_t code = KeyCode(pass.sysopKey);
    const bool endsChat = code == kEscape && door.state.chatActive;
    const bool heldTheDoor = HandleSysopKey(door, code);
    if (endsChat) return StepEnd::Answered;
    pass.now = SecondsNow(door);
    // A twelve-minute chat is no twelve minutes of the caller's silence.
    if (heldTheDoor) pass.entrySeconds = pass.now;
    return StepEnd::Next;
}

StepEnd EndIfPromptTimedOut(InputPass& pass) {
    if (pass.timeoutSeconds == 0 ||
        WaitedSeconds(pass.entrySeconds, pass.now) <= std::abs(pass.timeoutSeconds))
        return StepEnd::Next;
    pass.door.state.lastInput = "-1";
    return StepEnd::Answered;
}

// The rules that fall due at a second rather than on a key, each with the
// next second after the pass's it is due at (kNotDue: none, or not after it).
// The steps above keep them; an idle pass sleeps until the first.
constexpr int32_t kNotDue = INT32_MAX;

int32_t LastKey(const InputPass& pass) {
    const int32_t lastKey = pass.door.state.lastKeySeconds;
    return lastKey < 1 ? pass.now : lastKey;
}

int32_t StatusTimesDue(InputPass& pass) {
    return pass.door.platform.mirror.HasConsole() ? NextMultiple(pass.now, 30) : kNotDue;
}

int32_t WholeStatusDue(InputPass& pass) {
    return pass.door.platform.mirror.HasConsole() ? NextMultiple(pass.now, 181) : kNotDue;
}

int32_t KeyboardTimeoutDue(InputPass& pass) {
    return LastKey(pass) + InactivityLimitSeconds(pass.door.state) + 1;
}

int32_t TimeExpiresDue(InputPass& pass) {
    return SecondTimeExpires(pass.door.state);
}

int32_t PromptTimeoutDue(InputPass& pass) {
    const int32_t timedOutAt = pass.entrySeconds + std::abs(pass.timeoutSeconds) + 1;
    if (pass.timeoutSeconds == 0 || WaitedSeconds(pass.entrySeconds, timedOutAt) <= 0)
        return kNotDue;
    return timedOutAt;
}

// Every second inside a window, from its first.
int32_t PortRecoveryDue(InputPass& pass) {
    if (!PortRecovers(pass.door)) return kNotDue;
    int32_t due = kNotDue;
    for (const IdleWindow& window : kRecoveryWindows) {
        const int32_t second = std::max(LastKey(pass) + window.firstSecond,
                                        std::min(pass.now + 1, LastKey(pass) + window.lastSecond));
        if (second > pass.now) due = std::min(due, second);
    }
    return due;
}

struct TimedRule {
    const char* name;
    int32_t (*nextDue)(InputPass& pass);
};

constexpr TimedRule kTimedRules[] = {
    {"status times, every 30 s", StatusTimesDue}, {"whole status, every 181 s", WholeStatusDue},
    {"keyboard time-out", KeyboardTimeoutDue},    {"time expired", TimeExpiresDue},
    {"prompt time-out", PromptTimeoutDue},        {"port recovery", PortRecoveryDue},
};

int32_t NextDueSecond(InputPass& pass) {
    int32_t due = kNotDue;
    for (const TimedRule& rule : kTimedRules) {
        const int32_t second = rule.nextDue(pass);
        if (second > pass.now) due = std::min(due, second);
    }
    return due;
}

// A pass that took nothing shows the screen and sleeps until input or the
// first rule due; one that paused runs again at once so the second it ended
// in gets its checks.
StepEnd SleepUntilDue(InputPass& pass) {
    if (pass.tookCallerByte || !pass.sysopKey.empty() || pass.now != pass.start)
        return StepEnd::Next;
    Door& door = pass.door;
    PresentMirror(door);
    const int32_t due = NextDueSecond(pass);
    WaitForInput(door, due == kNotDue ? -1 : MillisecondsAtSecond(door, due));
    return StepEnd::Next;
}

struct PassStep {
    const char* name;
    StepEnd (*run)(InputPass& pass);
};

constexpr PassStep kPassSteps[] = {
    {"time limits", KeepTimeLimits},
    {"hang-up", CheckHangUp},
    {"status refresh", RefreshStatus},
    {"keys", TakeKeys},
    {"answer", EditAnswer},
    {"sysop key", TakeSysopKey},
    {"prompt time-out", EndIfPromptTimedOut},
    {"sleep", SleepUntilDue},
};

// Each pass reads the clock once, at its top, and its rules take that second.
// Only what passes time inside a pass (a reopened port, a sysop key's chat or
// shell) makes it read again: the rest of the pass then runs in the second
// the pause ended in.
void InputPasses(Door& door, int16_t maxLen, int32_t timeoutSeconds, int16_t fg, int16_t bg) {
    door.platform.screen.ShowCursor(true);
    door.state.lastInput.clear();
    InputPass pass{.door = door,
                   .maxLen = maxLen,
                   .timeoutSeconds = timeoutSeconds,
                   .fg = fg,
                   .bg = bg,
                   .entrySeconds = SecondsNow(door)};
    door.state.lastKeySeconds = pass.entrySeconds;
    for (pass.start = pass.entrySeconds;; pass.start = SecondsNow(door)) {
        pass.now = pass.start;
        pass.callerKey.clear();
        pass.sysopKey.clear();
        pass.tookCallerByte = false;
        for (const PassStep& step : kPassSteps)
            if (step.run(pass) == StepEnd::Answered) return;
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
    PresentMirror(door);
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
