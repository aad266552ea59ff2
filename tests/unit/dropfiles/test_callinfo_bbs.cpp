#include "text_drop_file_test.h"

namespace {

const std::vector<std::string> kCallinfo = {
    "JOHN DOE",         // 1
    "0",                // 2 speed code: 2400
    "SPRINGFIELD, IL",  // 3
    "50",               // 4
    "45",               // 5
    "COLOR",            // 6
    "SECRET",           // 7
    "17",               // 8
    "5",                // 9
    "0",                // 10
    "09:55 12-21-92",   // 11
    "1,2,3",            // 12
    "2",                // 13
    "1000",             // 14
    "150",              // 15
    "3",                // 16
    "217-555-1212",     // 17
    "12/20/92",         // 18
    "N",                // 19
    "Z",                // 20
    "12/19/92",         // 21
    "42",               // 22
    "24",               // 23
    "0",                // 24
    "7",                // 25
    "12",               // 26
    "N",                // 27
    "REMOTE",           // 28
    "COM2",             // 29
    "01/01/60",         // 30
    "9600",             // 31
    "N",                // 32
    "V42BIS/MNP5",      // 33
    "N",                // 34
    "3",                // 35
    "0",                // 36
};

class CallinfoBbsTest : public TextDropFileTest {
  protected:
    void Read(const std::vector<std::string>& lines) {
        GiveDropFile("CALLINFO.BBS", lines);
        ReadDropFileAs(door(), DropKind::CallinfoBbs);
    }
    static std::vector<std::string> With(std::vector<std::pair<int, std::string>> changes,
                                         std::vector<std::string> lines = kCallinfo) {
        for (auto& [line, text] : changes) lines[static_cast<size_t>(line - 1)] = text;
        return lines;
    }
    std::vector<std::string> Written() {
        WriteDropFile(door());
        return SplitTextLines(dir.Get("callinfo.bbs"));
    }
};

TEST_F(CallinfoBbsTest, ReadsTheCallerAndWritesTimeLeftAndUsedBack) {
    Read(kCallinfo);
    EXPECT_EQ(state().dropKind, DropKind::CallinfoBbs);
    EXPECT_EQ(state().userName, "JOHN DOE");
    EXPECT_EQ(state().connectSpeed, "2400");
    EXPECT_EQ(state().comPort, 2);
    EXPECT_EQ(state().securityLevel, 50);
    EXPECT_EQ(state().minutesLeftAtStart, 45);
    EXPECT_TRUE(state().colourMode);
    EXPECT_EQ(state().minutesUsed, 5);
    EXPECT_EQ(state().logonTime, "09:55");
    EXPECT_EQ(state().logonMinutes, 595);
    EXPECT_EQ(state().lastDateCalled, "12-20-92");
    EXPECT_EQ(state().timesOn, 42);
    EXPECT_EQ(state().portSpeed, "9600");
    EXPECT_TRUE(state().errorCorrected);
    EXPECT_EQ(state().nodeNumber, 3);
    EXPECT_TRUE(state().localDisplay);

    SpendMinutes(10);
    WriteDropFile(door());
    EXPECT_EQ(dir.Get("callinfo.bbs"), CrLfLines(With({{5, "35"}, {9, "15"}})));
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"callinfo.bbs"});
}

TEST_F(CallinfoBbsTest, SpeedCodePortAndLocalLine) {
    struct Case {
        std::string code, localLine, port;
        std::string connectSpeed;
        int16_t comPort;
        std::string writtenCode;
    };
    const Case cases[] = {
        {"0", "REMOTE", "COM1", "2400", 1, "0"},
        {"1", "REMOTE", "COM2", "300", 2, "1"},
        {"2", "REMOTE", "COM3:", "1200", 3, "2"},
        {"3", "REMOTE", "COM4", "9600", 4, "3"},
        {"4", "REMOTE", "COM1:", "19200", 1, "4"},
        {"5", "REMOTE", "COM1", "LOCAL", 1, "5"},
        {"2", "local", "COM1", "LOCAL", 1, "5"},
        {"2", "REMOTE", "COM0", "LOCAL", 0, "5"},
        {"2", "REMOTE", "com2", "LOCAL", 0, "5"},
        {"7", "REMOTE", "COM1", "", 1, "7"},  // unknown code: speed unchanged, code kept
        {"", "REMOTE", "COM1", "", 1, ""},
    };
    for (const auto& c : cases) {
        state() = DoorState{};
        Read(With({{2, c.code}, {28, c.localLine}, {29, c.port}}));
        EXPECT_EQ(state().connectSpeed, c.connectSpeed) << c.code << " " << c.port;
        EXPECT_EQ(state().comPort, c.comPort) << c.code << " " << c.port;
        auto written = Written();
        ASSERT_EQ(written.size(), 36u);
        EXPECT_EQ(written[1], c.writtenCode) << c.code << " " << c.port;
        EXPECT_EQ(written[27], c.localLine);
        EXPECT_EQ(written[28], c.port);
    }
}

TEST_F(CallinfoBbsTest, ThirtyLineFileKeepsThePreviousValuesOfTheOptionalLines) {
    std::vector<std::string> thirty(kCallinfo.begin(), kCallinfo.begin() + 30);
    state().portSpeed = "38400";
    state().passThrough.callinfoLine32 = "kept";
    state().errorCorrected = true;
    state().nodeNumber = 6;  // the node line is optional, but the node starts at 1
    Read(thirty);
    EXPECT_EQ(state().portSpeed, "38400");
    EXPECT_TRUE(state().errorCorrected);
    EXPECT_EQ(state().nodeNumber, 1);
    auto written = Written();
    ASSERT_EQ(written.size(), 36u);
    EXPECT_EQ(std::vector<std::string>(written.begin() + 30, written.end()),
              (std::vector<std::string>{"38400", "kept", "", "", "1", ""}));
}

TEST_F(CallinfoBbsTest, FreshThirtyLineFileIsWrittenBackWithThirtySixLines) {
    std::vector<std::string> thirty(kCallinfo.begin(), kCallinfo.begin() + 30);
    Read(thirty);
    UpdateTimeLeft(door());
    WriteDropFile(door());
    auto expected = With({{9, "5"}}, thirty);
    for (auto line : {"", "", "", "", "1", ""}) expected.push_back(line);
    EXPECT_EQ(dir.Get("callinfo.bbs"), CrLfLines(expected));
}

TEST_F(CallinfoBbsTest, EmptyOptionalLinesBetweenFilledOnesKeepTheirFields) {
    state().portSpeed = "38400";
    Read(With({{31, ""}, {33, "MNP"}, {35, ""}}));
    EXPECT_EQ(state().portSpeed, "38400");
    EXPECT_TRUE(state().errorCorrected);
    EXPECT_EQ(state().nodeNumber, 1);
}

TEST_F(CallinfoBbsTest, NodeLineIsAtLeastOne) {
    const std::pair<std::string, int16_t> cases[] = {{"4", 4}, {"0", 1}, {"-2", 1}, {"node", 1}};
    for (const auto& [line, node] : cases) {
        Read(With({{35, line}}));
        EXPECT_EQ(state().nodeNumber, node) << line;
    }
}

TEST_F(CallinfoBbsTest, ErrorCorrectionWhenLine33MentionsMnp) {
    const std::pair<std::string, bool> cases[] = {
        {"MNP", true}, {"V42/MNP5", true}, {"V42BIS", false}, {"mnp", false}};
    for (const auto& [line, corrected] : cases) {
        state().errorCorrected = false;
        Read(With({{33, line}}));
        EXPECT_EQ(state().errorCorrected, corrected) << line;
        EXPECT_EQ(Written()[32], line);
    }
}

TEST_F(CallinfoBbsTest, DateAndLogonTimeComeFromTheStartOfTheirLines) {
    Read(With({{18, "01/15/93 extra"}, {11, " 9:05"}}));
    EXPECT_EQ(state().lastDateCalled, "01-15-93");
    EXPECT_EQ(state().logonTime, "9:05");
    EXPECT_EQ(state().logonMinutes, 545);
    auto written = Written();
    EXPECT_EQ(written[17], "01/15/93 extra");
    EXPECT_EQ(written[10], "9:05");
}

TEST_F(CallinfoBbsTest, ShortFileShowsTheErrorWaitsAndWritesNothing) {
    GiveDropFile("CALLINFO.BBS", "JOHN\r\n0\r\n");
    EXPECT_EQ(FailureNumber([&] {
                  EndOnRefusedDropFile(door(), ReadDropFileAs(door(), DropKind::CallinfoBbs));
              }),
              -1);
    EXPECT_EQ(fake.mirror.bells, 1);
    EXPECT_EQ(fake.clock.waitedSeconds, 3);
    bool shown = false;
    for (int r = 1; r <= 25; ++r) {
        if (fake.screen.RowText(r).rfind("Error reading /", 0) == 0) {
            shown = true;
            EXPECT_EQ(fake.screen.AttributeAt(r, 1), 0x0C);
        }
    }
    EXPECT_TRUE(shown);
    EXPECT_EQ(dir.Get("callinfo.bbs"), "JOHN\r\n0\r\n");
}

}  // namespace
