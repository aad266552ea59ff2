#include <ostream>

#include "library/download_commands.h"
#include "library/screens.h"
#include "library_fixture.h"

namespace {

class DownloadTest : public LibraryTest {
  protected:
    void SetUp() override {
        LibraryTest::SetUp();
        ChooseMenu(1, "Downloads");
        WriteMenuFile("menu1.cfg", {
                                       "\"One\",\"ARTICLE1.TXT\",2,\"T\",7",
                                       "\"Two dots\",\"MAIN.DOC.TXT\",2,\"T\",7",
                                       "\"No dot\",\"NODOT\",2,\"T\",7",
                                       "\"Quote\",\"it's here.txt\",2,\"T\",7",
                                       "\"No file\",\"EMPTY\",0,\"E\",0",
                                       "\"In a folder\",\"library\\history.txt\",2,\"T\",7",
                                   });
        for (const char* name : {"ARTICLE1.TXT", "MAIN.DOC.TXT", "NODOT", "it's here.txt"})
            WriteLines(name, {"a", "b"});
        std::filesystem::create_directory("Library");
        WriteLines("Library/HISTORY.TXT", {"a", "b"});
        LoadArticleTable("1", library.articles);
        fake.line.fd = 7;
    }

    Screen Download(const std::string& typed) {
        Feed(typed);
        return DownloadArticle(library);
    }

    const std::vector<std::string>& Commands() const { return fake.processes.commands; }
};

struct CommandCase {
    std::string archiverCommand;
    std::string articleNumber;
    std::string archiverLine;  // "" when no archiver runs
    std::string senderLine;
    std::string shownName;
    friend void PrintTo(const CommandCase& c, std::ostream* out) {
        *out << '"' << c.archiverCommand << "\" article " << c.articleNumber;
    }
};

class DownloadCommandTest : public DownloadTest,
                            public ::testing::WithParamInterface<CommandCase> {};

TEST_P(DownloadCommandTest, RunsTheArchiverThenTheSender) {
    const CommandCase& c = GetParam();
    library.config.archiverCommand = c.archiverCommand;
    EXPECT_EQ(Download("Y" + c.articleNumber + "\rY"), Screen::ArticleMenu);
    std::vector<std::string> expected;
    if (!c.archiverLine.empty()) expected.push_back(c.archiverLine);
    expected.push_back(c.senderLine);
    EXPECT_EQ(Commands(), expected);
    EXPECT_EQ(Row(10), std::string((80 - (36 + c.shownName.size())) / 2 - 1, ' ') +
                           "Start your download now of " + c.shownName + " now.....");
}

INSTANTIATE_TEST_SUITE_P(
    Archivers, DownloadCommandTest,
    ::testing::Values(CommandCase{"PKZIP ", "1", "PKZIP 'ARTICLE1' 'ARTICLE1.TXT'",
                                  "ZSEND port 1 sz 'ARTICLE1.ZIP'", "ARTICLE1.ZIP"},
                      CommandCase{"LHA a ", "1", "LHA a 'ARTICLE1' 'ARTICLE1.TXT'",
                                  "ZSEND port 1 sz 'ARTICLE1.LZH'", "ARTICLE1.LZH"},
                      CommandCase{"ARJ a ", "1", "ARJ a 'ARTICLE1' 'ARTICLE1.TXT'",
                                  "ZSEND port 1 sz 'ARTICLE1.ARJ'", "ARTICLE1.ARJ"},
                      CommandCase{"PAK a ", "1", "PAK a 'ARTICLE1' 'ARTICLE1.TXT'",
                                  "ZSEND port 1 sz 'ARTICLE1.PAK'", "ARTICLE1.PAK"},
                      CommandCase{"pkzip ", "1", "pkzip 'ARTICLE1' 'ARTICLE1.TXT'",
                                  "ZSEND port 1 sz 'ARTICLE1.ZIP'", "ARTICLE1.ZIP"},
                      // An archiver the door does not know runs, but the article itself is sent.
                      CommandCase{"ZOO a ", "1", "ZOO a 'ARTICLE1' 'ARTICLE1.TXT'",
                                  "ZSEND port 1 sz 'ARTICLE1.TXT'", "ARTICLE1.TXT"},
                      // Unquoted in sysop.cfg the command loses its blank, and so the line does.
                      CommandCase{"PKZIP", "1", "PKZIP'ARTICLE1' 'ARTICLE1.TXT'",
                                  "ZSEND port 1 sz 'ARTICLE1.ZIP'", "ARTICLE1.ZIP"},
                      CommandCase{"PKZIP ", "2", "PKZIP 'MAIN' 'MAIN.DOC.TXT'",
                                  "ZSEND port 1 sz 'MAIN.ZIP'", "MAIN.ZIP"},
                      CommandCase{"PKZIP ", "3", "PKZIP 'NODOT' 'NODOT'",
                                  "ZSEND port 1 sz 'NODOT.ZIP'", "NODOT.ZIP"},
                      CommandCase{"LHA a ", "4", "LHA a 'it'\\''s here' 'it'\\''s here.txt'",
                                  "ZSEND port 1 sz 'it'\\''s here.LZH'", "it's here.LZH"},
                      // The programs get the path as found on disk; the caller sees it as stored.
                      CommandCase{"PKZIP ", "6", "PKZIP 'Library/history' 'Library/HISTORY.TXT'",
                                  "ZSEND port 1 sz 'Library/history.ZIP'",
                                  "library\\history.ZIP"}));

TEST_F(DownloadTest, NoAtTheArchiveQuestionSendsTheArticleItself) {
    WriteLines("ARTICLE1.ZIP", {"an old archive"});
    EXPECT_EQ(Download("Y1\rn"), Screen::ArticleMenu);
    EXPECT_EQ(Commands(), std::vector<std::string>{"ZSEND port 1 sz 'ARTICLE1.TXT'"});
    EXPECT_TRUE(std::filesystem::exists("ARTICLE1.ZIP"));
    EXPECT_EQ(library.articles[1].fileName, "ARTICLE1.TXT");
}

TEST_F(DownloadTest, ArchiveIsDeletedAfterTheTransferAndTheTableChangedUntilReloaded) {
    WriteLines("ARTICLE1.ZIP", {"made by the archiver"});
    EXPECT_EQ(Download("Y1\r\r"), Screen::ArticleMenu);  // Enter: archive
    EXPECT_FALSE(std::filesystem::exists("ARTICLE1.ZIP"));
    EXPECT_TRUE(std::filesystem::exists("ARTICLE1.TXT"));
    EXPECT_EQ(library.articles[1].fileName, "ARTICLE1.ZIP");
    ArticleMenu(library);
    EXPECT_EQ(library.articles[1].fileName, "ARTICLE1.TXT");
}

TEST_F(DownloadTest, UnknownArchiverDeletesNothing) {
    library.config.archiverCommand = "ZOO a ";
    Download("Y1\rY");
    EXPECT_TRUE(std::filesystem::exists("ARTICLE1.TXT"));
}

TEST_F(DownloadTest, ArchiveQuestionTimeOutArchives) {
    fake.state().inactivitySeconds = 3000;
    EXPECT_EQ(Download("Y1\r"), Screen::ArticleMenu);
    EXPECT_EQ(Commands().front(), "PKZIP 'ARTICLE1' 'ARTICLE1.TXT'");
}

// A line the host relays (its standard streams, a socket it listened on) may
// not be binary-clean: the sender escapes every control byte there unless
// QUILLO_ZMODEM_ESCAPE says otherwise.
TEST_F(DownloadTest, TheSenderEscapesControlBytesOnALineTheHostRelays) {
    struct Case {
        bool relayedByHost;
        const char* setting;
        const char* senderLine;
    };
    const Case cases[] = {
        {true, "", "ZSEND port 1 -e sz 'ARTICLE1.TXT'"},
        {true, "off", "ZSEND port 1 sz 'ARTICLE1.TXT'"},
        {true, "OFF", "ZSEND port 1 sz 'ARTICLE1.TXT'"},
        {true, "maybe", "ZSEND port 1 -e sz 'ARTICLE1.TXT'"},
        {false, "", "ZSEND port 1 sz 'ARTICLE1.TXT'"},
        {false, "on", "ZSEND port 1 -e sz 'ARTICLE1.TXT'"},
    };
    for (const Case& c : cases) {
        fake.line.relayedByHost = c.relayedByHost;
        fake.processes.environment = {{"QUILLO_ZMODEM_ESCAPE", c.setting}};
        fake.processes.commands.clear();
        Download("Y1\rN");
        EXPECT_EQ(Commands(), std::vector<std::string>{c.senderLine})
            << c.relayedByHost << " " << c.setting;
    }
}

TEST_F(DownloadTest, SenderCommandCarriesThePortAndTheArgumentsAsWritten) {
    fake.state().comPort = 0;
    library.config.protocolCommand = "DSZ";
    library.config.protocolArguments = " -q sz ";
    Download("Y1\rN");
    EXPECT_EQ(Commands(), std::vector<std::string>{"DSZ port 0 -q sz 'ARTICLE1.TXT'"});
}

struct AnswerCase {
    std::string typed;
    Screen next;
    friend void PrintTo(const AnswerCase& c, std::ostream* out) { *out << '"' << c.typed << '"'; }
};

class DownloadAnswerTest : public DownloadTest, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(DownloadAnswerTest, RefusedAnswersSendNothing) {
    EXPECT_EQ(Download(GetParam().typed), GetParam().next);
    EXPECT_TRUE(Commands().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Answers, DownloadAnswerTest,
    ::testing::Values(
        AnswerCase{"n", Screen::ArticleMenuFooter}, AnswerCase{"N", Screen::ArticleMenuFooter},
        AnswerCase{"\r", Screen::ArticleMenu}, AnswerCase{"X", Screen::ArticleMenu},
        AnswerCase{"Y0\r", Screen::ArticleMenuFooter}, AnswerCase{"Y16", Screen::ArticleMenuFooter},
        AnswerCase{"Y\r", Screen::ArticleMenuFooter}, AnswerCase{"Y-3", Screen::ArticleMenuFooter},
        AnswerCase{"Y01", Screen::ArticleMenuFooter}, AnswerCase{"Y1X", Screen::ArticleMenuFooter},
        AnswerCase{"Y5\r", Screen::ArticleMenuFooter},    // file name EMPTY
        AnswerCase{"Y7\r", Screen::ArticleMenuFooter}));  // a free slot

TEST_F(DownloadTest, FirstQuestionTimeOutRedrawsTheArticleMenu) {
    fake.state().inactivitySeconds = 3000;
    EXPECT_EQ(Download(""), Screen::ArticleMenu);
}

TEST_F(DownloadTest, ArticleNumberTimeOutEndsTheVisit) {
    fake.state().inactivitySeconds = 3000;
    Feed("Y");
    EXPECT_EQ(RunUntilExit(Screen::Download), 0);
    EXPECT_EQ(fake.state().lastInput, "-1");
    EXPECT_TRUE(Commands().empty());
}

TEST_F(DownloadTest, SenderGetsTheCallersLineAndTheSysopsTerminalIsHandedOver) {
    Download("Y1\rY");
    EXPECT_EQ(fake.processes.callerFds, (std::vector<int>{-1, 7}));
    EXPECT_EQ(fake.mirror.suspends, 2);
    EXPECT_EQ(fake.mirror.resumes, 2);
}

// No sender waits on the sysop's own terminal for a receiver that is not there.
TEST_F(DownloadTest, LocalVisitIsToldDownloadsNeedACaller) {
    fake.state().localMode = true;
    fake.state().connectSpeed = "LOCAL";
    for (const char* key : {"Y", "1", "\r", "N"}) fake.keyboard.Press(key);
    EXPECT_EQ(DownloadArticle(library), Screen::ArticleMenuFooter);
    EXPECT_TRUE(Commands().empty());
    EXPECT_EQ(Row(22), std::string(21, ' ') + "Downloads need a caller on the line");
    EXPECT_EQ(fake.keyboard.keys.size(), 4u);  // no question asked
}

TEST_F(DownloadTest, BytesLeftOnTheLineByTheTransferAreNoAnswer) {
    Download(
        "Y1\rN**\x18"
        "B0100");
    EXPECT_TRUE(fake.line.incoming.empty());
}

TEST_F(DownloadTest, ScreensAndLogLine) {
    library.log.open = true;
    Download("Y1\rN");
    EXPECT_EQ(Row(1), "            Would you like me to ARCHIVE the file first (Y/n) --> N");
    EXPECT_EQ(Fg(1, 13), 7);
    EXPECT_EQ(Fg(1, 34), 12);  // ARCHIVE
    EXPECT_EQ(Fg(1, 67), 12);  // the answer's echo
    EXPECT_EQ(Row(2), "");
    EXPECT_EQ(Row(11), "               Hit CTRL-X several times to abort the download.");
    EXPECT_TRUE(Blinks(11, 45));  // abort
    EXPECT_EQ(FileBytes("quillo.log"), "FILE DOWNLOADED\r\n");
}

TEST(DownloadNames, BaseIsTheNameBeforeItsFirstDotTrimmed) {
    EXPECT_EQ(ArchiveBaseName("MAIN.DOC.TXT"), "MAIN");
    EXPECT_EQ(ArchiveBaseName("NODOT"), "NODOT");
    EXPECT_EQ(ArchiveBaseName(" SPACED .TXT"), "SPACED");
    EXPECT_EQ(ArchiveBaseName("C:\\DOCS\\A.TXT"), "C:\\DOCS\\A");
}

TEST(DownloadNames, ShellQuoteKeepsEveryCharacterLiteral) {
    EXPECT_EQ(ShellQuote("a b"), "'a b'");
    EXPECT_EQ(ShellQuote("it's"), "'it'\\''s'");
    EXPECT_EQ(ShellQuote("$(rm -rf x);`y`"), "'$(rm -rf x);`y`'");
    EXPECT_EQ(ShellQuote(""), "''");
}

}  // namespace
