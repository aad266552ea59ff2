#include "forms/log_lines.h"

#include "text/text.h"

std::string SeparatorLine() {
    return std::string(65, '=');
}

std::string OpeningLine(const std::string& userName, const CalendarDate& date,
                        const TimeOfDay& time) {
    return "DOOR OPENED by " + ControlsReplaced(userName) + " on " + DateText(date) + " at " +
           TimeText(time);
}

std::string ClosingLine(const TimeOfDay& time) {
    return "DOOR CLOSED at " + TimeText(time);
}

std::string EndingLine(std::string_view ending, const TimeOfDay& time) {
    return std::string(ending) + " at " + TimeText(time);
}
