#include "text_drop_file_test.h"

namespace {

const std::vector<std::string> kDorinfo = {
    "THE CASTLE BBS",  "JOHN", "SYSOP", "COM2", "2400 BAUD,N,8,1", "0", "MARY", "JONES",
    "SPRINGFIELD, IL", "1",    "100",   "30",
};

class DorinfoDefTest : public TextDropFileTest {
  protected:
    void Read(const std::vector<std::string>& lines, const std::string& name = "DORINFO1.DEF") {
        GiveDropFile(name, lines);
        ReadDropFileAs(door(), DropKind::DorinfoDef);
    }
    std::vector<std::string> With(int line, const std::string& text) {
        auto lines = kDorinfo;
        lines[static_cast<size_t>(line - 1)] = text;
        return lines;
    }
};

TEST_F(DorinfoDefTest, ReadsTheCallerAndWritesTheTimeLeftBack) {
    Read(kDorinfo);
    EXPECT_EQ(state().dropKind, DropKind::DorinfoDef);
    EXPECT_EQ(state().userName, "MARY JONES");
    EXPECT_EQ(state().firstName, "MARY");
    EXPECT_EQ(state().userCity, "SPRINGFIELD, IL");
    EXPECT_EQ(state().comPort, 2);
    EXPECT_EQ(state().connectSpeed, "2400");
    EXPECT_EQ(state().portSpeed, "2400");
    EXPECT_EQ(state().securityLevel, 100);
    EXPECT_EQ(state().minutesLeftAtStart, 30);
    EXPECT_TRUE(state().colourMode);
    EXPECT_EQ(state().nodeNumber, 1);
    EXPECT_TRUE(state().localDisplay);
    EXPECT_EQ(state().timesOn, 1);
    EXPECT_EQ(state().lastDateCalled, "01-01-80");
    EXPECT_EQ(state().logonTime, "10:00");
    EXPECT_EQ(state().logonMinutes, 600);

    SpendMinutes(7);
    WriteDropFile(door());
    auto expected = kDorinfo;
    expected[10] = " 100";
    expected[11] = " 23";
    EXPECT_EQ(dir.Get("dorinfo1.def"), CrLfLines(expected));
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"dorinfo1.def"});
}

TEST_F(DorinfoDefTest, KeepsItsTwelveOrThirteenLines) {
    struct Case {
        std::vector<std::string> in;
        std::vector<std::string> out;
    };
    auto thirteen = kDorinfo;
    thirteen.push_back("-1");
    auto twelveOut = kDorinfo, thirteenOut = thirteen;
    for (auto* lines : {&twelveOut, &thirteenOut}) {
        (*lines)[10] = " 100";
        (*lines)[11] = " 30";
    }
    for (const auto& c : std::vector<Case>{{kDorinfo, twelveOut}, {thirteen, thirteenOut}}) {
        state() = DoorState{};
        state().doorStartMinutes = 600;
        Read(c.in);
        UpdateTimeLeft(door());
        WriteDropFile(door());
        EXPECT_EQ(dir.Get("dorinfo1.def"), CrLfLines(c.out)) << c.in.size() << " lines";
    }
}

TEST_F(DorinfoDefTest, PortLineDecidesLocalAndIsWrittenBack) {
    struct Case {
        std::string port, speedLine;
        int16_t comPort;
        std::string connectSpeed, writtenPort;
    };
    const Case cases[] = {
        {"COM0", "0 BAUD,N,8,1", 1, "LOCAL", "COM0"},
        {"COM2", "9600 BAUD,N,8,1", 2, "9600", "COM2"},
        {"COM4", "2400", 4, "", "COM4"},  // no blank: the speed stays empty
        {"COM5", "2400 BAUD", 1, "2400", "COM5"},
        {"com1", "2400 BAUD", 1, "2400", "com1"},
        {"COM3", "LOCAL MODEM", 3, "LOCAL", "COM0"},  // a LOCAL speed is a local run too
    };
    for (const auto& c : cases) {
        state() = DoorState{};
        auto lines = With(4, c.port);
        lines[4] = c.speedLine;
        Read(lines);
        EXPECT_EQ(state().comPort, c.comPort) << c.port;
        EXPECT_EQ(state().connectSpeed, c.connectSpeed) << c.port;
        EXPECT_EQ(state().portSpeed, c.connectSpeed) << c.port;
        state().localMode = state().connectSpeed == "LOCAL";  // as start-up derives it
        WriteDropFile(door());
        auto written = SplitTextLines(dir.Get("dorinfo1.def"));
        ASSERT_EQ(written.size(), 12u);
        EXPECT_EQ(written[3], c.writtenPort) << c.port;
        EXPECT_EQ(written[4], c.speedLine) << c.port;
    }
}

TEST_F(DorinfoDefTest, GraphicsLineSwitchesColour) {
    const std::pair<std::string, bool> cases[] = {
        {"0", false}, {" 0", false}, {"1", true}, {"2", true}};
    for (const auto& [graphics, colour] : cases) {
        state().colourMode = !colour;
        Read(With(10, graphics));
        EXPECT_EQ(state().colourMode, colour) << "'" << graphics << "'";
    }
}

TEST_F(DorinfoDefTest, NodeIsTheDigitInTheNameAndAtLeastOne) {
    const std::pair<std::string, int16_t> cases[] = {
        {"DORINFO1.DEF", 1}, {"DORINFO3.DEF", 3}, {"DORINFO0.DEF", 1},
        {"DORINFO.DEF", 1},  {"DORINFOA.DEF", 1},
    };
    for (const auto& [name, node] : cases) {
        Read(kDorinfo, name);
        EXPECT_EQ(state().nodeNumber, node) << name;
    }
}

TEST_F(DorinfoDefTest, NumbersBeyondTheirFieldAreHeldToIt) {
    auto lines = With(12, "99999");
    lines[10] = "-5";
    Read(lines);
    EXPECT_EQ(state().minutesLeftAtStart, 32767);
    EXPECT_EQ(state().securityLevel, -5);
    UpdateTimeLeft(door());
    WriteDropFile(door());
    auto written = SplitTextLines(dir.Get("dorinfo1.def"));
    EXPECT_EQ(written[10], "-5");
    EXPECT_EQ(written[11], " 32767");
}

TEST_F(DorinfoDefTest, MissingLinesAtTheEndAreEmpty) {
    Read({"THE CASTLE BBS", "JOHN", "SYSOP", "COM1"});
    EXPECT_EQ(state().firstName, "");
    EXPECT_EQ(state().minutesLeftAtStart, 0);
    EXPECT_EQ(state().userName, " ");
}

TEST_F(DorinfoDefTest, ShortFileShowsTheErrorInLightRedAndWritesNothing) {
    GiveDropFile("DORINFO1.DEF", "COM1\r\nX\r\n");
    EXPECT_EQ(FailureNumber([&] {
                  EndOnRefusedDropFile(door(), ReadDropFileAs(door(), DropKind::DorinfoDef));
              }),
              -1);
    EXPECT_EQ(fake.mirror.bells, 1);
    EXPECT_EQ(fake.clock.waitedSeconds, 0);
    std::string shown = "Error reading " + state().dropFilePath;
    int shownRow = 0;
    for (int r = 1; r <= 25 && shownRow == 0; ++r)
        if (fake.screen.RowText(r).rfind(shown.substr(0, 40), 0) == 0) shownRow = r;
    ASSERT_NE(shownRow, 0) << "message not on the local screen";
    EXPECT_EQ(fake.screen.AttributeAt(shownRow, 1), 0x0C);
    EXPECT_EQ(dir.Get("dorinfo1.def"), "COM1\r\nX\r\n");
}

TEST_F(DorinfoDefTest, MissingFileIsFileNotFound) {
    state().dropFilePath = dir.File("DORINFO1.DEF");
    EXPECT_EQ(FailureNumber([&] { ReadDropFileAs(door(), DropKind::DorinfoDef); }), 53);
    EXPECT_EQ(fake.mirror.bells, 0);
}

}  // namespace
