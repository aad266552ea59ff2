#include <ostream>

#include "library/door_main.h"
#include "library_fixture.h"
#include "text/text.h"

namespace {

class DoorFlowTest : public LibraryTest {
  protected:
    void SetUp() override {
        LibraryTest::SetUp();
        WriteLines("sysop.cfg", {"\"Y\"", "\"ZSEND\"", "\" sz \"", "\"PKZIP \""});
        std::vector<std::string> menus(15, "\"EMPTY\"");
        menus[0] = "\"First Menu\"";
        WriteLines("menu.cfg", menus);
        WriteMenuFile("menu1.cfg", {"\"An article\",\"ART.TXT\",25,\"T\",11"});
        WriteLines("ART.TXT", NumberedLines(25));
        WriteLines("hello.scr", {"Hello there"});
        WriteLines("goodbye.scr", {"Goodbye now"});
    }

    // A remote caller on COM1 from DOOR.SYS; graphics "GR" is colour.
    void WriteRemoteCaller(const std::string& graphics) {
        WriteLines("quillo!.cfg", {"DOOR.SYS", "Test BBS", "Sam", "Sysop"});
        std::vector<std::string> lines = {"COM1:",       "38400",
                                          "8",           "1",
                                          "38400",       "Y",
                                          "N",           "N",
                                          "N",           "Jane Reader",
                                          "Springfield", "555-0100",
                                          "555-0101",    "SECRET",
                                          "100",         "12",
                                          "12/20/92",    "3600",
                                          "60",          graphics,
                                          "24",          "N",
                                          "1",           "1",
                                          "12/31/99",    "42",
                                          "Z",           "3",
                                          "17",          "0",
                                          "9999",        "01/01/70",
                                          "C:\\BBS",     "C:\\BBS\\GEN",
                                          "Sam Sysop",   "Jane",
                                          "00:00",       "Y",
                                          "Y",           "Y",
                                          "7",           "0",
                                          "12/20/92",    "10:00",
                                          "09:30",       "99",
                                          "0",           "120",
                                          "340",         "Comment",
                                          "5",           "2"};
        lines.push_back("NOT WRITTEN BACK");  // a 53rd line: gone once the door writes the file
        WriteLines("DOOR.SYS", lines);
    }

    // The caller's terminal: what it answers once the door has sent a text.
    void AnswerWhenSent(std::string trigger, std::string answer) {
        answers.emplace_back(std::move(trigger), std::move(answer));
        fake.line.onSend = [this](std::string_view bytes) {
            for (const auto& [awaited, reply] : answers)
                if (bytes.find(awaited) != std::string_view::npos) fake.line.Feed(reply);
        };
    }
    void AnswerAnsiProbe() { AnswerWhenSent("\x1b[6n", "\x1b[1;2R"); }

    std::vector<std::pair<std::string, std::string>> answers;

    void PressKeys(std::initializer_list<const char*> keys) {
        for (const char* key : keys) fake.keyboard.Press(key);
    }

    bool DropFileWrittenBack() {
        return FileBytes("DOOR.SYS").find("NOT WRITTEN BACK") == std::string::npos;
    }

    std::vector<std::string> LogLines() { return SplitTextLines(FileBytes("quillo.log")); }
};

TEST_F(DoorFlowTest, LocalVisitFromTitleToGoodbye) {
    // banner, hello.scr, menu 1, article 1, M, Q, Q, goodbye.scr
    PressKeys({"\r", "\r", "1", "\r", "1", "\r", "M", "Q", "\r", "Q", "\r", "\r"});
    EXPECT_EQ(DoorMain(fake.platform, "LOCAL"), 0);
    const std::vector<std::string> log = LogLines();
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(log[0], std::string(65, '='));
    EXPECT_EQ(log[1], "DOOR OPENED by SysOp on 12-21-1992 at 10:00:00");
    EXPECT_EQ(log[2], "ARTICLE READ: ART.TXT");
    EXPECT_EQ(log[3].substr(0, 15), "DOOR CLOSED at ");
    EXPECT_TRUE(fake.line.sent.empty());
    EXPECT_TRUE(fake.keyboard.keys.empty());
}

TEST_F(DoorFlowTest, CallerWithoutAnsiIsRefusedAndLeavesNoLogEntry) {
    WriteRemoteCaller("GR");
    EXPECT_EQ(DoorMain(fake.platform, "quillo!.cfg"), 0);
    EXPECT_EQ(Row(1), "This Door requires ANSI.SYS compatibility!");
    EXPECT_EQ(Row(2), "Returning you to the BBS");
    EXPECT_GE(fake.clock.waitedSeconds, 3);
    EXPECT_FALSE(std::filesystem::exists("quillo.log"));
    EXPECT_TRUE(DropFileWrittenBack());
    EXPECT_EQ(fake.line.sent.find("You will need"), std::string::npos);
}

struct ColourAnswer {
    std::string typed;
    bool goesOn;
    friend void PrintTo(const ColourAnswer& c, std::ostream* out) { *out << '"' << c.typed << '"'; }
};

class ColourQuestionTest : public DoorFlowTest,
                           public ::testing::WithParamInterface<ColourAnswer> {};

TEST_P(ColourQuestionTest, OnlyNoEndsTheVisit) {
    WriteRemoteCaller("NG");
    AnswerAnsiProbe();
    AnswerWhenSent("[Y/n] > ", GetParam().typed);
    EXPECT_EQ(DoorMain(fake.platform, "quillo!.cfg"), 0);
    EXPECT_NE(fake.line.sent.find("You will need to be in Color Mode to use Quillo!"),
              std::string::npos);
    EXPECT_EQ(std::filesystem::exists("quillo.log"), GetParam().goesOn);
    EXPECT_TRUE(DropFileWrittenBack());
}

INSTANTIATE_TEST_SUITE_P(Answers, ColourQuestionTest,
                         ::testing::Values(ColourAnswer{"N", false}, ColourAnswer{"n", false},
                                           ColourAnswer{"y", true}, ColourAnswer{"\r", true},
                                           ColourAnswer{"", true}));  // the time-out

TEST_F(DoorFlowTest, ColourCallerIsNotAsked) {
    WriteRemoteCaller("GR");
    AnswerAnsiProbe();
    AnswerWhenSent("Press <", "\r");
    EXPECT_EQ(DoorMain(fake.platform, "quillo!.cfg"), 0);
    EXPECT_EQ(fake.line.sent.find("You will need"), std::string::npos);
    EXPECT_NE(fake.line.sent.find("Hello there"), std::string::npos);
}

struct BrokenFile {
    std::string file;
    std::vector<std::string> content;  // empty: the file is missing
    int errorNumber;
    bool logOpened;
    friend void PrintTo(const BrokenFile& c, std::ostream* out) {
        *out << c.file << (c.content.empty() ? " missing" : " short");
    }
};

class BrokenFileTest : public DoorFlowTest, public ::testing::WithParamInterface<BrokenFile> {
  protected:
    // A visit of a colour caller with the case's file missing or short.
    void VisitWithTheFileBroken() {
        const BrokenFile& c = GetParam();
        WriteRemoteCaller("GR");
        AnswerAnsiProbe();
        if (c.content.empty())
            std::filesystem::remove(c.file);
        else
            WriteLines(c.file, c.content);
        EXPECT_EQ(DoorMain(fake.platform, "quillo!.cfg"), 0);
    }
};

TEST_P(BrokenFileTest, EndsTheVisitInOrderWithAnErrorLine) {
    const BrokenFile& c = GetParam();
    VisitWithTheFileBroken();
    EXPECT_EQ(FileBytes("PORTIC.ERR").substr(0, 29),
              "Portico: ERROR # " + PrintedNumber(c.errorNumber) + " in Line");
    EXPECT_TRUE(DropFileWrittenBack());
    EXPECT_EQ(std::filesystem::exists("quillo.log"), c.logOpened);
    EXPECT_NE(fake.line.sent.find("Thank you for using"), std::string::npos);
}

// The sysop reads which file it was and where the door looked; the caller's
// screen ends with the farewell as before.
TEST_P(BrokenFileTest, NamesTheFileToTheSysopAlone) {
    const BrokenFile& c = GetParam();
    VisitWithTheFileBroken();
    const std::string named =
        "File: " + c.file + "   Working directory: " + std::filesystem::current_path().string();
    bool shown = false;
    for (int row = 1; row <= VirtualScreen::kRows; ++row)
        shown = shown || fake.screen.RowText(row).find(named) != std::string::npos;
    EXPECT_TRUE(shown) << named;
    EXPECT_EQ(fake.line.sent.find("Working directory"), std::string::npos);
    EXPECT_EQ(fake.line.sent.find("File: "), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Files, BrokenFileTest,
    ::testing::Values(BrokenFile{"sysop.cfg", {}, 53, false},
                      BrokenFile{"sysop.cfg", {"\"Y\"", "\"ZSEND\""}, 62, false},
                      BrokenFile{"menu.cfg", {}, 53, true},
                      BrokenFile{"menu.cfg", {"\"One\"", "\"Two\""}, 62, true}));

}  // namespace
