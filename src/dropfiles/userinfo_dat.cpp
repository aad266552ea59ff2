// USERINFO.DAT: read after the DOOR.SYS beside it, whose values some of its
// lines replace. Only that DOOR.SYS is written back.
#include <string>
#include <vector>

#include "dropfiles/drop_file.h"
#include "dropfiles/formats.h"
#include "dropfiles/line_rules.h"
#include "platform/text.h"

namespace {

constexpr int kSlots = 20;
constexpr int kLines = 19;

const std::vector<LineRule>& Lines() {
    static const std::vector<LineRule> rules = {
        {1, TextInto(&DoorState::userName)},
        {2, TextInto(&DoorState::connectSpeed)},
        {4, TextInto(&DoorState::doorSysLine39)},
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

}  // namespace

void ReadUserinfoDat(Door& door) {
    auto& state = door.state;
    state.dropKind = UserinfoDat;
    auto lines = ReadLines(state.dropFilePath, kSlots, kLines, true);
    ApplyLineRules(state, lines, Lines());
}
