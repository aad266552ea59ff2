// USERS.SYS: the caller's fields in a 258-byte record, with the PCBOARD.SYS
// beside it for the connection and the time.
#include <algorithm>

#include "dropfiles/formats.h"
#include "dropfiles/line_rules.h"
#include "dropfiles/pcb_records.h"
#include "dropfiles/record_bytes.h"
#include "platform/files.h"
#include "text/text.h"

namespace {

std::string PcboardSysBeside(const std::string& usersSysPath) {
    return WithoutLastCharacters(usersSysPath, 9) + "PCBOARD.SYS";  // 9: "USERS.SYS"
}

// USERS.SYS text may be NUL-filled: NULs become blanks, then trimmed.
std::string Cleaned(std::string text) {
    std::replace(text.begin(), text.end(), '\0', ' ');
    return Trim(text);
}

void TakeFields(DoorState& s, std::string_view r) {
    s.userName = Cleaned(GetText(r, 40, 26));
    s.userCity = Cleaned(GetText(r, 66, 25));
    s.password = Cleaned(GetText(r, 91, 13));
    s.dataPhone = Trim(GetText(r, 104, 14));
    s.homePhone = Trim(GetText(r, 118, 14));
    s.expertMode = GetByte(r, 140) == 1 ? "Y" : "N";
    s.defaultProtocol = GetText(r, 141, 1);
    s.securityLevel = GetInt16LE(r, 145);
    s.timesOn = GetInt16LE(r, 147);
    s.screenLength = GetByte(r, 149);
    s.totalUploads = GetInt16LE(r, 150);
    s.totalDownloads = GetInt16LE(r, 152);
    s.dailyDownloadBytes = GetInt32LE(r, 154);
    s.userComment = Cleaned(GetText(r, 158, 31));
    s.elapsedMinutes = GetInt16LE(r, 220);
    s.lastConference = GetInt16LE(r, 226);
    s.totalDownloadBytes = GetInt32LE(r, 228);
    s.totalUploadBytes = GetInt32LE(r, 232);
    s.usersDeleteFlag = GetByte(r, 236);
    s.usersMessagesRead = static_cast<int16_t>(GetInt32LE(r, 250));
    s.messagesLeft = static_cast<int16_t>(GetInt32LE(r, 254));
}

void PutFields(std::string& r, const DoorState& s, const CalendarDate& today,
               const TimeOfDay& now) {
    const bool loggingOff = s.loggingOff == 1;
    PutByte(r, 39, 1);
    if (loggingOff) PutInt16LE(r, 132, static_cast<int16_t>(PcbDateNumber(today)));
    PutText(r, 134, 6, HhMmText(now) + " ");
    PutText(r, 141, 1, s.defaultProtocol);
    PutInt16LE(r, 145, static_cast<int16_t>(s.securityLevel));
    PutByte(r, 149, static_cast<uint8_t>(s.screenLength));
    PutInt16LE(r, 150, static_cast<int16_t>(s.totalUploads));
    PutInt16LE(r, 152, static_cast<int16_t>(s.totalDownloads));
    PutInt32LE(r, 154, s.dailyDownloadBytes);
    const int elapsed = s.timeAdjustMinutes + s.elapsedMinutes + (loggingOff ? s.minutesUsed : 0);
    PutInt16LE(r, 220, static_cast<int16_t>(elapsed));
    PutInt16LE(r, 226, s.lastConference);
    PutInt32LE(r, 228, s.totalDownloadBytes);
    PutInt32LE(r, 232, s.totalUploadBytes);
    PutByte(r, 236, static_cast<uint8_t>(s.usersDeleteFlag));
    PutInt32LE(r, 250, s.usersMessagesRead);
    PutInt32LE(r, 254, s.messagesLeft);
}

}  // namespace

uint16_t PcbDateNumber(const CalendarDate& date) {
    static constexpr int kDaysBeforeMonth[12] = {0,   31,  59,  90,  120, 151,
                                                 181, 212, 243, 273, 304, 334};
    const int month = std::clamp(date.month, 1, 12);
    const int64_t number =
        (int64_t{date.year} * 36525 - 69397500) / 100 + date.day + kDaysBeforeMonth[month - 1];
    return static_cast<uint16_t>(number & 0xFFFF);
}

DropFileRead ReadUsersSys(Door& door) {
    DoorState& s = door.state;
    s.dropKind = UsersSys;
    const DropFileRead beside =
        ReadPcboardSysRecord(door, PcboardSysBeside(s.dropFilePath), "PCBOARD.SYS");
    if (!beside.Accepted()) return beside;
    ReadPcbUserRecord(door, ReadPcbDat(door), true);
    // No length check: a short file reads as NUL bytes past its end.
    door.state.passThrough.usersSysRecord = RecordAt(ReadFileBytes(s.dropFilePath), 1, kUsersSysLength);
    TakeFields(s, door.state.passThrough.usersSysRecord);
    return {};
}

void WriteUsersSys(Door& door) {
    const DoorState& s = door.state;
    WritePcboardSysRecord(door, PcboardSysBeside(s.dropFilePath));
    if (s.loggingOff == 1 && s.localMode == 0) AppendCallerLog(door);

    std::string record = door.state.passThrough.usersSysRecord;
    record.resize(kUsersSysLength, '\0');
    PutFields(record, s, door.platform.clock.Today(), door.platform.clock.Now());
    WriteFirstRecord(s.dropFilePath, record);
}
