// USERINFO.DAT: read after the DOOR.SYS beside it, whose values some of its
// lines replace. Only that DOOR.SYS is written back.
#include <string>
#include <vector>

#include "dropfiles/formats.h"
#include "dropfiles/line_rules.h"
#include "text/text.h"

const std::vector<LineRule>& UserinfoDatRules() {
    static const std::vector<LineRule> rules = {
        {1, TextInto(&DoorState::userName)},
        {2, TextInto(&DoorState::connectSpeed)},
        {4, TextInto(&PassThrough::doorSysLine39)},
        {5, [](DoorState& s, const std::string& line) { s.errorCorrected = YesFlag(line); }},
        {6,
         [](DoorState& s, const std::string& line) { SetLogonTime(s, Trim(line.substr(0, 5))); }},
        {8, NumberInto(&DoorState::minutesLeftAtStart)},
        {15, TextInto(&DoorState::userAlias)},
        {19, TextInto(&DoorState::lastNewFilesScan)},
    };
    return rules;
}

std::string DoorSysBesideUserinfo(const std::string& userinfoPath) {
    return WithoutLastCharacters(userinfoPath, 12) + "DOOR.SYS";  // 12: "USERINFO.DAT"
}
