#include "text_drop_file_test.h"

namespace {

const std::vector<std::string> kChain = {
    "17",                  // 1 user record
    "JD",                  // 2 alias
    "JOHN DOE",            // 3
    "",                    // 4
    "0",                   // 5
    "34",                  // 6
    "M",                   // 7
    "12/20/92",            // 8
    "217-555-1212",        // 9
    "24",                  // 10
    "50",                  // 11
    "0",                   // 12
    "1",                   // 13
    "1",                   // 14
    "0",                   // 15
    "3600",                // 16
    "C:\\WWIV\\GFILES\\",  // 17
    "C:\\WWIV\\DATA\\",    // 18
    "NODE1.LOG",           // 19
    "2400",                // 20
    "2",                   // 21
    "THE CASTLE BBS",      // 22
    "C:\\WWIV\\TEMP\\",    // 23
    "35700",               // 24
    "305",                 // 25
    "150",                 // 26
    "7",                   // 27
    "1200",                // 28
    "12",                  // 29
    "0",                   // 30, beyond what the door reads
    "1",                   // 31
};

class ChainTxtTest : public TextDropFileTest {
  protected:
    void Read(const std::vector<std::string>& lines) {
        GiveDropFile("CHAIN.TXT", lines);
        ReadDropFileAs(door(), DropKind::ChainTxt);
    }
    static std::vector<std::string> With(int line, const std::string& text) {
        auto lines = kChain;
        lines[static_cast<size_t>(line - 1)] = text;
        return lines;
    }
};

TEST_F(ChainTxtTest, ReadsTheCallerAndLeavesTheFileAlone) {
    Read(kChain);
    EXPECT_EQ(state().dropKind, DropKind::ChainTxt);
    EXPECT_EQ(state().userRecord, 17);
    EXPECT_EQ(state().userAlias, "JD");
    EXPECT_EQ(state().userName, "JOHN DOE");
    EXPECT_EQ(state().lastDateCalled, "12/20/92");
    EXPECT_EQ(state().screenLength, 24);
    EXPECT_EQ(state().securityLevel, 50);
    EXPECT_TRUE(state().colourMode);
    EXPECT_EQ(state().minutesLeftAtStart, 60);
    EXPECT_EQ(state().baudLineText, "2400");
    EXPECT_EQ(state().connectSpeed, "2400");
    EXPECT_EQ(state().comPort, 2);
    EXPECT_EQ(state().passThrough.dropBbsName, "THE CASTLE BBS");
    EXPECT_EQ(state().logonSeconds, 35700);
    EXPECT_EQ(state().minutesUsed, 5);
    EXPECT_EQ(state().totalUploadK, 150);
    EXPECT_EQ(state().totalUploads, 7);
    EXPECT_EQ(state().totalDownloadK, 1200);
    EXPECT_EQ(state().totalDownloads, 12);
    EXPECT_EQ(state().nodeNumber, 1);
    EXPECT_TRUE(state().localDisplay);
    EXPECT_EQ(state().timesOn, 1);
    EXPECT_EQ(state().logonTime, "");
    EXPECT_EQ(state().logonMinutes, 0);
    EXPECT_EQ(dir.Get("chain.txt"), CrLfLines(kChain));
}

TEST_F(ChainTxtTest, SecondsLeftBecomeWholeMinutes) {
    const std::pair<std::string, int16_t> cases[] = {
        {"3599", 59}, {"3600", 60}, {"59", 0}, {"9999999", 32767}};
    for (const auto& [seconds, minutes] : cases) {
        Read(With(16, seconds));
        EXPECT_EQ(state().minutesLeftAtStart, minutes) << seconds;
    }
}

TEST_F(ChainTxtTest, SpeedLineWithKbIsLocal) {
    const std::pair<std::string, std::string> cases[] = {
        {"KB", "LOCAL"}, {"0 KB", "LOCAL"}, {"2400", "2400"}, {"kb", "kb"}};
    for (const auto& [line, speed] : cases) {
        Read(With(20, line));
        EXPECT_EQ(state().connectSpeed, speed) << line;
        EXPECT_EQ(state().baudLineText, line);
    }
}

TEST_F(ChainTxtTest, AnsiFlagOnlySwitchesColourOn) {
    const std::pair<std::string, bool> cases[] = {
        {"0", false}, {"1", true}, {"10", true}, {"", false}};
    for (const auto& [line, colour] : cases) {
        state().colourMode = false;
        Read(With(14, line));
        EXPECT_EQ(state().colourMode, colour) << "'" << line << "'";
    }
}

TEST_F(ChainTxtTest, MissingFileIsFileNotFound) {
    state().dropFilePath = dir.File("CHAIN.TXT");
    EXPECT_EQ(FailureNumber([&] { ReadDropFileAs(door(), DropKind::ChainTxt); }), 53);
}

}  // namespace
