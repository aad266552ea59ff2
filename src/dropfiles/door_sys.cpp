#include "dropfiles/door_sys.h"

#include <array>
#include <string>

#include "text/text.h"

namespace {

// "COM1:" to "COM4:", or without the colon as WWIV writes them; anything else
// means the caller is local.
void ReadComPort(DoorState& state, const std::string& line) {
    static constexpr std::array<const char*, 4> kPorts{"COM1", "COM2", "COM3", "COM4"};
    state.comPortText = line;
    state.comPort = 0;
    for (size_t i = 0; i < kPorts.size(); ++i)
        if (line == kPorts[i] || line == std::string(kPorts[i]) + ":")
            state.comPort = static_cast<int16_t>(i + 1);
    if (state.comPort == 0) state.connectSpeed = "LOCAL";
}

void ReadSpeed(DoorState& state, const std::string& line) {
    state.baudText = line;
    state.connectSpeed = state.comPort == 0 ? "LOCAL" : line;
}

LineReader OnOffFlag(bool DoorState::*field) {
    return [field](DoorState& state, const std::string& line) { state.*field = YesFlag(line); };
}

LineWriter YesWhenOn(bool DoorState::*field) {
    return [field](const DoorState& state) { return std::string(state.*field ? "Y" : "N"); };
}

// 01/15/93 and 01-15-1993 both become 01-15-93.
void ReadLastDateCalled(DoorState& state, const std::string& line) {
    state.lastDateCalled = Mid(line, 1, 2) + "-" + Mid(line, 4, 2) + "-" + LastCharacters(line, 2);
}

void ReadGraphics(DoorState& state, const std::string& line) {
    state.graphicsText = line;
    state.colourMode = line == "GR";
}

void ReadErrorCorrected(DoorState& state, const std::string& line) {
    state.errorCorrected = YesFlag(line);
}

std::string WriteErrorCorrected(const DoorState& state) {
    return state.errorCorrected ? "Y" : "N";
}

std::string WriteConferenceNumber(const DoorState& state) {
    return TrimLeft(state.conferenceNumber);
}

std::vector<LineRule> BuildRules() {
    using S = DoorState;
    using P = PassThrough;
    return {
        {1, ReadComPort, TextFrom(&S::comPortText)},
        {2, ReadSpeed, TextFrom(&S::baudText)},
        NumberLine(3, &S::dataBits),
        NumberLine(4, &S::nodeNumber),
        TextLine(5, &S::portSpeed),
        {6, OnOffFlag(&S::localDisplay), YesWhenOn(&S::localDisplay)},
        {7, OnOffFlag(&S::printerOn), YesWhenOn(&S::printerOn)},
        {8, OnOffFlag(&S::pageBell), YesWhenOn(&S::pageBell)},
        {9, OnOffFlag(&S::callerAlarm), Always("N")},
        TextLine(10, &S::userName),
        TextLine(11, &S::userCity),
        TextLine(12, &S::homePhone),
        TextLine(13, &S::dataPhone),
        TextLine(14, &S::password),
        NumberLine(15, &S::securityLevel),
        NumberLine(16, &S::timesOn),
        {17, ReadLastDateCalled, TextFrom(&S::lastDateCalled)},
        TextLine(18, &S::secondsLeftText),
        {19, NumberInto(&S::minutesLeftAtStart), NumberFrom(&S::minutesLeft)},
        {20, ReadGraphics, TextFrom(&S::graphicsText)},
        NumberLine(21, &S::screenLength),
        TextLine(22, &S::expertMode),
        TextLine(23, &S::conferenceList),
        {24, TextInto(&S::conferenceNumber), WriteConferenceNumber},
        TextLine(25, &S::expirationDate),
        NumberLine(26, &S::userRecord),
        TextLine(27, &S::defaultProtocol),
        NumberLine(28, &S::totalUploads),
        NumberLine(29, &S::totalDownloads),
        NumberLine(30, &S::dailyDownloadK),
        NumberLine(31, &S::dailyDownloadMaxK),
        TextLine(32, &S::birthDate),
        TextLine(33, &P::mainDirectory),
        TextLine(34, &P::genDirectory),
        TextLine(35, &P::dropSysopName),
        TextLine(36, &S::userAlias),
        TextLine(37, &S::eventTime),
        {38, ReadErrorCorrected, WriteErrorCorrected},
        TextLine(39, &P::doorSysLine39),
        TextLine(40, &P::recordLockingText),
        NumberLine(41, &S::defaultColor),
        NumberLine(42, &S::timeCredits),
        TextLine(43, &S::lastNewFilesScan),
        {44, SetLogonTime, TextFrom(&S::logonTime)},
        TextLine(45, &S::lastCallTime),
        NumberLine(46, &S::maxDailyFiles),
        NumberLine(47, &S::filesToday),
        NumberLine(48, &S::totalUploadK),
        NumberLine(49, &S::totalDownloadK),
        TextLine(50, &S::userComment),
        NumberLine(51, &S::doorsOpened),
        NumberLine(52, &S::messagesLeft),
    };
}

}  // namespace

const std::vector<LineRule>& DoorSysRules() {
    static const std::vector<LineRule> rules = BuildRules();
    return rules;
}
