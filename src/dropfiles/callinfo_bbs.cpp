// CALLINFO.BBS: 30 lines and 6 optional ones; the speed is a one-digit code.
#include <algorithm>
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "dropfiles/formats.h"
#include "dropfiles/line_rules.h"
#include "text/text.h"

namespace {

// {code, speed}
constexpr std::array<std::pair<const char*, const char*>, 6> kSpeedCodes = {{
    {"0", "2400"},
    {"1", "300"},
    {"2", "1200"},
    {"3", "9600"},
    {"4", "19200"},
    {"5", "LOCAL"},
}};

void ReadSpeedCode(DoorState& state, const std::string& line) {
    state.passThrough.callinfoLine2 = line;
    for (auto [code, speed] : kSpeedCodes)
        if (line == code) state.connectSpeed = speed;
}

// A speed the codes do not cover keeps the code the file came with, so the
// line stays in its place and the BBS gets back what it wrote.
std::string WriteSpeedCode(const DoorState& state) {
    for (auto [code, speed] : kSpeedCodes)
        if (state.connectSpeed == speed) return code;
    return state.passThrough.callinfoLine2;
}

void ReadLogonTime(DoorState& state, const std::string& line) {
    state.passThrough.callinfoLine11 = line;
    SetLogonTime(state, Trim(line.substr(0, 5)));
}

void ReadLastDateCalled(DoorState& state, const std::string& line) {
    state.passThrough.callinfoLine18 = line;
    std::string date = line.substr(0, 8);
    std::replace(date.begin(), date.end(), '/', '-');
    state.lastDateCalled = date;
}

void ReadLocalLine(DoorState& state, const std::string& line) {
    state.passThrough.callinfoLine28 = line;
    if (ToUpper(line) == "LOCAL") state.connectSpeed = "LOCAL";
}

void ReadComPort(DoorState& state, const std::string& line) {
    state.comPortText = line;
    state.comPort = 0;
    for (int16_t port = 1; port <= 4; ++port) {
        std::string name = "COM" + std::to_string(port);
        if (line == name || line == name + ":") state.comPort = port;
    }
    if (state.comPort == 0) state.connectSpeed = "LOCAL";
}

void ReadErrorCorrection(DoorState& state, const std::string& line) {
    state.passThrough.callinfoLine33 = line;
    if (line.find("MNP") != std::string::npos) state.errorCorrected = true;
}

}  // namespace

const std::vector<LineRule>& CallinfoBbsRules() {
    static const std::vector<LineRule> rules = {
        TextLine(1, &DoorState::userName),
        {2, ReadSpeedCode, WriteSpeedCode},
        TextLine(3, &DoorState::userCity),
        NumberLine(4, &DoorState::securityLevel),
        {5, NumberInto(&DoorState::minutesLeftAtStart), NumberFrom(&DoorState::minutesLeft)},
        {6,
         [](DoorState& s, const std::string& line) {
             s.graphicsText = line;
             s.colourMode = line == "COLOR";
         },
         TextFrom(&DoorState::graphicsText)},
        TextLine(7, &DoorState::password),
        NumberLine(8, &DoorState::userRecord),
        NumberLine(9, &DoorState::minutesUsed),
        TextLine(10, &PassThrough::callinfoLine10),
        {11, ReadLogonTime, TextFrom(&PassThrough::callinfoLine11)},
        TextLine(12, &DoorState::conferenceList),
        NumberLine(13, &DoorState::filesToday),
        NumberLine(14, &DoorState::dailyDownloadMaxK),
        NumberLine(15, &DoorState::dailyDownloadK),
        NumberLine(16, &PassThrough::callinfoLine16),
        TextLine(17, &DoorState::homePhone),
        {18, ReadLastDateCalled, TextFrom(&PassThrough::callinfoLine18)},
        TextLine(19, &DoorState::expertMode),
        TextLine(20, &DoorState::defaultProtocol),
        TextLine(21, &DoorState::lastNewFilesScan),
        NumberLine(22, &DoorState::timesOn),
        NumberLine(23, &DoorState::screenLength),
        TextLine(24, &PassThrough::callinfoLine24),
        NumberLine(25, &DoorState::totalUploads),
        NumberLine(26, &DoorState::totalDownloads),
        TextLine(27, &PassThrough::callinfoLine27),
        {28, ReadLocalLine, TextFrom(&PassThrough::callinfoLine28)},
        {29, ReadComPort, TextFrom(&DoorState::comPortText)},
        TextLine(30, &DoorState::birthDate),
        Optional(TextLine(31, &DoorState::portSpeed)),
        Optional(TextLine(32, &PassThrough::callinfoLine32)),
        Optional({33, ReadErrorCorrection, TextFrom(&PassThrough::callinfoLine33)}),
        Optional(TextLine(34, &PassThrough::callinfoLine34)),
        // No node line, or a node below 1: node 1.
        {35,
         [](DoorState& s, const std::string& line) {
             s.nodeNumber = std::max<int16_t>(1, FieldNumber<int16_t>(line));
         },
         NumberFrom(&DoorState::nodeNumber)},
        Optional(TextLine(36, &PassThrough::callinfoLine36)),
    };
    return rules;
}

DropFileRead FinishCallinfoBbs(Door& door, const DropLines&) {
    door.state.localDisplay = true;
    return {};
}
