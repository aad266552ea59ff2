// The caller's 400-byte record in the PCBoard users file (only read).
#include "dropfiles/line_rules.h"
#include "dropfiles/pcb_records.h"
#include "dropfiles/record_bytes.h"
#include "dropfiles/record_fields.h"
#include "platform/files.h"
#include "text/text.h"

namespace {

// The users file keeps dates as YYMMDD; the door holds MM-DD-YY.
std::string MmDdYy(const std::string& yymmdd) {
    return Mid(yymmdd, 3, 2) + "-" + Mid(yymmdd, 5, 2) + "-" + Mid(yymmdd, 1, 2);
}

using S = DoorState;

// The date of the last call (87, YYMMDD) is turned round by MmDdYy.
constexpr RecordField kDates[] = {
    {101, 6, FieldKind::Text, &S::lastNewFilesScan},
    {185, 6, FieldKind::Text, &S::expirationDate},
};

constexpr RecordField kTheRest[] = {
    {25, 24, FieldKind::Trimmed, &S::userCity},
    {61, 13, FieldKind::Trimmed, &S::dataPhone},
    {74, 13, FieldKind::Trimmed, &S::homePhone},
    {98, 1, FieldKind::Text, &S::expertMode},
    {99, 1, FieldKind::Text, &S::defaultProtocol},
    {107, 1, FieldKind::Number, &S::securityLevel},  // one byte here, two in USERS.SYS
    {108, 2, FieldKind::Number, &S::timesOn},
    {110, 1, FieldKind::Number, &S::screenLength},
    {111, 2, FieldKind::Number, &S::totalUploads},
    {113, 2, FieldKind::Number, &S::totalDownloads},
    {123, 30, FieldKind::Text, &S::userComment},
    {183, 2, FieldKind::Number, &S::elapsedMinutes},
};

}  // namespace

void ReadPcbUserRecord(Door& door, const std::string& usersFilePath, bool datesOnly) {
    DoorState& s = door.state;
    // A record past the end of the file is taken as it reads: NUL bytes.
    const std::string r =
        RecordAt(ReadFileBytes(usersFilePath), s.userRecord, kPcbUserRecordLength);
    s.lastDateCalled = MmDdYy(Trim(GetText(r, 87, 6)));
    TakeRecordFields(s, r, kDates);
    if (!datesOnly) TakeRecordFields(s, r, kTheRest);
}
