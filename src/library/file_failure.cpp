#include "library/file_failure.h"

#include "frame/exit.h"
#include "library/activity_log.h"
#include "platform/text.h"

std::string ErrorFileLine(int errorNumber, int lineNumber, const CalendarDate& date,
                          const TimeOfDay& time) {
    return "Portico: ERROR # " + PrintedNumber(errorNumber) + " in Line" +
           PrintedNumber(lineNumber) + " ON " + DateText(date) + " AT " + TimeText(time) + "\r\n";
}

void EndVisitOnFileError(Door& door, const FileError& error) {
    try {
        AppendToFile("PORTIC.ERR", ErrorFileLine(error.errorNumber, 0, door.platform.clock.Today(),
                                                 door.platform.clock.Now()));
    } catch (const FileError&) {
        // The visit ends all the same.
    }
    ExitDoor(door, "Y");
}
