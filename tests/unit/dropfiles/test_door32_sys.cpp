#include "dropfiles/door32_sys.h"
#include "text_drop_file_test.h"

namespace {

const std::vector<std::string> kDoor32 = {
    "2",            // 1 telnet
    "7",            // 2 socket handle
    "115200",       // 3
    "Night Owl 3",  // 4 BBS id
    "41",           // 5 user record
    "Jane Caller",  // 6 real name
    "Janie",        // 7 alias
    "110",          // 8 security level
    "52",           // 9 minutes left
    "1",            // 10 ANSI
    "3",            // 11 node
};

std::string LfLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

std::vector<std::string> With(int line, const std::string& text) {
    auto lines = kDoor32;
    lines[static_cast<size_t>(line - 1)] = text;
    return lines;
}

class Door32SysTest : public TextDropFileTest {
  protected:
    void Read(const std::string& bytes) {
        GiveDropFile("DOOR32.SYS", bytes);
        ReadDropFile(door());
    }
};

TEST_F(Door32SysTest, FillsTheCallerWithCrLfOrLfLinesAndIsNeverWrittenBack) {
    for (const std::string& bytes : {CrLfLines(kDoor32), LfLines(kDoor32)}) {
        state() = DoorState{};
        Read(bytes);
        const DoorState& s = state();
        EXPECT_EQ(s.dropKind, DropKind::Door32Sys);
        EXPECT_EQ(s.commType, CommType::Telnet);
        EXPECT_EQ(s.lineHandle, 7);
        EXPECT_EQ(s.comPort, 1);
        EXPECT_EQ(s.connectSpeed, "115200");
        EXPECT_EQ(s.userRecord, 41);
        EXPECT_EQ(s.userName, "Jane Caller");
        EXPECT_EQ(s.userAlias, "Janie");
        EXPECT_EQ(s.securityLevel, 110);
        EXPECT_EQ(s.minutesLeftAtStart, 52);
        EXPECT_TRUE(s.colourMode);
        EXPECT_EQ(s.nodeNumber, 3);
        EXPECT_EQ(s.logonTime, "10:00");
        EXPECT_TRUE(s.localDisplay);

        WriteDropFile(door());
        EXPECT_EQ(dir.Get("door32.sys"), bytes);
        EXPECT_EQ(dir.Names(), std::vector<std::string>{"door32.sys"});
    }
}

TEST(ParseDoor32Sys, EmulationAsANumberOrAWord) {
    const std::pair<const char*, int16_t> cases[] = {
        {"0", 0},     {"1", 1},     {"2", 2}, {"4", 4},  {"ANSI", 1}, {"ansi", 1},
        {"ASCII", 0}, {"Ascii", 0}, {"9", 4}, {"-1", 0}, {"RIP", 0},
    };
    for (const auto& [text, emulation] : cases)
        EXPECT_EQ(ParseDoor32Sys(With(10, text)).emulation, emulation) << text;
}

TEST(ParseDoor32Sys, NumbersHeldToTheirFields) {
    struct Case {
        int line;
        const char* text;
        std::function<int64_t(const Door32SysFile&)> field;
        int64_t expected;
    };
    const Case cases[] = {
        {1, "7", [](const Door32SysFile& f) { return f.commType; }, 2},
        {1, "-3", [](const Door32SysFile& f) { return f.commType; }, 0},
        {2, "99999999999", [](const Door32SysFile& f) { return f.handle; }, INT32_MAX},
        {2, "-5", [](const Door32SysFile& f) { return f.handle; }, -1},
        {2, "", [](const Door32SysFile& f) { return f.handle; }, -1},
        {3, "-2400", [](const Door32SysFile& f) { return f.baud; }, 0},
        {5, "70000", [](const Door32SysFile& f) { return f.userRecord; }, INT16_MAX},
        {8, "99999999999", [](const Door32SysFile& f) { return f.securityLevel; }, INT32_MAX},
        {9, "40000", [](const Door32SysFile& f) { return f.minutesLeft; }, INT16_MAX},
        {9, "-10", [](const Door32SysFile& f) { return f.minutesLeft; }, 0},
        {11, "0", [](const Door32SysFile& f) { return f.node; }, 1},
        {11, "123456", [](const Door32SysFile& f) { return f.node; }, INT16_MAX},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.field(ParseDoor32Sys(With(c.line, c.text))), c.expected)
            << "line " << c.line << ": " << c.text;
}

TEST(ParseDoor32Sys, WwivGivesTheTimeLeftInSeconds) {
    struct Case {
        const char* bbsId;
        const char* timeLeft;
        int16_t minutesLeft;
    };
    const Case cases[] = {
        {"WWIV 5.9.0.3677", "15000", 250},
        {"WWIV", "3540", 59},
        {"wwiv 5.7", "59", 0},
        {"WWIV 5.9", "99999999999", INT16_MAX},
        {"Night Owl 3", "15000", 15000},
        {"WWIVnet Node", "120", 120},
        {"Mystic WWIV bridge", "45", 45},
        {"", "45", 45},
    };
    for (const Case& c : cases) {
        auto lines = With(4, c.bbsId);
        lines[8] = c.timeLeft;
        EXPECT_EQ(ParseDoor32Sys(lines).minutesLeft, c.minutesLeft) << c.bbsId << " " << c.timeLeft;
    }
}

TEST(ParseDoor32Sys, MissingTrailingLinesTakeDefaults) {
    const std::vector<std::string> shortFile(kDoor32.begin(), kDoor32.begin() + 7);
    const Door32SysFile f = ParseDoor32Sys(shortFile);
    EXPECT_EQ(f.alias, "Janie");
    EXPECT_EQ(f.securityLevel, 0);
    EXPECT_EQ(f.minutesLeft, 60);
    EXPECT_EQ(f.emulation, 1);
    EXPECT_EQ(f.node, 1);

    const Door32SysFile onlyTheLine = ParseDoor32Sys({"0", "5"});
    EXPECT_EQ(onlyTheLine.commType, 0);
    EXPECT_EQ(onlyTheLine.handle, 5);
    EXPECT_EQ(onlyTheLine.baud, 0);
    EXPECT_EQ(onlyTheLine.realName, "");

    const Door32SysFile empty = ParseDoor32Sys({});
    EXPECT_EQ(empty.commType, 0);
    EXPECT_EQ(empty.handle, -1);
}

TEST(ParseDoor32Sys, TheAliasStandsInForAMissingRealName) {
    EXPECT_EQ(ParseDoor32Sys(With(6, "  ")).realName, "Janie");
}

}  // namespace
