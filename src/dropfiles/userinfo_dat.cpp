// USERINFO.DAT: read after the DOOR.SYS beside it, whose values some of its
// lines replace. Only that DOOR.SYS is written back.
#include <string>
#include <vector>

#include "dropfiles/formats.h"
#include "dropfiles/line_rules.h"
#include "text/text.h"

namespace {

constexpr int kSlots = 20;
constexpr int kLines = 19;

const std::vector<LineRule>& Lines() {
    static const std::vector<LineRule> rules = {
        {1, TextInto(&DoorState::userName)},
        {2, TextInto(&DoorState::connectSpeed)},
        {4, TextInto(&PassThrough::doorSysLine39)},
        {5,
         [](DoorState& s, const std::string& line) { s.errorCorrected = YesFlag(line) ? 1 : 0; }},
        {6,
         [](DoorState& s, const std::string& line) { SetLogonTime(s, Trim(line.substr(0, 5))); }},
        {8, NumberInto(&DoorState::minutesLeftAtStart)},
        {15, TextInto(&DoorState::userAlias)},
        {19, TextInto(&DoorState::lastNewFilesScan)},
    };
    return rules;
}

// The DOOR.SYS in the same directory stands in as the drop file while routine
// runs. A failure leaves its path in place for the error trap.
template <typename Routine>
void OnDoorSysBeside(DoorState& state, Routine routine) {
    state.savedDropFilePath = state.dropFilePath;
    state.dropFilePath = WithoutLastCharacters(state.dropFilePath, 12) + "DOOR.SYS";
    routine();
    state.dropFilePath = state.savedDropFilePath;
}

}  // namespace

DropFileRead ReadUserinfoDat(Door& door) {
    auto& state = door.state;
    state.dropKind = UserinfoDat;
    auto lines = ReadLines(state.dropFilePath, kSlots, kLines, true);
    ApplyLineRules(state, lines, Lines());
    return {};
}

DropFileRead ReadUserinfoDatAfterDoorSys(Door& door) {
    DropFileRead doorSys;
    OnDoorSysBeside(door.state, [&] { doorSys = ReadDoorSys(door); });
    if (!doorSys.Accepted()) return doorSys;
    return ReadUserinfoDat(door);
}

void WriteDoorSysBesideUserinfo(Door& door) {
    OnDoorSysBeside(door.state, [&] { WriteDoorSys(door); });
}
