// CHAIN.TXT: read only, never written back.
#include <string>
#include <vector>

#include "dropfiles/formats.h"
#include "dropfiles/line_rules.h"
#include "text/text.h"

namespace {

// Seconds in the file, whole minutes in the door.
LineReader MinutesFromSeconds(int16_t DoorState::*field) {
    return [field](DoorState& state, const std::string& line) {
        state.*field = HeldTo<int16_t>(LeadingNumber(line) / 60);
    };
}

}  // namespace

const std::vector<LineRule>& ChainTxtRules() {
    static const std::vector<LineRule> rules = {
        {1, NumberInto(&DoorState::userRecord)},
        {2, TextInto(&DoorState::userAlias)},
        {3, TextInto(&DoorState::userName)},
        {8, TextInto(&DoorState::lastDateCalled)},
        {10, NumberInto(&DoorState::screenLength)},
        {11, NumberInto(&DoorState::securityLevel)},
        {14,
         [](DoorState& s, const std::string& line) {
             if (line.find('1') != std::string::npos) s.colourMode = true;
         }},
        {16, MinutesFromSeconds(&DoorState::minutesLeftAtStart)},
        {20,
         [](DoorState& s, const std::string& line) {
             s.baudLineText = line;
             s.connectSpeed = line.find("KB") != std::string::npos ? "LOCAL" : line;
         }},
        {21, NumberInto(&DoorState::comPort)},
        {22, TextInto(&PassThrough::dropBbsName)},
        {24, NumberInto(&DoorState::logonSeconds)},
        {25, MinutesFromSeconds(&DoorState::minutesUsed)},
        {26, NumberInto(&DoorState::totalUploadK)},
        {27, NumberInto(&DoorState::totalUploads)},
        {28, NumberInto(&DoorState::totalDownloadK)},
        {29, NumberInto(&DoorState::totalDownloads)},
    };
    return rules;
}

DropFileRead FinishChainTxt(Door& door, const DropLines&) {
    DoorState& state = door.state;
    state.localDisplay = true;
    state.nodeNumber = 1;
    state.timesOn = 1;  // the file keeps no count of calls
    return {};
}
