// PCBOARD.SYS: the 128-byte record the BBS leaves for the door; with it,
// PCBOARD.DAT and the caller's record in the users file.
#include "dropfiles/formats.h"
#include "dropfiles/pcb_records.h"
#include "dropfiles/record_bytes.h"
#include "dropfiles/record_fields.h"
#include "platform/files.h"
#include "text/text.h"

namespace {

using S = DoorState;
using P = PassThrough;

constexpr RecordField kTakenFromBoth[] = {
    {0, 2, FieldKind::Switch, &S::localDisplay},
    {2, 2, FieldKind::Switch, &S::printerOn},
    {4, 2, FieldKind::Switch, &S::pageBell},
    {6, 2, FieldKind::Switch, &S::callerAlarm},
    {8, 1, FieldKind::Trimmed, &S::pcbSysopNext},
    {9, 2, FieldKind::Switch, &S::errorCorrected},
    {12, 1, FieldKind::Text, &P::pcbNodeChat},
    {23, 2, FieldKind::Number, &S::userRecord},
    {25, 15, FieldKind::Trimmed, &S::firstName},
    {52, 2, FieldKind::Number, &S::logonMinutes},
    {56, 5, FieldKind::Text, &S::logonTime},
    {61, 2, FieldKind::Number, &S::timeLimit},
    {65, 1, FieldKind::Text, &S::conferenceNumber},
    {109, 2, FieldKind::Number, &S::minutesLeftAtStart},
    {111, 1, FieldKind::Number, &S::nodeNumber},
};

// USERS.SYS has its own password, name and time used.
constexpr RecordField kTakenForPcboardSys[] = {
    {40, 12, FieldKind::Trimmed, &S::password},
    {54, 2, FieldKind::Number, &S::minutesUsed},
    {80, 4, FieldKind::Text, &S::pcbLanguage},
    {84, 25, FieldKind::Trimmed, &S::userName},
};

// What a caller who logged off leaves behind, and the update form begins with.
constexpr RecordField kPutAlways[] = {
    {0, 2, FieldKind::Switch, &S::localDisplay}, {2, 2, FieldKind::Switch, &S::printerOn},
    {4, 2, FieldKind::Switch, &S::pageBell},     {6, 2, FieldKind::Switch, &S::callerAlarm},
    {8, 1, FieldKind::Text, &S::pcbSysopNext},
};

constexpr RecordField kPutForUpdate[] = {
    {11, 1, FieldKind::Text, &S::graphicsText},
    {12, 1, FieldKind::Text, &P::pcbNodeChat},
    {54, 2, FieldKind::Number, &S::minutesUsed},
    {109, 2, FieldKind::Number, &S::minutesLeft},
};

constexpr RecordField kPutForPcboardSys[] = {
    {80, 4, FieldKind::Trimmed, &S::pcbLanguage},
};

// The speeds at 13 and 18 are taken before, by the caller.
void TakeFields(DoorState& s, std::string_view r, bool pcboardKind) {
    const bool graphics = GetText(r, 11, 1) == "Y";
    s.graphicsText = graphics ? "Y" : "N";
    s.colourMode = graphics;
    TakeRecordFields(s, r, kTakenFromBoth);
    if (pcboardKind) TakeRecordFields(s, r, kTakenForPcboardSys);
    s.downloadLimitBytes = int32_t{GetInt16LE(r, 63)} * 1024;
    s.comPort = static_cast<int16_t>(LeadingNumber(GetText(r, 125, 1)));
}

}  // namespace

DropFileRead ReadPcboardSysRecord(Door& door, const std::string& path,
                                  const std::string& shownName) {
    const std::string file = ReadFileBytes(path);
    if (file.size() < kPcboardSysLength) return TooShort(shownName);
    const std::string record = file.substr(0, kPcboardSysLength);
    door.state.passThrough.pcboardSysRecord = record;

    DoorState& s = door.state;
    s.portSpeed = Trim(GetText(record, 13, 5));
    s.connectSpeed = ToUpper(Trim(GetText(record, 18, 5)));
    if (s.connectSpeed.empty()) return {DropFileRefusal::NoConnectionSpeed, {}};
    TakeFields(s, record, s.dropKind == DropKind::PcboardSys);
    return {};
}

void WritePcboardSysRecord(Door& door, const std::string& path) {
    const DoorState& s = door.state;
    std::string record;
    if (s.loggingOff) {
        record.assign(kPcboardSysLength, ' ');
        PutRecordFields(record, s, kPutAlways);
    } else {
        record = door.state.passThrough.pcboardSysRecord;
        record.resize(kPcboardSysLength, ' ');
        PutRecordFields(record, s, kPutAlways);
        PutRecordFields(record, s, kPutForUpdate);
        PutInt16LE(record, 63, static_cast<int16_t>(s.downloadLimitBytes / 1024));
        if (s.dropKind == DropKind::PcboardSys) PutRecordFields(record, s, kPutForPcboardSys);
    }
    WriteFirstRecord(path, record);
}

void WriteFirstRecord(const std::string& path, std::string_view record) {
    const std::string file = FileExists(path) ? ReadFileBytes(path) : std::string();
    WriteFileAtomically(path, WithFirstRecord(file, record));
}

DropFileRead TakePcboardSys(Door& door, const DropLines&) {
    const std::string path = door.state.dropFilePath;
    const DropFileRead record = ReadPcboardSysRecord(door, path, path);
    if (!record.Accepted()) return record;
    ReadPcbUserRecord(door, ReadPcbDat(door), false);
    return {};
}

void WritePcboardSys(Door& door) {
    WritePcboardSysRecord(door, door.state.dropFilePath);
    if (door.state.loggingOff) AppendCallerLog(door);
}
