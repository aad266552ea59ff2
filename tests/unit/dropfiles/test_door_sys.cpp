#include "dropfiles/door_sys.h"
#include "dropfiles/drop_file.h"
#include "dropfiles/formats.h"
#include "frame/start_up.h"
#include "text/text.h"
#include "text_drop_file_test.h"

namespace {

// A DOOR.SYS as a BBS writes it for a caller on COM2.
const std::vector<std::string> kDoorSys = {
    "COM2:",            // 1 port
    "19200",            // 2 connection speed
    "8",                // 3 data bits
    "3",                // 4 node
    "38400",            // 5 locked speed
    "Y",                // 6 screen display
    "N",                // 7 printer
    "Y",                // 8 page bell
    "Y",                // 9 caller alarm
    "JOHN Q DOE",       // 10 name
    "SPRINGFIELD, IL",  // 11 city
    "217-555-1212",     // 12 home phone
    "217-555-3434",     // 13 data phone
    "SECRET",           // 14 password
    "110",              // 15 security level
    "1234",             // 16 times on
    "01-15-93",         // 17 last date called
    "3600",             // 18 seconds left
    "60",               // 19 minutes left
    "GR",               // 20 graphics
    "24",               // 21 screen length
    "N",                // 22 expert
    "1,2,3,4",          // 23 conferences
    "2",                // 24 conference exited from
    "12/31/99",         // 25 expiration
    "117",              // 26 user record
    "Z",                // 27 protocol
    "41",               // 28 uploads
    "312",              // 29 downloads
    "150",              // 30 K today
    "2048",             // 31 daily limit K
    "04/01/60",         // 32 birth date
    "C:\\PCB\\MAIN\\",  // 33 main directory
    "C:\\PCB\\GEN\\",   // 34 GEN directory
    "SYSOP SAM",        // 35 sysop
    "JQD",              // 36 alias
    "02:00",            // 37 event time
    "Y",                // 38 error corrected
    "N",                // 39 ANSI / NG
    "Y",                // 40 record locking
    "7",                // 41 default colour
    "-10",              // 42 time credits
    "01/14/93",         // 43 new-files scan
    "09:50",            // 44 time of this call
    "21:13",            // 45 time of last call
    "99",               // 46 max daily files
    "4",                // 47 files today
    "75000",            // 48 K uploaded
    "123456",           // 49 K downloaded
    "LIKES ANSI ART",   // 50 comment
    "17",               // 51 doors opened
    "9",                // 52 messages left
};

std::vector<std::string> With(std::vector<std::string> lines,
                              const std::vector<std::pair<int, std::string>>& changes) {
    for (const auto& [line, text] : changes) lines[static_cast<size_t>(line - 1)] = text;
    return lines;
}

class DoorSysTest : public TextDropFileTest {
  protected:
    void Give(const std::vector<std::string>& lines) { GiveDropFile("DOOR.SYS", lines); }
    void Give(const std::string& bytes) { GiveDropFile("DOOR.SYS", bytes); }
    Ending Read() {
        return EndingOf([&] { EndOnRefusedDropFile(door(), ReadDropFile(door())); });
    }
    std::vector<std::string> WrittenLines() { return SplitTextLines(dir.Get("door.sys")); }
};

TEST_F(DoorSysTest, ReadsEveryLineIntoTheRecord) {
    Give(kDoorSys);
    ASSERT_EQ(Read().kind, Ending::Returned);
    const DoorState& s = state();
    EXPECT_EQ(s.dropKind, DropKind::DoorSys);
    EXPECT_EQ(s.comPort, 2);
    EXPECT_EQ(s.comPortText, "COM2:");
    EXPECT_EQ(s.connectSpeed, "19200");
    EXPECT_EQ(s.dataBits, 8);
    EXPECT_EQ(s.nodeNumber, 3);
    EXPECT_EQ(s.portSpeed, "38400");
    EXPECT_TRUE(s.localDisplay);
    EXPECT_FALSE(s.printerOn);
    EXPECT_TRUE(s.pageBell);
    EXPECT_TRUE(s.callerAlarm);
    EXPECT_EQ(s.userName, "JOHN Q DOE");
    EXPECT_EQ(s.userCity, "SPRINGFIELD, IL");
    EXPECT_EQ(s.password, "SECRET");
    EXPECT_EQ(s.securityLevel, 110);
    EXPECT_EQ(s.timesOn, 1234);
    EXPECT_EQ(s.lastDateCalled, "01-15-93");
    EXPECT_EQ(s.secondsLeftText, "3600");
    EXPECT_EQ(s.minutesLeftAtStart, 60);
    EXPECT_TRUE(s.colourMode);
    EXPECT_EQ(s.screenLength, 24);
    EXPECT_EQ(s.userRecord, 117);
    EXPECT_EQ(s.totalUploads, 41);
    EXPECT_EQ(s.dailyDownloadMaxK, 2048);
    EXPECT_TRUE(s.errorCorrected);
    EXPECT_EQ(s.defaultColor, 7);
    EXPECT_EQ(s.timeCredits, -10);
    EXPECT_EQ(s.logonTime, "09:50");
    EXPECT_EQ(s.logonMinutes, 590);
    EXPECT_EQ(s.maxDailyFiles, 99);
    EXPECT_EQ(s.totalUploadK, 75000);
    EXPECT_EQ(s.totalDownloadK, 123456);
    EXPECT_EQ(s.doorsOpened, 17);
    EXPECT_EQ(s.messagesLeft, 9);
    EXPECT_FALSE(s.localMode);  // start-up derives it
}

TEST_F(DoorSysTest, WritesEveryLineBackWithTheTimeLeftNow) {
    Give(kDoorSys);
    Read();
    fake.clock.Advance(10 * 60);  // ten minutes in the door
    UpdateTimeLeft(door());
    state().pageBell = false;  // the sysop's toggles go back to the BBS
    state().printerOn = true;

    WriteDropFile(door());

    EXPECT_EQ(WrittenLines(), With(kDoorSys, {{7, "Y"}, {8, "N"}, {9, "N"}, {19, "50"}}));
    EXPECT_EQ(dir.Get("door.sys").substr(dir.Get("door.sys").size() - 3), "9\r\n");
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"door.sys"});  // replaced, nothing left beside
}

TEST_F(DoorSysTest, WrittenBackFormsOfChangedLines) {
    struct Case {
        int line;
        std::string read, written;
    };
    for (const Case& c :
         {Case{17, "01/15/93", "01-15-93"}, Case{17, "01-15-1993", "01-15-93"}, Case{38, "N", "N"},
          Case{38, "y", "N"}, Case{6, "y", "N"}, Case{1, "COM0:", "COM0:"},
          Case{19, "500 minutes", "500"}, Case{15, "  120  ", "120"}, Case{3, "8N1", "8"}}) {
        Give(With(kDoorSys, {{c.line, c.read}}));
        ASSERT_EQ(Read().kind, Ending::Returned);
        UpdateTimeLeft(door());

        WriteDropFile(door());

        EXPECT_EQ(WrittenLines()[static_cast<size_t>(c.line - 1)], c.written)
            << c.line << " " << c.read;
    }
}

TEST_F(DoorSysTest, OnlyAComPortOneToFourKeepsTheCallerRemote) {
    struct Case {
        const char* port;
        int16_t comPort;
        const char* connectSpeed;
    };
    for (const Case c :
         {Case{"COM1:", 1, "19200"}, Case{"COM4:", 4, "19200"}, Case{"COM2", 2, "19200"},
          Case{"COM4", 4, "19200"}, Case{"COM0:", 0, "LOCAL"}, Case{"COM0", 0, "LOCAL"},
          Case{"com1:", 0, "LOCAL"}, Case{"COM5:", 0, "LOCAL"}, Case{"COM5", 0, "LOCAL"},
          Case{"COM1::", 0, "LOCAL"}, Case{"COM12", 0, "LOCAL"}}) {
        Give(With(kDoorSys, {{1, c.port}}));
        Read();
        EXPECT_EQ(state().comPort, c.comPort) << c.port;
        EXPECT_EQ(state().connectSpeed, c.connectSpeed) << c.port;
        EXPECT_EQ(state().baudText, "19200") << c.port;
    }
}

TEST_F(DoorSysTest, ShortFilesEndTheDoor) {
    struct Case {
        std::string bytes;
        Ending::Kind kind;
        int code;
    };
    const std::vector<std::string> fiftyOne(kDoorSys.begin(), kDoorSys.end() - 1);
    for (const Case& c : {Case{CrLfLines(fiftyOne), Ending::Fault, 62},
                          Case{"COM1:\r\n96\r\n", Ending::Exited, 0}}) {
        Give(c.bytes);
        const Ending ending = Read();
        EXPECT_EQ(ending.kind, c.kind);
        EXPECT_EQ(ending.code, c.code);
        EXPECT_EQ(dir.Get("door.sys"), c.bytes);  // nothing written
    }
}

TEST_F(DoorSysTest, FileBelow12BytesShowsErrorReadingWithItsPath) {
    Give(std::string("COM1:\r\n96\r\n"));
    fake.screen.MoveCursor(2, 1);

    Read();

    EXPECT_EQ(Row(2), "Error reading " + ToUpper(dir.File("DOOR.SYS")));
    EXPECT_EQ(fake.mirror.bells, 1);
    EXPECT_EQ(fake.clock.waitedSeconds, 0);
}

TEST_F(DoorSysTest, MissingFileIsErrorFileNotFound) {
    state().dropFilePath = ToUpper(dir.File("DOOR.SYS"));
    const Ending ending = Read();
    EXPECT_EQ(ending.kind, Ending::Fault);
    EXPECT_EQ(ending.code, 53);
    EXPECT_FALSE(dir.Exists("DOOR.SYS"));
}

TEST_F(DoorSysTest, UserinfoCallerWritesTheDoorSysBesideIt) {
    Give(kDoorSys);
    ReadDropFileAs(door(), DropKind::DoorSys);
    state().dropKind = DropKind::UserinfoDat;
    state().dropFilePath = ToUpper(dir.File("USERINFO.DAT"));
    UpdateTimeLeft(door());

    WriteDropFile(door());

    EXPECT_EQ(state().dropFilePath, ToUpper(dir.File("USERINFO.DAT")));
    EXPECT_EQ(WrittenLines().size(), 52u);
    EXPECT_FALSE(dir.Exists("USERINFO.DAT"));
}

}  // namespace
