/*
 * Checks reading and writing back the USERS.SYS kind of drop file, where the caller comes from a
 * users.sys record and the session from the pcboard.sys beside it. The fixture lays out both files
 * and a fixed clock; each test reads them into the DoorState, changes some fields, writes, and
 * compares the bytes on disk with a record patched at known offsets. What is written depends on
 * whether the door merely returns or logs the caller off. The date number stored at log off has
 * its own table of cases at the end.
 */
#include <gtest/gtest.h>

#include "dropfiles/drop_file.h"
#include "dropfiles/pcb_records.h"
#include "frame/start_up.h"
#include "pcb_fixtures.h"

namespace {

using namespace pcb_test;

// What PCBoard keeps in USERS.SYS after the caller's record.
const std::string kUsersSysTail = "PCBoard extension records";

class UsersSysTest : public PcbFiles {
  protected:
    // The base SetUp has to run first, because the rename needs the pcboard.dat it leaves in the
    // directory. The clock is fixed since its time, and at log off its date, end up in the written
    // record.
    void SetUp() override {
        PcbFiles::SetUp();
        // With the USERS.SYS kind the configuration is found as USERS.DAT.
        std::filesystem::rename(dir + "/pcboard.dat", dir + "/users.dat");
        WriteBytes(UsersSysPath(), UsersSysRecord() + kUsersSysTail);
        fake.state().dropFilePath = dir + "/USERS.SYS";
        fake.clock.date = {1992, 12, 21};
        fake.clock.Set(10, 45, 30);
    }
    std::string UsersSysPath() const { return dir + "/users.sys"; }
    // Passes the result of the read to EndOnRefusedDropFile, so a refused file ends the door here
    // and a missing one surfaces as a file error.
    DoorState& Read() {
        EndOnRefusedDropFile(fake.door, ReadDropFileAs(fake.door, DropKind::UsersSys));
        return fake.state();
    }
};

TEST_F(UsersSysTest, ReadsTheCallerFromUsersSys) {
    const DoorState& s = Read();
    EXPECT_EQ(s.dropKind, DropKind::UsersSys);
    // from USERS.SYS; the NULs after the texts are gone
    EXPECT_EQ(s.userName, "JOHN Q PUBLIC");
    EXPECT_EQ(s.userCity, "SPRINGFIELD, IL");
    EXPECT_EQ(s.password, "SECRET");
    EXPECT_EQ(s.dataPhone, "217-555-0100");
    EXPECT_EQ(s.homePhone, "217-555-0199");
    EXPECT_EQ(s.expertMode, "Y");
    EXPECT_EQ(s.defaultProtocol, "Z");
    EXPECT_EQ(s.securityLevel, 110);
    EXPECT_EQ(s.timesOn, 345);
    EXPECT_EQ(s.screenLength, 24);
    EXPECT_EQ(s.totalUploads, 12);
    EXPECT_EQ(s.totalDownloads, 87);
    EXPECT_EQ(s.dailyDownloadBytes, 51200);
    EXPECT_EQ(s.userComment, "Likes ANSI art");
    EXPECT_EQ(s.elapsedMinutes, 1234);
    EXPECT_EQ(s.lastConference, 2);
    EXPECT_EQ(s.totalDownloadBytes, 3500000);
    EXPECT_EQ(s.totalUploadBytes, 250000);
    EXPECT_EQ(s.usersDeleteFlag, 0);
    EXPECT_EQ(s.usersMessagesRead, 1500);
    EXPECT_EQ(s.messagesLeft, 75);
    // from the PCBOARD.SYS beside it, without the fields of its own kind
    EXPECT_EQ(s.connectSpeed, "14400");
    EXPECT_EQ(s.firstName, "JOHN");
    EXPECT_EQ(s.nodeNumber, 3);
    EXPECT_EQ(s.minutesLeftAtStart, 57);
    // The pcboard.sys record holds 3 minutes used, but that field is taken only when PCBOARD.SYS
    // is itself the drop file, so the count starts at 0 here.
    EXPECT_EQ(s.minutesUsed, 0);
    EXPECT_EQ(s.pcbLanguage, "");
    // only the three dates from the users file
    EXPECT_EQ(s.lastDateCalled, "12-20-92");
    EXPECT_EQ(s.lastNewFilesScan, "921219");
    EXPECT_EQ(s.expirationDate, "931231");
    EXPECT_EQ(s.callerLogPath, callerLogBase);
}

TEST_F(UsersSysTest, UpdateRewritesBothFilesKeepingWhatIsNotOurs) {
    DoorState& s = Read();
    s.minutesUsed = 23;
    s.minutesLeft = 37;
    s.timeAdjustMinutes = 5;
    s.securityLevel = 111;  // Level+
    s.pcbLanguage = "FR";   // not written for this kind
    WriteDropFile(fake.door);

    // Only the minutes used at 54 and the minutes left at 109 may differ; the changed language
    // must not show up in this file.
    std::string pcboardSys = PcboardSysRecord();
    pcboardSys.replace(54, 2, Le16(23));
    pcboardSys.replace(109, 2, Le16(37));
    EXPECT_EQ(ReadBytes(PcboardSysPath()), pcboardSys);

    std::string usersSys = UsersSysRecord() + kUsersSysTail;
    usersSys[39] = 1;
    usersSys.replace(134, 6, "10:45 ");
    usersSys.replace(145, 2, Le16(111));
    // The time adjustment is added to the stored minutes, 5 + 1234 = 1239. The 23 minutes used are
    // left out because the caller is not logging off, and the date at 132 stays as it was for the
    // same reason.
    usersSys.replace(220, 2, Le16(5 + 1234));
    EXPECT_EQ(ReadBytes(UsersSysPath()), usersSys);
    EXPECT_FALSE(std::filesystem::exists(CallerLogPath()));
}

TEST_F(UsersSysTest, CountersAreWrittenInTheirWidths) {
    DoorState& s = Read();
    s.securityLevel = 70000;  // low 16 bits
    s.screenLength = 300;     // low byte
    s.totalUploads = -1;
    s.totalDownloads = 65536 + 9;
    s.dailyDownloadBytes = -5;
    s.usersDeleteFlag = 1;
    s.usersMessagesRead = -3;  // sign-extended to 32 bits
    s.messagesLeft = 32767;
    s.defaultProtocol = "";
    WriteDropFile(fake.door);
    const std::string r = ReadBytes(UsersSysPath());
    EXPECT_EQ(r.substr(141, 1), " ");
    // 70000 - 65536 = 4464 is what remains in two bytes.
    EXPECT_EQ(r.substr(145, 2), Le16(70000 - 65536));
    // 300 - 256 = 44, which is 0x2C.
    EXPECT_EQ(r.substr(149, 1), std::string(1, '\x2C'));
    EXPECT_EQ(r.substr(150, 2), "\xFF\xFF");
    EXPECT_EQ(r.substr(152, 2), Le16(9));
    EXPECT_EQ(r.substr(154, 4), "\xFB\xFF\xFF\xFF");
    EXPECT_EQ(r.substr(236, 1), std::string(1, '\x01'));
    EXPECT_EQ(r.substr(250, 4), "\xFD\xFF\xFF\xFF");
    EXPECT_EQ(r.substr(254, 4), Le32(32767));
}

TEST_F(UsersSysTest, LogOffAddsTheVisitAndTheDate) {
    for (int16_t localMode : {int16_t{0}, int16_t{1}}) {
        SCOPED_TRACE(localMode);
        // Both files are restored and the log is removed for each round, since the round before
        // has rewritten the records and may have created the log.
        WriteBytes(UsersSysPath(), UsersSysRecord());
        WriteBytes(PcboardSysPath(), PcboardSysRecord());
        std::filesystem::remove(CallerLogPath());
        FakeDoor door;
        door.clock.date = {1992, 12, 21};
        door.clock.Set(10, 45, 30);
        door.state().dropFilePath = dir + "/USERS.SYS";
        ReadDropFileAs(door.door, DropKind::UsersSys);
        door.state().localMode = localMode;
        door.state().minutesUsed = 23;
        door.state().timeAdjustMinutes = -5;
        door.state().loggingOff = true;
        WriteDropFile(door.door);

        std::string usersSys = UsersSysRecord();
        usersSys[39] = 1;
        // The years since 1900 count 365.25 days each, giving 33603 for 1992; 334 days precede
        // December in a common year, and the 21st makes it 33958.
        usersSys.replace(132, 2, Le16((1992 * 36525 - 69397500) / 100 + 21 + 334));
        usersSys.replace(134, 6, "10:45 ");
        // At log off the minutes of this visit are added as well: -5 + 1234 + 23 = 1252.
        usersSys.replace(220, 2, Le16(-5 + 1234 + 23));
        EXPECT_EQ(ReadBytes(UsersSysPath()), usersSys);
        // The four switches keep their two characters each and everything after them is blanked, 9
        // + 119 = 128 bytes in all.
        EXPECT_EQ(ReadBytes(PcboardSysPath()), "-1 0-1 0 " + std::string(119, ' '));
        // A sysop at the console is not written into the caller log.
        EXPECT_EQ(std::filesystem::exists(CallerLogPath()), !localMode);
    }
}

TEST_F(UsersSysTest, ShortPcboardSysBesideShowsErrorReadingPcboardSys) {
    WriteBytes(PcboardSysPath(), PcboardSysRecord().substr(0, 100));
    // A refused file is an ordinary end with exit code 0, not a trapped error; the user gets one
    // bell and a message that names the file without its directory.
    EXPECT_EQ(DoorExitCode([&] { Read(); }), 0);
    EXPECT_EQ(fake.mirror.bells, 1);
    const std::string screen = ScreenText(fake.screen);
    EXPECT_NE(screen.find("Error reading PCBOARD.SYS"), std::string::npos);
    EXPECT_EQ(screen.find(dir), std::string::npos);
}

TEST_F(UsersSysTest, ShortUsersSysReadsAsNulBytesAndIsWrittenWhole) {
    // The cut at 150 falls right after the screen length at offset 149, so that is the last field
    // with a real value and the uploads at 150 already read as 0.
    WriteBytes(UsersSysPath(), UsersSysRecord().substr(0, 150));
    DoorState& s = Read();
    EXPECT_EQ(s.userName, "JOHN Q PUBLIC");
    EXPECT_EQ(s.screenLength, 24);
    EXPECT_EQ(s.totalUploads, 0);
    EXPECT_EQ(s.messagesLeft, 0);
    WriteDropFile(fake.door);
    // The messages left occupy bytes 254 to 257, so a whole record is 258 bytes and the write
    // fills up the missing part.
    EXPECT_EQ(ReadBytes(UsersSysPath()).size(), 258u);
}

TEST_F(UsersSysTest, LooksForUsersDatBesideUsersSys) {
    // Without the variable, a PCBOARD.DAT beside it is not the one read.
    std::filesystem::rename(dir + "/users.dat", dir + "/pcboard.dat");
    EXPECT_EQ(FileErrorNumberOf([&] { Read(); }), 53);
}

TEST_F(UsersSysTest, MissingUsersSysGoesToTheErrorTrap) {
    std::filesystem::remove(UsersSysPath());
    EXPECT_EQ(FileErrorNumberOf([&] { Read(); }), 53);
}

// Months are counted as in a common year even in a leap year: 1 March 2000 is 36525 + 59 + 1, with
// 59 days for January and February. The year 2200 gives 109576, which leaves 44040 in 16 bits.
TEST(PcbDateNumber, CountsDaysWithoutLeapDays) {
    struct Case {
        CalendarDate date;
        int number;
    };
    const Case cases[] = {
        {{1992, 2, 15}, (1992 * 36525 - 69397500) / 100 + 15 + 31},
        {{1980, 1, 1}, 29220 + 1},
        {{1992, 12, 31}, 33603 + 334 + 31},
        {{2000, 3, 1}, 36525 + 59 + 1},
        {{2024, 12, 31}, 45291 + 334 + 31},
        {{2200, 1, 1}, 109575 + 1 - 65536},  // only the low 16 bits are kept
    };
    for (const Case& c : cases)
        EXPECT_EQ(PcbDateNumber(c.date), c.number) << c.date.year << "-" << c.date.month;
}

}  // namespace
