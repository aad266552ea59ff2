// DORINFOx.DEF: 12 or 13 lines; the caller's time goes back on line 12.
#include <string>
#include <vector>

#include "dropfiles/formats.h"
#include "dropfiles/line_rules.h"
#include "text/text.h"

namespace {

void ReadComPort(DoorState& state, const std::string& line) {
    state.comPortText = line;
    state.comPort = 1;  // anything unknown still opens COM1
    if (line == "COM0") state.connectSpeed = "LOCAL";
    for (int16_t port = 1; port <= 4; ++port)
        if (line == "COM" + std::to_string(port)) state.comPort = port;
}

// "2400 BAUD,N,8,1": the speed is the word before the first blank.
void ReadSpeedLine(DoorState& state, const std::string& line) {
    state.baudLineText = line;
    size_t blank = line.find(' ');
    if (blank != std::string::npos && state.comPortText != "COM0")
        state.connectSpeed = line.substr(0, blank);
}

// The node is the digit in DORINFO1.DEF: the 8th of the path's last 12 characters.
int16_t NodeFromPath(const std::string& path) {
    int16_t node = FieldNumber<int16_t>(Mid(LastCharacters(path, 12), 8, 1));
    return node < 1 ? 1 : node;
}

}  // namespace

const std::vector<LineRule>& DorinfoDefRules() {
    static const std::vector<LineRule> rules = {
        {1, TextInto(&PassThrough::dropBbsName),
         [](const DoorState& s) { return Trim(s.passThrough.dropBbsName); }},
        TextLine(2, &PassThrough::dropSysopFirstName),
        TextLine(3, &PassThrough::dropSysopLastName),
        {4, ReadComPort,
         [](const DoorState& s) { return s.localMode ? std::string("COM0") : s.comPortText; }},
        {5, ReadSpeedLine, TextFrom(&DoorState::baudLineText)},
        TextLine(6, &PassThrough::recordLockingText),
        TextLine(7, &DoorState::firstName),
        TextLine(8, &DoorState::lastName),
        TextLine(9, &DoorState::userCity),
        {10,
         [](DoorState& s, const std::string& line) {
             s.graphicsText = line;
             s.colourMode = TrimLeft(line) != "0";
         },
         TextFrom(&DoorState::graphicsText)},
        {11, NumberInto(&DoorState::securityLevel), BlankedNumberFrom(&DoorState::securityLevel)},
        {12, NumberInto(&DoorState::minutesLeftAtStart),
         BlankedNumberFrom(&DoorState::minutesLeft)},
        OmittedWhenEmpty(TextLine(13, &PassThrough::dorinfoLine13)),
    };
    return rules;
}

DropFileRead FinishDorinfoDef(Door& door, const DropLines&) {
    DoorState& state = door.state;
    state.userName = state.firstName + " " + state.lastName;
    state.nodeNumber = NodeFromPath(state.dropFilePath);
    state.localDisplay = true;
    state.portSpeed = state.connectSpeed;
    LogOnNow(door);
    state.timesOn = 1;
    state.lastDateCalled = "01-01-80";
    return {};
}
