#include "dropfiles/door32_sys.h"

#include "dropfiles/formats.h"
#include "dropfiles/line_rules.h"
#include "platform/files.h"
#include "text/text.h"

namespace {

constexpr int16_t kHighestCommType = 2;
constexpr int16_t kHighestEmulation = 4;

template <typename T>
T NumberIn(std::string_view line, int64_t lowest, int64_t highest) {
    return HeldTo<T>(std::clamp<int64_t>(LeadingNumber(line), lowest, highest));
}

// The number, or the words some hosts write instead.
int16_t Emulation(const std::string& line) {
    if (EqualsNoCase(line, "ANSI")) return 1;
    if (EqualsNoCase(line, "ASCII")) return 0;
    return NumberIn<int16_t>(line, 0, kHighestEmulation);
}

// WWIV names itself first on line 4 and gives the time left in seconds on line 9.
bool TimeLeftInSeconds(const std::string& bbsId) {
    return EqualsNoCase(bbsId.substr(0, bbsId.find(' ')), "WWIV");
}

int16_t MinutesLeft(const std::string& line, const std::string& bbsId) {
    if (!TimeLeftInSeconds(bbsId)) return NumberIn<int16_t>(line, 0, INT16_MAX);
    return HeldTo<int16_t>(std::clamp<int64_t>(LeadingNumber(line), 0, INT32_MAX) / 60);
}

}  // namespace

Door32SysFile ParseDoor32Sys(const std::vector<std::string>& lines) {
    Door32SysFile file;
    const auto line = [&lines](size_t number) -> const std::string* {
        return number <= lines.size() ? &lines[number - 1] : nullptr;
    };
    const auto text = [&](size_t number) { return line(number) ? Trim(*line(number)) : ""; };
    if (line(1)) file.commType = NumberIn<int16_t>(text(1), 0, kHighestCommType);
    if (line(2) && !text(2).empty()) file.handle = NumberIn<int32_t>(text(2), -1, INT32_MAX);
    if (line(3)) file.baud = NumberIn<int32_t>(text(3), 0, INT32_MAX);
    file.bbsId = text(4);
    if (line(5)) file.userRecord = FieldNumber<int16_t>(text(5));
    file.realName = text(6);
    file.alias = text(7);
    if (line(8)) file.securityLevel = FieldNumber<int32_t>(text(8));
    if (line(9)) file.minutesLeft = MinutesLeft(text(9), file.bbsId);
    if (line(10)) file.emulation = Emulation(text(10));
    if (line(11)) file.node = NumberIn<int16_t>(text(11), 1, INT16_MAX);
    if (file.realName.empty()) file.realName = file.alias;
    return file;
}

void TakeDoor32Sys(DoorState& state, const Door32SysFile& file) {
    state.commType = static_cast<CommType>(file.commType);  // 0 to 2 as parsed
    state.lineHandle = file.handle;
    state.comPort = 1;  // the line when the handle is of no use (QUILLO_COM1)
    state.connectSpeed = std::to_string(file.baud);
    state.portSpeed = state.connectSpeed;
    state.baudText = state.connectSpeed;
    state.userRecord = file.userRecord;
    state.userName = file.realName;
    state.userAlias = file.alias;
    state.securityLevel = file.securityLevel;
    state.minutesLeftAtStart = file.minutesLeft;
    state.colourMode = file.emulation >= 1;
    state.nodeNumber = file.node;
    state.localDisplay = true;
    state.timesOn = 1;  // the file keeps no count of calls
}

DropFileRead TakeDoor32SysFile(Door& door, const DropLines&) {
    TakeDoor32Sys(door.state, ParseDoor32Sys(ReadTextLines(door.state.dropFilePath)));
    LogOnNow(door);
    return {};
}
