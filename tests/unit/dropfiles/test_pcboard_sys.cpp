/*
 * Checks the PCBOARD.SYS kind of drop file from the first read to the write at return. The reader
 * takes the session from the record, follows the configuration to the users file, and picks the
 * caller's record there by the number stored in the session. Tests that vary the input patch one
 * field of a sound record and read it with a fresh FakeDoor, so nothing carries over between
 * rounds. On writing, the bytes must equal the old file except for the fields the door owns.
 */
#include <gtest/gtest.h>

#include "dropfiles/drop_file.h"
#include "frame/start_up.h"
#include "pcb_fixtures.h"

namespace {

using namespace pcb_test;

class PcboardSysTest : public PcbFiles {
  protected:
    void SetUp() override {
        PcbFiles::SetUp();
        fake.state().dropFilePath = dir + "/PCBOARD.SYS";
    }
    // A refused file ends the door inside this call, so tests of that case wrap it in
    // DoorExitCode.
    DoorState& Read() {
        EndOnRefusedDropFile(fake.door, ReadDropFileAs(fake.door, DropKind::PcboardSys));
        return fake.state();
    }
};

TEST_F(PcboardSysTest, ReadsTheCallerFromPcboardSysAndTheUsersFile) {
    const DoorState& s = Read();
    EXPECT_EQ(s.dropKind, DropKind::PcboardSys);
    // PCBOARD.SYS
    EXPECT_TRUE(s.localDisplay);
    EXPECT_FALSE(s.printerOn);
    EXPECT_TRUE(s.pageBell);
    EXPECT_FALSE(s.callerAlarm);
    EXPECT_EQ(s.pcbSysopNext, "");
    EXPECT_TRUE(s.errorCorrected);
    EXPECT_EQ(s.graphicsText, "Y");
    EXPECT_TRUE(s.colourMode);
    EXPECT_EQ(s.passThrough.pcbNodeChat, "U");
    EXPECT_EQ(s.portSpeed, "38400");
    EXPECT_EQ(s.connectSpeed, "14400");
    EXPECT_EQ(s.userRecord, 2);
    EXPECT_EQ(s.firstName, "JOHN");
    EXPECT_EQ(s.password, "SECRET");
    // The logon time 10:15 in minutes since midnight, 10 * 60 + 15.
    EXPECT_EQ(s.logonMinutes, 615);
    EXPECT_EQ(s.minutesUsed, 3);
    EXPECT_EQ(s.logonTime, "10:15");
    EXPECT_EQ(s.timeLimit, 60);
    // The record holds kilobytes and the state holds bytes; writing divides again.
    EXPECT_EQ(s.downloadLimitBytes, 100 * 1024);
    EXPECT_EQ(s.conferenceNumber, "2");
    // Kept with its blanks as stored, unlike the names, which are trimmed.
    EXPECT_EQ(s.pcbLanguage, ".SP ");
    EXPECT_EQ(s.userName, "JOHN Q PUBLIC");
    EXPECT_EQ(s.minutesLeftAtStart, 57);
    EXPECT_EQ(s.nodeNumber, 3);
    EXPECT_EQ(s.comPort, 2);
    // PCBOARD.DAT line 30
    EXPECT_EQ(s.callerLogPath, callerLogBase);
    // users file, record 2 (record 1 is the sysop's)
    EXPECT_EQ(s.userCity, "SPRINGFIELD, IL");
    EXPECT_EQ(s.dataPhone, "217-555-0100");
    EXPECT_EQ(s.homePhone, "217-555-0199");
    EXPECT_EQ(s.lastDateCalled, "12-20-92");
    EXPECT_EQ(s.expertMode, "N");
    EXPECT_EQ(s.defaultProtocol, "Z");
    EXPECT_EQ(s.lastNewFilesScan, "921219");
    EXPECT_EQ(s.securityLevel, 110);
    EXPECT_EQ(s.timesOn, 345);
    EXPECT_EQ(s.screenLength, 24);
    EXPECT_EQ(s.totalUploads, 12);
    // Two-byte counters are signed, so the stored bytes FE FF mean -2.
    EXPECT_EQ(s.totalDownloads, -2);
    // The comment keeps its padding to 30 characters here, whereas the USERS.SYS kind gives it
    // trimmed.
    EXPECT_EQ(s.userComment, Field("Likes ANSI art", 30));
    EXPECT_EQ(s.elapsedMinutes, 1234);
    EXPECT_EQ(s.expirationDate, "931231");
}

TEST_F(PcboardSysTest, UpdateKeepsEveryByteTheDoorDoesNotOwn) {
    // A BBS may keep more after record 1; it must survive too.
    const std::string tail = "\x1A trailing BBS data";
    WriteBytes(PcboardSysPath(), PcboardSysRecord() + tail);
    DoorState& s = Read();
    s.minutesUsed = 23;  // twenty minutes in the door
    s.minutesLeft = 37;
    WriteDropFile(fake.door);

    std::string expected = PcboardSysRecord() + tail;
    // The record says 3 minutes used and 57 left; twenty more minutes make 23 and 37. These two
    // numbers are the only bytes that an ordinary return changes, and the tail past the record
    // must stay in place.
    expected.replace(54, 2, Le16(23));
    expected.replace(109, 2, Le16(37));
    EXPECT_EQ(ReadBytes(PcboardSysPath()), expected);
    EXPECT_FALSE(std::filesystem::exists(CallerLogPath()));
}

// Each case changes one field of the state and names the offset and bytes that must change with
// it. The replacement is as long as the field, so every other byte is still compared. For the
// download limit 250 * 1024 + 1023 bytes is cut down to 250 kilobytes, and the language is trimmed
// on the left and padded to four characters.
TEST_F(PcboardSysTest, UpdateWritesBackWhatTheSysopChanged) {
    struct Case {
        const char* change;
        void (*apply)(DoorState&);
        size_t offset;
        std::string bytes;
    };
    const Case cases[] = {
        {"display off", [](DoorState& s) { s.localDisplay = false; }, 0, " 0"},
        {"printer on", [](DoorState& s) { s.printerOn = true; }, 2, "-1"},
        {"page bell off", [](DoorState& s) { s.pageBell = false; }, 4, " 0"},
        {"alarm on", [](DoorState& s) { s.callerAlarm = true; }, 6, "-1"},
        {"Alt-X", [](DoorState& s) { s.pcbSysopNext = "X"; }, 8, "X"},
        {"Alt-N", [](DoorState& s) { s.pcbSysopNext = "N"; }, 8, "N"},
        {"Alt-X twice", [](DoorState& s) { s.pcbSysopNext = " "; }, 8, " "},
        {"graphics N", [](DoorState& s) { s.graphicsText = "N"; }, 11, "N"},
        {"download limit", [](DoorState& s) { s.downloadLimitBytes = 250 * 1024 + 1023; }, 63,
         Le16(250)},
        {"language", [](DoorState& s) { s.pcbLanguage = " FR"; }, 80, "FR  "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        WriteBytes(PcboardSysPath(), PcboardSysRecord());
        FakeDoor door;
        door.state().dropFilePath = dir + "/PCBOARD.SYS";
        ReadDropFileAs(door.door, DropKind::PcboardSys);
        // These are the values already in the record, so the time fields come out unchanged and
        // only the case's own bytes can differ.
        door.state().minutesUsed = 3;
        door.state().minutesLeft = 57;
        c.apply(door.state());
        WriteDropFile(door.door);

        std::string expected = PcboardSysRecord();
        expected.replace(c.offset, c.bytes.size(), c.bytes);
        EXPECT_EQ(ReadBytes(PcboardSysPath()), expected);
    }
}

TEST_F(PcboardSysTest, ConnectSpeedLocalInAnyCaseIsLocal) {
    // The field is trimmed, and the word for a local caller is stored in capitals whatever its
    // case in the file, so later comparisons need only one spelling.
    const std::pair<std::string, std::string> cases[] = {
        {"Local", "LOCAL"}, {"local", "LOCAL"}, {"LOCAL", "LOCAL"}, {" 2400", "2400"}};
    for (const auto& [field, speed] : cases) {
        std::string record = PcboardSysRecord();
        record.replace(18, 5, Field(field, 5));
        WriteBytes(PcboardSysPath(), record);
        FakeDoor door;
        door.state().dropFilePath = dir + "/PCBOARD.SYS";
        ReadDropFileAs(door.door, DropKind::PcboardSys);
        EXPECT_EQ(door.state().connectSpeed, speed) << field;
    }
}

TEST_F(PcboardSysTest, EmptyConnectSpeedEndsTheDoorSilently) {
    std::string record = PcboardSysRecord();
    record.replace(18, 5, "     ");
    WriteBytes(PcboardSysPath(), record);
    // An all-blank speed ends the door with code 0 like a short file does, but without the bell
    // and with all 25 rows of 80 columns still blank.
    EXPECT_EQ(DoorExitCode([&] { Read(); }), 0);
    EXPECT_EQ(fake.mirror.bells, 0);
    EXPECT_EQ(ScreenText(fake.screen), std::string(25 * 80, ' '));
}

TEST_F(PcboardSysTest, GraphicsCharacterYAloneSwitchesColourOn) {
    // The comparison is exact: a small y, a blank and a NUL all count as no, and the text in the
    // state is then N rather than the byte that was read.
    const std::tuple<char, const char*, bool> cases[] = {{'Y', "Y", true},
                                                         {'N', "N", false},
                                                         {'y', "N", false},
                                                         {' ', "N", false},
                                                         {'\0', "N", false}};
    for (const auto& [byte, text, colour] : cases) {
        std::string record = PcboardSysRecord();
        record[11] = byte;
        WriteBytes(PcboardSysPath(), record);
        FakeDoor door;
        door.state().dropFilePath = dir + "/PCBOARD.SYS";
        ReadDropFileAs(door.door, DropKind::PcboardSys);
        EXPECT_EQ(door.state().graphicsText, text) << int(byte);
        EXPECT_EQ(door.state().colourMode, colour) << int(byte);
    }
}

TEST_F(PcboardSysTest, NodeNumberIsTheUnsignedByteAndComPortTheDigit) {
    // The node byte must not be taken as a signed char, or 0xC8 would give -56 instead of 200. The
    // port is a character, and one that is not a digit gives 0.
    const std::tuple<char, int16_t, char, int16_t> cases[] = {
        {'\x00', 0, '1', 1}, {'\x01', 1, '4', 4}, {'\xC8', 200, ' ', 0}, {'\xFF', 255, 'A', 0}};
    for (const auto& [nodeByte, node, portChar, port] : cases) {
        std::string record = PcboardSysRecord();
        record[111] = nodeByte;
        record[125] = portChar;
        WriteBytes(PcboardSysPath(), record);
        FakeDoor door;
        door.state().dropFilePath = dir + "/PCBOARD.SYS";
        ReadDropFileAs(door.door, DropKind::PcboardSys);
        EXPECT_EQ(door.state().nodeNumber, node);
        EXPECT_EQ(door.state().comPort, port);
    }
}

TEST_F(PcboardSysTest, ShortFileShowsErrorReadingAndEnds) {
    // Even 127 bytes, one less than the 128 written at log off, are refused. The refusal must not
    // touch the file.
    for (size_t length : {0, 1, 127}) {
        const std::string shortFile = PcboardSysRecord().substr(0, length);
        WriteBytes(PcboardSysPath(), shortFile);
        FakeDoor door;
        door.state().dropFilePath = dir + "/PCBOARD.SYS";
        EXPECT_EQ(DoorExitCode([&] {
                      EndOnRefusedDropFile(door.door,
                                           ReadDropFileAs(door.door, DropKind::PcboardSys));
                  }),
                  0)
            << length;
        EXPECT_EQ(door.mirror.bells, 1);
        // Here the message shows the full path as the drop file was given, unlike the one for a
        // PCBOARD.SYS found beside USERS.SYS.
        EXPECT_NE(ScreenText(door.screen).find("Error reading " + dir + "/PCBOARD.SYS"),
                  std::string::npos);
        EXPECT_EQ(ReadBytes(PcboardSysPath()), shortFile);
    }
}

TEST_F(PcboardSysTest, MissingFilesGoToTheErrorTrap) {
    struct Case {
        const char* what;
        std::string removed;
        int error;
    };
    const Case cases[] = {
        {"PCBOARD.SYS", "/pcboard.sys", 53},
        {"PCBOARD.DAT", "/pcboard.dat", 53},
        {"users file", "/main/users", 53},
    };
    for (const Case& c : cases) {
        // Puts all the files back, because the round before has removed one of them.
        WriteNode();
        std::filesystem::remove(dir + c.removed);
        FakeDoor door;
        door.state().dropFilePath = dir + "/PCBOARD.SYS";
        EXPECT_EQ(FileErrorNumberOf([&] { ReadDropFileAs(door.door, DropKind::PcboardSys); }),
                  c.error)
            << c.what;
    }
}

// A record number beyond the end of the users file is no error. Texts come back as NULs in their
// full width, numbers as 0, and the date still gets its two hyphens between the NUL pairs.
TEST_F(PcboardSysTest, UserRecordPastTheEndReadsAsNulBytes) {
    std::string record = PcboardSysRecord();
    record.replace(23, 2, Le16(9));  // the users file holds 2 records
    WriteBytes(PcboardSysPath(), record);
    const DoorState& s = Read();
    EXPECT_EQ(s.userCity, std::string(24, '\0'));
    EXPECT_EQ(s.securityLevel, 0);
    EXPECT_EQ(s.timesOn, 0);
    EXPECT_EQ(s.lastDateCalled, std::string("\0\0-\0\0-\0\0", 8));
}

TEST_F(PcboardSysTest, UsersFileEndingInsideTheRecordKeepsWhatIsThere) {
    const std::string whole = ReadBytes(usersFile);
    // Records are 400 bytes long, so 520 bytes hold record 1 and the first 120 bytes of record 2.
    // Fields before the cut keep their values and those after it read as NULs.
    WriteBytes(usersFile, whole.substr(0, 400 + 120));  // record 2 cut after its downloads
    const DoorState& s = Read();
    EXPECT_EQ(s.userCity, "SPRINGFIELD, IL");
    EXPECT_EQ(s.totalDownloads, -2);
    EXPECT_EQ(s.elapsedMinutes, 0);
    EXPECT_EQ(s.expirationDate, std::string(6, '\0'));
}

TEST_F(PcboardSysTest, UserRecordBelowOneIsABadRecordNumber) {
    // The number is a signed 16-bit value: FF FF means -1 and must give error 63. Read as 65535 it
    // would merely lie past the end and pass as an empty record.
    for (int userRecord : {0, -1}) {
        std::string record = PcboardSysRecord();
        record.replace(23, 2, Le16(userRecord));
        WriteBytes(PcboardSysPath(), record);
        FakeDoor door;
        door.state().dropFilePath = dir + "/PCBOARD.SYS";
        EXPECT_EQ(FileErrorNumberOf([&] { ReadDropFileAs(door.door, DropKind::PcboardSys); }), 63)
            << userRecord;
    }
}

}  // namespace
