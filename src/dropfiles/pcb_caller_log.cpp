// The node's caller log: 64-byte lines, four of them for a log-off.
#include "dropfiles/line_rules.h"
#include "dropfiles/pcb_records.h"
#include "platform/files.h"
#include "text/text.h"

namespace {

constexpr size_t kCallerLogTextWidth = 62;

std::string CallerLogLine(std::string_view text) {
    std::string line = ControlsReplaced(text.substr(0, kCallerLogTextWidth));
    line.resize(kCallerLogTextWidth, ' ');
    return line + "\r\n";
}

}  // namespace

std::string CallerLogFilePath(const DoorState& state) {
    if (state.nodeNumber <= 0) return state.callerLogPath;
    return state.callerLogPath + std::to_string(state.nodeNumber);
}

void AppendCallerLog(Door& door) {
    const DoorState& s = door.state;
    const std::string date = MmDdYyText(door.platform.clock.Today());
    const std::string time = HhMmText(door.platform.clock.Now());
    const std::string lines =
        CallerLogLine("      Logged off from (" + s.doorName + ")") +
        CallerLogLine("      Minutes Used:" + BlankedNumber(s.minutesUsed)) +
        CallerLogLine(date + " (" + time + ") (" + std::to_string(s.nodeNumber) + ") " +
                      Trim(s.userName) + " Off Normally") +
        CallerLogLine(std::string(kCallerLogTextWidth, '*'));
    // One write, so the four lines of a log-off always stand together.
    AppendToFile(CallerLogFilePath(s), lines);
}
