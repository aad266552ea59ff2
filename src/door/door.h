#pragma once
// The door's context: the one DoorState, the frame's own working values and
// the platform it runs on. Every routine takes a Door&.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "door/door_state.h"
#include "platform/platform.h"

// What the status rows' time fields were last drawn with, and the rows'
// generation just after.
struct ShownTimeFields {
    int16_t minutesUsed = -1, minutesLeft = -1;
    int hours = -1, minutes = -1;
    uint64_t rowsGeneration = 0;
    bool operator==(const ShownTimeFields&) const = default;
};

struct Door;

// The rules the frame keeps wherever the door waits (a line that takes its
// bytes slowly, a child program): start-up installs them, as this floor
// cannot call up. Keep may end the visit (it throws).
struct WaitRules {
    long long (*nextDueMilliseconds)(Door&) = nullptr;  // on the clock's Milliseconds()
    void (*keep)(Door&) = nullptr;
};

// The wall clock read once, at the door's start, and the monotonic count then:
// the door's time keeping runs on the count from there.
struct DoorClockStart {
    bool taken = false;
    int32_t secondsOfDay = 0;
    long long milliseconds = 0;
};

// The frame's private working values, not part of the caller's record.
struct FrameWork {
    std::string commandLine;               // as given, in capitals
    bool startedLocal = false;             // the command line holds LOCAL
    std::vector<std::string> configLines;  // the door's configuration file
    bool listeningForCarrier = false;      // the carrier-lost event is armed
    bool carrierLost = false;              // a send met a hang-up
    bool portOpen = false;
    bool exiting = false;  // ExitDoor is running
    int exitCode = 0;
    std::string topTenFile;
    // The console-device path keeps its own colour, as the caller's terminal
    // does; direct writes keep the VirtualScreen's.
    uint8_t consoleAttribute = 0x07;
    ShownTimeFields shownTimeFields;
    DoorClockStart clockStart;
    WaitRules waitRules;
    bool keepingRules = false;  // the rules are running: a wait inside them keeps none
    // While the local display is off, the door's copy of the caller's screen
    // is kept from what is sent, so that F9 and a chat's end can show it.
    std::optional<VirtualScreen> darkCallerScreen;
    // Logs how a visit ended other than by the caller's quit (frame/exit.h
    // names the endings); the library installs it, as this floor cannot call
    // up. Taken once: a visit has one ending.
    std::function<void(std::string_view ending)> logEnding;
};

struct Door {
    explicit Door(Platform& ownPlatform) : platform(ownPlatform) {}
    DoorState state;
    FrameWork work;
    Platform& platform;
};

// Thrown by ExitDoor (and the error trap) once their work is done; the top of
// the program returns the code from main. Nothing calls exit() deep inside.
struct DoorExit {
    int code = 0;
};

// Thrown by a send that met a hang-up while the carrier-lost event is armed.
// The door's guarded run and the input loop catch it and take the carrier-lost
// exit there, so no print ever runs the exit from inside itself.
struct CallerGone {};

// A trapped run-time failure: the top of the door runs DoorErrorHandler.
struct DoorFault {
    DoorFault(int16_t errorNumber = 0, int16_t errorLine = 0, std::string whatFailed = {})
        : number(errorNumber), line(errorLine), detail(std::move(whatFailed)) {}
    int16_t number;
    int16_t line;
    std::string detail;  // what failed, for the system log: "cannot open COM1"
};
