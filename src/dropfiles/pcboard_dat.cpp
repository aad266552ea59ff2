// PCBOARD.DAT, the PCBoard configuration: where the users file and the
// caller log are.
#include <vector>

#include "dropfiles/line_rules.h"
#include "dropfiles/pcb_records.h"
#include "platform/files.h"
#include "text/text.h"

namespace {
constexpr size_t kLinesRead = 119;
constexpr size_t kUsersFileLine = 29;
constexpr size_t kCallerLogLine = 30;
}  // namespace

std::string ReadPcbDat(Door& door) {
    std::string pcbDatPath = door.platform.processes.GetEnv("PCBDAT");
    if (pcbDatPath.empty()) {
        // C:\PCB\PCBOARD.SYS gives C:\PCB\PCBOARD.DAT, ...\USERS.SYS USERS.DAT.
        const std::string dropPath = Trim(door.state.dropFilePath);
        pcbDatPath = WithoutLastCharacters(dropPath, 3) + "DAT";
    }
    const std::vector<std::string> lines = ReadTextLines(pcbDatPath);
    // The BBS reads all of its lines; one that stops short is not a PCBOARD.DAT.
    if (lines.size() < kLinesRead)
        throw FileError(ErrorNumber::PastEnd, pcbDatPath, "Input Past End");
    door.state.callerLogPath = lines[kCallerLogLine - 1];
    return lines[kUsersFileLine - 1];
}
