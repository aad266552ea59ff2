// USERS.SYS: the caller's fields in a 258-byte record, with the PCBOARD.SYS
// beside it for the connection and the time.
#include <algorithm>

#include "dropfiles/formats.h"
#include "dropfiles/line_rules.h"
#include "dropfiles/pcb_records.h"
#include "dropfiles/record_bytes.h"
#include "dropfiles/record_fields.h"
#include "platform/files.h"
#include "text/text.h"

namespace {

std::string PcboardSysBeside(const std::string& usersSysPath) {
    return WithoutLastCharacters(usersSysPath, 9) + "PCBOARD.SYS";  // 9: "USERS.SYS"
}

using S = DoorState;

// Text may be NUL-filled: Cleaned takes NULs as blanks before trimming.
constexpr RecordField kTaken[] = {
    {40, 26, FieldKind::Cleaned, &S::userName},
    {66, 25, FieldKind::Cleaned, &S::userCity},
    {91, 13, FieldKind::Cleaned, &S::password},
    {104, 14, FieldKind::Trimmed, &S::dataPhone},
    {118, 14, FieldKind::Trimmed, &S::homePhone},
    {141, 1, FieldKind::Text, &S::defaultProtocol},
    {145, 2, FieldKind::Number, &S::securityLevel},
    {147, 2, FieldKind::Number, &S::timesOn},
    {149, 1, FieldKind::Number, &S::screenLength},
    {150, 2, FieldKind::Number, &S::totalUploads},
    {152, 2, FieldKind::Number, &S::totalDownloads},
    {154, 4, FieldKind::Number, &S::dailyDownloadBytes},
    {158, 31, FieldKind::Cleaned, &S::userComment},
    {220, 2, FieldKind::Number, &S::elapsedMinutes},
    {226, 2, FieldKind::Number, &S::lastConference},
    {228, 4, FieldKind::Number, &S::totalDownloadBytes},
    {232, 4, FieldKind::Number, &S::totalUploadBytes},
    {236, 1, FieldKind::Number, &S::usersDeleteFlag},
    {250, 4, FieldKind::Number, &S::usersMessagesRead},
    {254, 4, FieldKind::Number, &S::messagesLeft},
};

constexpr RecordField kPut[] = {
    {141, 1, FieldKind::Text, &S::defaultProtocol},
    {145, 2, FieldKind::Number, &S::securityLevel},
    {149, 1, FieldKind::Number, &S::screenLength},
    {150, 2, FieldKind::Number, &S::totalUploads},
    {152, 2, FieldKind::Number, &S::totalDownloads},
    {154, 4, FieldKind::Number, &S::dailyDownloadBytes},
    {226, 2, FieldKind::Number, &S::lastConference},
    {228, 4, FieldKind::Number, &S::totalDownloadBytes},
    {232, 4, FieldKind::Number, &S::totalUploadBytes},
    {236, 1, FieldKind::Number, &S::usersDeleteFlag},
    {250, 4, FieldKind::Number, &S::usersMessagesRead},
    {254, 4, FieldKind::Number, &S::messagesLeft},
};

void TakeFields(DoorState& s, std::string_view r) {
    TakeRecordFields(s, r, kTaken);
    s.expertMode = GetByte(r, 140) == 1 ? "Y" : "N";
}

// The time of the visit and the minutes used are worked out as the record is put.
void PutFields(std::string& r, const DoorState& s, const CalendarDate& today,
               const TimeOfDay& now) {
    const bool loggingOff = s.loggingOff;
    PutByte(r, 39, 1);
    if (loggingOff) PutInt16LE(r, 132, static_cast<int16_t>(PcbDateNumber(today)));
    PutText(r, 134, 6, HhMmText(now) + " ");
    const int elapsed = s.timeAdjustMinutes + s.elapsedMinutes + (loggingOff ? s.minutesUsed : 0);
    PutInt16LE(r, 220, static_cast<int16_t>(elapsed));
    PutRecordFields(r, s, kPut);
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

DropFileRead TakeUsersSys(Door& door, const DropLines&) {
    DoorState& s = door.state;
    const DropFileRead beside =
        ReadPcboardSysRecord(door, PcboardSysBeside(s.dropFilePath), "PCBOARD.SYS");
    if (!beside.Accepted()) return beside;
    ReadPcbUserRecord(door, ReadPcbDat(door), true);
    door.state.passThrough.usersSysRecord =
        RecordAt(ReadFileBytes(s.dropFilePath), 1, kUsersSysLength);
    TakeFields(s, door.state.passThrough.usersSysRecord);
    return {};
}

void WriteUsersSys(Door& door) {
    const DoorState& s = door.state;
    WritePcboardSysRecord(door, PcboardSysBeside(s.dropFilePath));
    if (s.loggingOff && !s.localMode) AppendCallerLog(door);

    std::string record = door.state.passThrough.usersSysRecord;
    record.resize(kUsersSysLength, '\0');
    PutFields(record, s, door.platform.clock.Today(), door.platform.clock.Now());
    WriteFirstRecord(s.dropFilePath, record);
}
