// SFDOORS.DAT: 32 lines, TRUE/FALSE switches, logon time in seconds since midnight.
#include <string>
#include <vector>

#include "dropfiles/formats.h"
#include "dropfiles/line_rules.h"
#include "text/text.h"

namespace {

bool IsTrue(const std::string& line) {
    return ToUpper(line) == "TRUE";
}

void ReadSpeed(DoorState& state, const std::string& line) {
    state.connectSpeed = FieldNumber<int32_t>(line) != 0 ? line : "LOCAL";
}

void ReadAnsi(DoorState& state, const std::string& line) {
    state.passThrough.sfAnsiText = line;
    if (IsTrue(line)) {
        state.ansiMode = true;
        state.colourMode = true;
    }
}

// 33300 seconds show as 9:15: no leading zeros.
void ReadLogonSeconds(DoorState& state, const std::string& line) {
    state.logonSeconds = FieldNumber<int32_t>(line);
    state.logonTime = std::to_string(state.logonSeconds / 3600) + ":" +
                      std::to_string(state.logonSeconds % 3600 / 60);
}

}  // namespace

const std::vector<LineRule>& SfdoorsDatRules() {
    static const std::vector<LineRule> rules = {
        NumberLine(1, &DoorState::userRecord),
        TextLine(2, &DoorState::userName),
        TextLine(3, &DoorState::password),
        TextLine(4, &DoorState::firstName),
        {5, ReadSpeed,
         [](const DoorState& s) { return s.connectSpeed == "LOCAL" ? "0" : s.connectSpeed; }},
        NumberLine(6, &DoorState::comPort),
        {7, NumberInto(&DoorState::minutesLeftAtStart), NumberFrom(&DoorState::minutesLeft)},
        NumberLine(8, &PassThrough::sfLine8),
        TextLine(9, &PassThrough::sfLine9),
        {10, ReadAnsi, TextFrom(&PassThrough::sfAnsiText)},
        NumberLine(11, &DoorState::securityLevel),
        NumberLine(12, &DoorState::totalUploads),
        NumberLine(13, &DoorState::totalDownloads),
        NumberLine(14, &DoorState::timeLimit),
        {15, ReadLogonSeconds, NumberFrom(&DoorState::logonSeconds)},
        NumberLine(16, &PassThrough::sfLine16),
        TextLine(17, &PassThrough::sfLine17),
        TextLine(18, &PassThrough::sfLine18),
        TextLine(19, &PassThrough::sfLine19),
        TextLine(20, &PassThrough::sfLine20),
        {21,
         [](DoorState& s, const std::string& line) {
             if (IsTrue(line)) s.errorCorrected = true;
         },
         [](const DoorState& s) { return s.errorCorrected ? "TRUE" : "FALSE"; }},
        TextLine(22, &PassThrough::sfLine22),
        TextLine(23, &PassThrough::sfLine23),
        NumberLine(24, &DoorState::nodeNumber),
        NumberLine(25, &PassThrough::sfLine25),
        NumberLine(26, &DoorState::filesToday),
        {27, nullptr, Always("0")},
        NumberLine(28, &DoorState::dailyDownloadK),
        NumberLine(29, &DoorState::totalUploadK),
        NumberLine(30, &DoorState::totalDownloadK),
        TextLine(31, &DoorState::homePhone),
        TextLine(32, &DoorState::userCity),
    };
    return rules;
}

// The time used counts from the door's start: line 15 replaces only the text.
DropFileRead StartSfdoorsDat(Door& door) {
    DoorState& state = door.state;
    state.localDisplay = true;
    state.lastDateCalled = MmDdYyText(door.platform.clock.Today());
    LogOnNow(door);
    state.timesOn = 1;
    return {};
}
