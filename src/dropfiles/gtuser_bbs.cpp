// GTUSER.BBS: one line of blank-separated fields, read only. The port and the
// node come from lines 5 and 6 of the door's configuration file.
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "door/time_keeping.h"
#include "dropfiles/formats.h"
#include "dropfiles/line_rules.h"
#include "platform/files.h"
#include "text/text.h"

namespace {

constexpr int kBlanks = 9;

// "0".."9" give 62..53, "A".."Z" 52..27, "a".."z" 26..1, anything else 63.
int32_t SecurityFromCharacter(char c) {
    if (c >= '0' && c <= '9') return 62 - (c - '0');
    if (c >= 'A' && c <= 'Z') return 52 - (c - 'A');
    if (c >= 'a' && c <= 'z') return 26 - (c - 'a');
    return 63;
}

// Positions of the nine blanks, one after another; the seventh is looked for
// from two past the sixth, so a blank right after the sixth belongs to the
// date field. Too few blanks is a bad substring request, as it always was.
std::array<size_t, kBlanks + 1> FindBlanks(const std::string& line) {
    std::array<size_t, kBlanks + 1> blanks{};  // [k] is blank k; [0] unused
    size_t from = 0;
    for (int k = 1; k <= kBlanks; ++k) {
        if (k == 7) from = blanks[6] + 2;
        size_t blank = from < line.size() ? line.find(' ', from) : std::string::npos;
        if (blank == std::string::npos) throw DoorFault{ErrorNumber::IllegalFunctionCall, 0};
        blanks[k] = blank;
        from = blank + 1;
    }
    return blanks;
}

void ReadPortAndNode(Door& door) {
    auto& state = door.state;
    const auto& config = door.work.configLines;  // [0] is line 1
    state.comPort = 0;
    state.nodeNumber = 0;
    if (config.size() >= 5) {
        state.comPortText = config[4];
        state.comPort = FieldNumber<int16_t>(config[4]);
    }
    if (config.size() >= 6) state.nodeNumber = FieldNumber<int16_t>(config[5]);
    state.comPort = std::max<int16_t>(1, state.comPort);
    state.nodeNumber = std::max<int16_t>(1, state.nodeNumber);
}

void ReadSpeed(DoorState& state, const std::string& field) {
    size_t comma = field.find(',');
    if (comma != std::string::npos) {
        state.portSpeed = TrimLeft(field.substr(0, comma));
        state.connectSpeed = TrimRight(field.substr(comma + 1));
    } else {
        state.connectSpeed = field;
    }
    if (field.find("LOCAL") != std::string::npos) state.connectSpeed = "LOCAL";
}

}  // namespace

DropFileRead StartGtuserBbs(Door& door) {
    ReadPortAndNode(door);
    return {};
}

DropFileRead TakeGtuserLine(Door& door, const DropLines& lines) {
    auto& state = door.state;
    const std::string& line = lines[1];

    auto blanks = FindBlanks(line);
    auto field = [&](int k) {  // between blank k-1 and blank k
        return Trim(line.substr(blanks[k - 1], blanks[k] - blanks[k - 1]));
    };
    state.securityLevel = SecurityFromCharacter(line[0]);
    state.firstName = field(2);
    state.lastName = field(3) == ";" ? " " : field(3);
    ReadSpeed(state, field(5));
    if (field(6) == "ANSI") state.colourMode = true;
    state.lastDateCalled = field(7);
    int32_t minutesAllowedA = FieldNumber<int32_t>(field(8));
    int32_t minutesAllowedB = FieldNumber<int32_t>(field(9));
    SetLogonTime(state, LastCharacters(line, 5));

    state.userName = state.firstName + " " + state.lastName;
    int32_t minutesSinceLogon = MinutesOfDay(door.platform.clock.Now()) - state.logonMinutes;
    if (minutesSinceLogon < 0) minutesSinceLogon += kMinutesPerDay;  // logged on before midnight
    state.minutesLeftAtStart =
        HeldTo<int16_t>(int64_t{std::min(minutesAllowedA, minutesAllowedB)} - minutesSinceLogon);
    state.localDisplay = true;
    state.timesOn = 1;  // the line keeps no count of calls
    return {};
}
