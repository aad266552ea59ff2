#include "frame/door_run.h"

#include <new>
#include <stdexcept>

#include "frame/exit.h"
#include "platform/files.h"
#include "text/errors.h"

namespace {

// Failures of the language library, in the classes the error trap knows.
int ErrorNumberOf(const std::exception& failure) {
    if (dynamic_cast<const std::length_error*>(&failure)) return ErrorNumber::OutOfStringSpace;
    if (dynamic_cast<const std::overflow_error*>(&failure)) return ErrorNumber::Overflow;
    return ErrorNumber::IllegalFunctionCall;  // a bad substring, index or argument
}

}  // namespace

int RunDoorGuarded(Door& door, const std::function<void()>& body) {
    try {
        try {
            try {
                body();
            } catch (const CallerGone&) {
                CarrierLost(door);  // inside the trap: a write-back that fails still reaches it
            }
        } catch (const DoorExit&) {
            throw;
        } catch (const DoorFault& fault) {
            DoorErrorHandler(door, fault.number, fault.line, fault.detail);
        } catch (const FileError& failure) {
            DoorErrorHandler(door, static_cast<int16_t>(failure.errorNumber), 0, failure.what(),
                             failure.path);
        } catch (const std::bad_alloc&) {
            DoorErrorHandler(door, ErrorNumber::OutOfMemory, 0, "out of memory");
        } catch (const std::exception& failure) {
            DoorErrorHandler(door, static_cast<int16_t>(ErrorNumberOf(failure)), 0, failure.what());
        }
    } catch (const DoorExit& exit) {
        return exit.code;
    }
    return door.work.exitCode;
}

void UnderFrameTrap(Door& door, const std::function<void()>& work) {
    try {
        work();
    } catch (const DoorExit&) {
        throw;
    } catch (const CallerGone&) {
        throw;  // a hang-up is no failure of the frame's work
    } catch (...) {
        door.platform.screen.ClearWindow();
        throw;
    }
}
