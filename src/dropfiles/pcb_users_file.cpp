// The caller's 400-byte record in the PCBoard users file (only read).
#include "dropfiles/line_rules.h"
#include "dropfiles/pcb_records.h"
#include "dropfiles/record_bytes.h"
#include "platform/files.h"
#include "text/text.h"

namespace {

// The users file keeps dates as YYMMDD; the door holds MM-DD-YY.
std::string MmDdYy(const std::string& yymmdd) {
    return Mid(yymmdd, 3, 2) + "-" + Mid(yymmdd, 5, 2) + "-" + Mid(yymmdd, 1, 2);
}

}  // namespace

void ReadPcbUserRecord(Door& door, const std::string& usersFilePath, bool datesOnly) {
    DoorState& s = door.state;
    // A record past the end of the file is taken as it reads: NUL bytes.
    const std::string r =
        RecordAt(ReadFileBytes(usersFilePath), s.userRecord, kPcbUserRecordLength);
    s.lastDateCalled = MmDdYy(Trim(GetText(r, 87, 6)));
    s.lastNewFilesScan = GetText(r, 101, 6);
    s.expirationDate = GetText(r, 185, 6);
    if (datesOnly) return;
    s.userCity = Trim(GetText(r, 25, 24));
    s.dataPhone = Trim(GetText(r, 61, 13));
    s.homePhone = Trim(GetText(r, 74, 13));
    s.expertMode = GetText(r, 98, 1);
    s.defaultProtocol = GetText(r, 99, 1);
    s.securityLevel = GetByte(r, 107);
    s.timesOn = GetInt16LE(r, 108);
    s.screenLength = GetByte(r, 110);
    s.totalUploads = GetInt16LE(r, 111);
    s.totalDownloads = GetInt16LE(r, 113);
    s.userComment = GetText(r, 123, 30);
    s.elapsedMinutes = GetInt16LE(r, 183);
}
