/*
 * Checks that SFDOORS.DAT is read into the door's state line by line and written back with only
 * the door's own changes. A sound set of 32 lines serves as the base; each test swaps a few of
 * them, reads the file, and compares the state and the lines written afterwards. Some lines return
 * exactly as they came, others are made anew from the state, and the tests show which is which.
 */
#include "text_drop_file_test.h"

namespace {

const std::vector<std::string> kSfdoors = {
    "17",               // 1 user record
    "JOHN DOE",         // 2
    "SECRET",           // 3
    "JOHN",             // 4
    "14400",            // 5
    "2",                // 6
    "60",               // 7
    "1",                // 8
    "FALSE",            // 9
    "True",             // 10
    "50",               // 11
    "7",                // 12
    "12",               // 13
    "90",               // 14
    "33300",            // 15
    "-1",               // 16
    "FALSE",            // 17
    "FALSE",            // 18
    "C:\\SF\\",         // 19
    "0",                // 20
    "TRUE",             // 21
    "FALSE",            // 22
    "C:\\SF\\GEN\\",    // 23
    "4",                // 24
    "100000",           // 25
    "2",                // 26
    "5",                // 27
    "150",              // 28
    "300",              // 29
    "1200",             // 30
    "217-555-1212",     // 31
    "SPRINGFIELD, IL",  // 32
};

// Read may be called several times in one test, but the door and its state are shared by all those
// calls, so a test must reset what an earlier round could leave behind.
class SfdoorsDatTest : public TextDropFileTest {
  protected:
    void Read(const std::vector<std::string>& lines) {
        GiveDropFile("SFDOORS.DAT", lines);
        ReadDropFileAs(door(), DropKind::SfdoorsDat);
    }
    // Works on a copy of the sound lines. Line numbers count from 1 as in the format and must lie
    // between 1 and 32, because the index is not checked.
    static std::vector<std::string> With(std::vector<std::pair<int, std::string>> changes) {
        auto lines = kSfdoors;
        for (auto& [line, text] : changes) lines[static_cast<size_t>(line - 1)] = text;
        return lines;
    }
    std::vector<std::string> Written() {
        WriteDropFile(door());
        return SplitTextLines(dir.Get("sfdoors.dat"));
    }
};

TEST_F(SfdoorsDatTest, ReadsTheCallerAndWritesTheTimeLeftBack) {
    Read(kSfdoors);
    EXPECT_EQ(state().dropKind, DropKind::SfdoorsDat);
    EXPECT_EQ(state().userRecord, 17);
    EXPECT_EQ(state().userName, "JOHN DOE");
    EXPECT_EQ(state().firstName, "JOHN");
    EXPECT_EQ(state().connectSpeed, "14400");
    EXPECT_EQ(state().comPort, 2);
    EXPECT_EQ(state().minutesLeftAtStart, 60);
    EXPECT_TRUE(state().ansiMode);
    EXPECT_TRUE(state().colourMode);
    EXPECT_EQ(state().timeLimit, 90);
    EXPECT_EQ(state().logonSeconds, 33300);
    // 33300 seconds are 9 hours (32400) and 15 minutes (900).
    EXPECT_EQ(state().logonTime, "9:15");
    EXPECT_EQ(state().logonMinutes, 600);  // the time used counts from the door's start
    EXPECT_TRUE(state().errorCorrected);
    EXPECT_EQ(state().nodeNumber, 4);
    EXPECT_EQ(state().passThrough.sfLine25, 100000);
    // No line of the file holds this date, so it does not come from the caller's record.
    EXPECT_EQ(state().lastDateCalled, "12-21-92");
    EXPECT_EQ(state().timesOn, 1);
    EXPECT_TRUE(state().localDisplay);

    SpendMinutes(10);
    WriteDropFile(door());
    EXPECT_EQ(dir.Get("sfdoors.dat"), CrLfLines(With({{7, "50"}, {27, "0"}})));
    // No temporary or second file may remain after the write.
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"sfdoors.dat"});
}

TEST_F(SfdoorsDatTest, SpeedLineZeroIsLocal) {
    const std::pair<std::string, std::string> cases[] = {
        {"0", "LOCAL"}, {"LOCAL", "LOCAL"}, {"14400", "14400"}, {"2400 BPS", "2400 BPS"}};
    for (const auto& [line, speed] : cases) {
        Read(With({{5, line}}));
        EXPECT_EQ(state().connectSpeed, speed) << line;
        // A local speed is written as 0 even if the file said LOCAL; other text, such as "2400
        // BPS", returns unchanged.
        EXPECT_EQ(Written()[4], speed == "LOCAL" ? "0" : line) << line;
    }
}

TEST_F(SfdoorsDatTest, TrueWordsInAnyCase) {
    struct Case {
        std::string ansiLine, correctionLine;
        bool ansi, corrected;
        std::string writtenCorrection;
    };
    const Case cases[] = {
        {"tRuE", "true", true, true, "TRUE"},
        {"FALSE", "FALSE", false, false, "FALSE"},
        {"YES", "1", false, false, "FALSE"},
    };
    for (const auto& c : cases) {
        // The flags are cleared because a true left over from the round before would hide a line
        // that fails to set them.
        state().ansiMode = false;
        state().colourMode = false;
        state().errorCorrected = false;
        Read(With({{10, c.ansiLine}, {21, c.correctionLine}}));
        EXPECT_EQ(state().ansiMode, c.ansi) << c.ansiLine;
        EXPECT_EQ(state().colourMode, c.ansi) << c.ansiLine;
        EXPECT_EQ(state().errorCorrected, c.corrected) << c.correctionLine;
        auto written = Written();
        // The ANSI line returns as it was spelt, but the correction line is made from the flag, so
        // "true" becomes TRUE and "1" becomes FALSE.
        EXPECT_EQ(written[9], c.ansiLine);
        EXPECT_EQ(written[20], c.writtenCorrection);
    }
}

TEST_F(SfdoorsDatTest, LogonSecondsShowAsHoursAndMinutes) {
    const std::pair<std::string, std::string> cases[] = {
        {"33300", "9:15"}, {"0", "0:0"}, {"86399", "23:59"}, {"46800", "13:0"}};
    // Hours and minutes are shown without leading zeros, so 46800 seconds give 13:0. The seconds
    // themselves are written back untouched; 86399 would otherwise lose its last 59.
    for (const auto& [seconds, shown] : cases) {
        Read(With({{15, seconds}}));
        EXPECT_EQ(state().logonTime, shown) << seconds;
        EXPECT_EQ(Written()[14], seconds);
    }
}

TEST_F(SfdoorsDatTest, ShortFileLeavesTheLaterFieldsEmpty) {
    Read({"17", "JOHN DOE", "SECRET"});
    EXPECT_EQ(state().userName, "JOHN DOE");
    EXPECT_EQ(state().connectSpeed, "LOCAL");
    EXPECT_EQ(state().userCity, "");
    auto written = Written();
    // A three-line file grows to the full 32 lines, with 0 for the missing speed, which was read
    // as local.
    ASSERT_EQ(written.size(), 32u);
    EXPECT_EQ(written[4], "0");
    EXPECT_EQ(written[26], "0");
}

}  // namespace
