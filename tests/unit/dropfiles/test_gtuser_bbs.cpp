#include "text_drop_file_test.h"

namespace {

// security, first, last, (unused), speed, graphics, date, minutes A, B, rest, logon time
const std::string kGtuser = "Z JOHN DOE 17 2400,9600 ANSI 12/20/92 30 45 0 09:50";

class GtuserBbsTest : public TextDropFileTest {
  protected:
    GtuserBbsTest() {
        fake.door.work.configLines = {
            "C:\\GT\\GTUSER.BBS", "THE CASTLE BBS", "JOHN", "SYSOP", "2", "3"};
    }
    void Read(const std::string& line) {
        GiveDropFile("GTUSER.BBS", line + "\r\n");
        ReadDropFileAs(door(), DropKind::GtuserBbs);
    }
};

TEST_F(GtuserBbsTest, ReadsTheCallerFromTheOneLine) {
    Read(kGtuser);
    EXPECT_EQ(state().dropKind, DropKind::GtuserBbs);
    EXPECT_EQ(state().securityLevel, 27);
    EXPECT_EQ(state().firstName, "JOHN");
    EXPECT_EQ(state().lastName, "DOE");
    EXPECT_EQ(state().userName, "JOHN DOE");
    EXPECT_EQ(state().portSpeed, "2400");
    EXPECT_EQ(state().connectSpeed, "9600");
    EXPECT_TRUE(state().colourMode);
    EXPECT_EQ(state().lastDateCalled, "12/20/92");
    EXPECT_EQ(state().logonTime, "09:50");
    EXPECT_EQ(state().logonMinutes, 590);
    EXPECT_EQ(state().minutesLeftAtStart, 20);  // 30 allowed, 10 used before the door
    EXPECT_EQ(state().comPortText, "2");
    EXPECT_EQ(state().comPort, 2);
    EXPECT_EQ(state().nodeNumber, 3);
    EXPECT_TRUE(state().localDisplay);
    EXPECT_EQ(state().timesOn, 1);
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"gtuser.bbs"});
}

TEST_F(GtuserBbsTest, SecurityCharacter) {
    const std::pair<char, int32_t> cases[] = {{'0', 62}, {'9', 53}, {'A', 52}, {'Z', 27},
                                              {'a', 26}, {'z', 1},  {'#', 63}, {'\xB0', 63}};
    for (const auto& [character, level] : cases) {
        Read(std::string(1, character) + kGtuser.substr(1));
        EXPECT_EQ(state().securityLevel, level) << character;
    }
}

TEST_F(GtuserBbsTest, SpeedAndGraphicsFields) {
    struct Case {
        std::string speed, graphics;
        std::string portSpeed, connectSpeed;
        bool colour;
    };
    const Case cases[] = {
        {"2400,9600", "ANSI", "2400", "9600", true},
        {"9600", "ASCII", "", "9600", false},
        {"LOCAL", "ansi", "", "LOCAL", false},
        {"38400,LOCAL", "ANSI", "38400", "LOCAL", true},
    };
    for (const auto& c : cases) {
        state() = DoorState{};
        Read("A JOHN DOE 17 " + c.speed + " " + c.graphics + " 12/20/92 30 45 0 09:50");
        EXPECT_EQ(state().portSpeed, c.portSpeed) << c.speed;
        EXPECT_EQ(state().connectSpeed, c.connectSpeed) << c.speed;
        EXPECT_EQ(state().colourMode, c.colour) << c.graphics;
    }
}

TEST_F(GtuserBbsTest, DateFieldMayStartWithABlank) {
    Read("A JOHN DOE 17 2400 ANSI  1/15/93 30 45 0 09:50");
    EXPECT_EQ(state().lastDateCalled, "1/15/93");
    EXPECT_EQ(state().minutesLeftAtStart, 20);
}

TEST_F(GtuserBbsTest, LastNameSemicolonIsABlank) {
    Read("A JOHN ; 17 2400 ANSI 12/20/92 30 45 0 09:50");
    EXPECT_EQ(state().lastName, " ");
    EXPECT_EQ(state().userName, "JOHN  ");
}

TEST_F(GtuserBbsTest, MinutesLeftAreTheSmallerAllowanceLessTheTimeSinceLogon) {
    struct Case {
        std::string a, b, logon;
        int hours, minutes;
        int16_t left;
    };
    const Case cases[] = {
        {"30", "45", "09:50", 10, 0, 20},
        {"45", "30", "09:50", 10, 0, 20},
        {"60", "60", "10:00", 10, 0, 60},
        {"30", "45", "23:55", 0, 5, 20},  // logged on before midnight
        {"5", "45", "09:50", 10, 0, -5},
    };
    for (const auto& c : cases) {
        fake.clock.Set(c.hours, c.minutes, 0);
        Read("A JOHN DOE 17 2400 ANSI 12/20/92 " + c.a + " " + c.b + " 0 " + c.logon);
        EXPECT_EQ(state().minutesLeftAtStart, c.left) << c.a << " " << c.b << " " << c.logon;
    }
}

TEST_F(GtuserBbsTest, PortAndNodeFromTheConfigurationFile) {
    struct Case {
        std::vector<std::string> extra;
        int16_t port, node;
    };
    const Case cases[] = {
        {{}, 1, 1}, {{"2"}, 2, 1}, {{"4", "7"}, 4, 7}, {{"0", "0"}, 1, 1}, {{"COM2", "-3"}, 1, 1},
    };
    for (const auto& c : cases) {
        fake.door.work.configLines = {"C:\\GT\\GTUSER.BBS", "BBS", "JOHN", "SYSOP"};
        for (const auto& line : c.extra) fake.door.work.configLines.push_back(line);
        Read(kGtuser);
        EXPECT_EQ(state().comPort, c.port) << c.extra.size() << " extra lines";
        EXPECT_EQ(state().nodeNumber, c.node) << c.extra.size() << " extra lines";
    }
}

TEST_F(GtuserBbsTest, TooFewBlanksIsABadSubstringRequest) {
    const std::string lines[] = {
        "Z JOHN DOE",
        "Z JOHN DOE 17 2400 ANSI 12/20/92 30 45",
        "A JOHN DOE 17 2400 ANSI  30 45 09:50",  // nine blanks, but one is the date's
        "",
        std::string(1 << 20, 'x'),
    };
    for (const auto& line : lines) {
        GiveDropFile("GTUSER.BBS", line + "\r\n");
        EXPECT_EQ(FailureNumber([&] { ReadDropFileAs(door(), DropKind::GtuserBbs); }), 5)
            << line.substr(0, 40);
    }
}

TEST_F(GtuserBbsTest, EmptyOrMissingFileIsTrapped) {
    GiveDropFile("GTUSER.BBS", "");
    EXPECT_EQ(FailureNumber([&] { ReadDropFileAs(door(), DropKind::GtuserBbs); }), 62);
    state().dropFilePath = dir.File("NONE.BBS");
    EXPECT_EQ(FailureNumber([&] { ReadDropFileAs(door(), DropKind::GtuserBbs); }), 53);
}

}  // namespace
