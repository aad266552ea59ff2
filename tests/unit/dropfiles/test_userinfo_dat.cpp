#include "text_drop_file_test.h"

namespace {

const std::vector<std::string> kDoorSys = {
    "COM2:",
    "9600",
    "8",
    "1",
    "19200",
    "Y",
    "N",
    "N",
    "N",
    "JOHN DOE",  // 1-10
    "SPRINGFIELD, IL",
    "217-555-1212",
    "217-555-3434",
    "SECRET",
    "50",
    "42",  // 11-16
    "12-20-92",
    "2700",
    "45",
    "GR",
    "24",
    "N",
    "1,2,3",
    "1",
    "12/31/99",
    "17",  // 17-26
    "Z",
    "7",
    "12",
    "150",
    "1000",
    "01/01/60",
    "C:\\BBS\\",
    "C:\\BBS\\GEN\\",  // 27-34
    "JOHN SYSOP",
    "JD",
    "23:00",
    "N",
    "Y",
    "Y",
    "7",
    "0",
    "12/19/92",
    "09:55",  // 35-44
    "08:30",
    "10",
    "2",
    "300",
    "1200",
    "NICE GUY",
    "3",
    "4",  // 45-52
};

const std::vector<std::string> kUserinfo = {
    "MARY JONES",      // 1
    "2400",            // 2
    "0",               // 3
    "N",               // 4
    "Y",               // 5
    "09:58 12-21-92",  // 6
    "X",               // 7
    "40",              // 8
    "0",
    "0",
    "0",
    "0",
    "0",
    "0",   // 9-14
    "MJ",  // 15
    "0",
    "0",
    "0",         // 16-18
    "12/18/92",  // 19
};

class UserinfoDatTest : public TextDropFileTest {
  protected:
    // The BBS writes both files into one directory; start-up names USERINFO.DAT.
    void ReadBoth(const std::vector<std::string>& doorSys,
                  const std::vector<std::string>& userinfo) {
        dir.Put("door.sys", CrLfLines(doorSys));
        GiveDropFile("USERINFO.DAT", userinfo);
        ReadDropFile(door());
    }
    static std::vector<std::string> With(std::vector<std::string> lines,
                                         std::vector<std::pair<int, std::string>> changes) {
        for (auto& [line, text] : changes) lines[static_cast<size_t>(line - 1)] = text;
        return lines;
    }
};

TEST_F(UserinfoDatTest, OverridesDoorSysAndOnlyDoorSysIsWrittenBack) {
    ReadBoth(kDoorSys, kUserinfo);
    EXPECT_EQ(state().dropKind, DropKind::UserinfoDat);
    EXPECT_EQ(state().dropFilePath, ToUpper(dir.File("USERINFO.DAT")));
    EXPECT_EQ(state().userName, "MARY JONES");
    EXPECT_EQ(state().connectSpeed, "2400");
    EXPECT_EQ(state().comPort, 2);
    EXPECT_EQ(state().passThrough.doorSysLine39, "N");
    EXPECT_TRUE(state().errorCorrected);
    EXPECT_EQ(state().logonTime, "09:58");
    EXPECT_EQ(state().logonMinutes, 598);
    EXPECT_EQ(state().minutesLeftAtStart, 40);
    EXPECT_EQ(state().userAlias, "MJ");
    EXPECT_EQ(state().lastNewFilesScan, "12/18/92");
    EXPECT_EQ(state().securityLevel, 50);  // the DOOR.SYS values stay

    SpendMinutes(10);
    WriteDropFile(door());
    EXPECT_EQ(dir.Get("door.sys"), CrLfLines(With(kDoorSys, {{10, "MARY JONES"},
                                                             {19, "30"},
                                                             {36, "MJ"},
                                                             {38, "Y"},
                                                             {39, "N"},
                                                             {43, "12/18/92"},
                                                             {44, "09:58"}})));
    EXPECT_EQ(dir.Get("userinfo.dat"), CrLfLines(kUserinfo));
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"door.sys", "userinfo.dat"}));
}

TEST_F(UserinfoDatTest, SpeedLineDecidesLocalWhateverDoorSysSaid) {
    struct Case {
        std::string doorSysPort, speedLine;
        int16_t comPort;
        std::string connectSpeed;
    };
    const Case cases[] = {
        {"COM2:", "LOCAL", 2, "LOCAL"},
        {"COM0:", "9600", 0, "9600"},
        {"COM5", "14400", 0, "14400"},
    };
    for (const auto& c : cases) {
        state() = DoorState{};
        ReadBoth(With(kDoorSys, {{1, c.doorSysPort}}), With(kUserinfo, {{2, c.speedLine}}));
        EXPECT_EQ(state().comPort, c.comPort) << c.doorSysPort;
        EXPECT_EQ(state().connectSpeed, c.connectSpeed) << c.speedLine;
        EXPECT_EQ(state().baudText, "9600");
    }
}

TEST_F(UserinfoDatTest, ErrorCorrectionIsExactlyY) {
    const std::pair<std::string, int16_t> cases[] = {{"Y", 1}, {"y", 0}, {"N", 0}, {"YES", 0}};
    for (const auto& [line, corrected] : cases) {
        ReadBoth(kDoorSys, With(kUserinfo, {{5, line}}));
        EXPECT_EQ(state().errorCorrected, corrected) << line;
    }
}

TEST_F(UserinfoDatTest, MissingLinesAtTheEndReadAsEmpty) {
    ReadBoth(kDoorSys, {"MARY JONES", "2400"});
    EXPECT_EQ(state().userName, "MARY JONES");
    EXPECT_EQ(state().minutesLeftAtStart, 0);
    EXPECT_EQ(state().userAlias, "");
    EXPECT_EQ(state().logonTime, "");
}

TEST_F(UserinfoDatTest, MissingDoorSysIsFileNotFoundBeforeUserinfoIsRead) {
    GiveDropFile("USERINFO.DAT", kUserinfo);
    EXPECT_EQ(FailureNumber([&] { ReadDropFile(door()); }), 53);
    EXPECT_NE(state().userName, "MARY JONES");
}

}  // namespace
