#include "library/file_failure.h"

#include "frame/exit.h"
#include "screen/status_line.h"
#include "text/errors.h"

void EndVisitOnFileError(Door& door, const FileError& error) {
    AppendErrorFileLine(door, static_cast<int16_t>(error.errorNumber), 0, error.what());
    try {
        ExitDoor(door, "Y");
    } catch (const DoorExit&) {
        // Below the farewell, for the sysop alone: which file ended the visit.
        VirtualScreen& screen = door.platform.screen;
        screen.Write(std::string("\r\n") + ErrorText(error.errorNumber) + "\r\n");
        screen.Write(FailedFileLine(error.path) + "\r\n");
        PresentMirror(door);
        throw;
    }
}
