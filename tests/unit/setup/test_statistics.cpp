#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "platform/files.h"
#include "setup/log_counter.h"
#include "setup/setup.h"
#include "setup/setup_items.h"
#include "text/text.h"
#include "unit/setup/setup_rig.h"

namespace {

const std::string kLog = CrLfLines(
    {std::string(65, '='), "DOOR OPENED by JOHN SMITH on 12-20-1992 at 20:01:02",
     "ARTICLE READ: MODEM.TXT", "FILE DOWNLOADED", "DOOR CLOSED at 20:10:00", std::string(65, '='),
     "DOOR OPENED by ANN LEE on 12-21-1992 at 08:00:00", "ARTICLE READ: modem.txt",
     std::string(65, '='), "DOOR OPENED by BOB on 12-21-1992 at 09:00:00"});

TEST(Statistics, CountsOpeningsAndReadsIntoTheFileAndOnTheScreen) {
    SetupRig rig;
    PutFile("quillo.log", kLog);
    PutMenuFiles({{1, MenuFileWith({"\"Modems\",\"MODEM.TXT\",40,\"T\",2"})}});
    SetupSession session{rig.platform, ""};
    rig.keyboard.Type({"n"});
    MakeStatistics(session);
    EXPECT_EQ(FileBytes("STATS.TXT"),
              CrLfLines({"Statistics created on 12-21-1992 at 10:00:00.", "", "",
                         "       Quillo! was opened  3  time(s).", "",
                         "       MODEM.TXT was read/viewed  2  time(s)."}));
    // The counts, the chart of STATS.ANS under them, the question last.
    const char* rows[] = {
        "Creating stats.....",
        "",
        "Quillo! was opened 3 time(s).",
        "     MODEM.TXT was read/viewed 2 time(s).",
        "",
        " Quillo! - the most read articles                       as of 12-21-1992 10:00",
        " Total of visits: 3",
        "Menu Article                          Reads",
        nullptr,
        "Statistics created as STATS.TXT --",
        "Delete the QUILLO.LOG file (Y/N) --> n",
        ""};
    for (int row = 1; row <= 12; ++row) {
        if (rows[row - 1]) {
            EXPECT_EQ(rig.Row(row), rows[row - 1]) << row;
        }
    }
    EXPECT_EQ(rig.Row(9).substr(0, 46), "   1 Modems                               2 \xDB\xDB");
    EXPECT_EQ(FileBytes("STATS.ANS").substr(0, 4), "\x1b[0;");
    EXPECT_EQ(FileBytes("quillo.log"), kLog);
}

// A visit ended by a hang-up, the keyboard time-out, expired time or the
// sysop leaves a line of its own: neither an opening nor a read.
TEST(Statistics, TheLinesOfEveryEndingCountAsNothing) {
    SetupRig rig;
    std::string log;
    for (const char* ending : {"CARRIER LOST at 08:02:00", "KEYBOARD TIMEOUT at 09:04:01",
                               "TIME EXPIRED at 09:11:00", "SENT BACK BY THE SYSOP at 09:21:00"})
        log += CrLfLines({std::string(65, '='), "DOOR OPENED by ANN LEE on 12-21-1992 at 08:00:00",
                          "ARTICLE READ: MODEM.TXT", ending});
    PutFile("quillo.log", log);
    PutMenuFiles({{1, MenuFileWith({"\"Modems\",\"MODEM.TXT\",40,\"T\",2"})}});
    SetupSession session{rig.platform, ""};
    rig.keyboard.Type({"n"});
    MakeStatistics(session);
    EXPECT_EQ(FileBytes("STATS.TXT"),
              CrLfLines({"Statistics created on 12-21-1992 at 10:00:00.", "", "",
                         "       Quillo! was opened  4  time(s).", "",
                         "       MODEM.TXT was read/viewed  4  time(s)."}));
}

TEST(Statistics, EveryListedSlotIsReportedInMenuOrder) {
    SetupRig rig;
    PutFile("quillo.log", kLog);
    PutMenuFiles(
        {{2, MenuFileWith({"\"EMPTY\",\"BOB\",0,\"T\",7", "\"Art\",\"NEVER.ANS\",0,\"A\",0",
                           kFreeArticleLine, "\"Again\",\"modem.txt\",0,\"T\",7"})},
         {9, MenuFileWith({"\"x\",\"MODEM.TXT\",0,\"T\",7"})}});
    SetupSession session{rig.platform, ""};
    rig.keyboard.Type({"N"});
    MakeStatistics(session);
    std::vector<std::string> lines = SplitTextLines(FileBytes("STATS.TXT"));
    std::vector<std::string> articles(lines.begin() + 5, lines.end());
    EXPECT_EQ(articles, (std::vector<std::string>{
                            "       BOB was read/viewed  1  time(s).",  // a caller's name counts
                            "       NEVER.ANS was read/viewed  0  time(s).",
                            "       modem.txt was read/viewed  2  time(s).",
                            "       MODEM.TXT was read/viewed  2  time(s)."}));
}

TEST(Statistics, MatchingIsBySubstringIgnoringCaseOncePerLine) {
    const std::string log =
        "ARTICLE READ: DATA.TXT\r\nARTICLE READ: a.txt\r\n\r\nA.TXT A.TXT\rtxt\n";
    const std::vector<std::string> texts{"A.TXT", "data.txt", "TXT",  "A.TXT",
                                         "",      "EAD: D",   "X.TXT"};
    EXPECT_EQ(CountLinesContaining(log, texts), (std::vector<int64_t>{3, 1, 4, 3, 4, 1, 0}));
}

std::vector<int64_t> LineByLineCounts(const std::string& log,
                                      const std::vector<std::string>& texts) {
    std::vector<int64_t> counts;
    for (const std::string& text : texts) {
        int64_t count = 0;
        for (const std::string& line : SplitTextLines(log))
            if (ToUpper(line).find(ToUpper(text)) != std::string::npos) ++count;
        counts.push_back(count);
    }
    return counts;
}

// Every scanning path must agree with the plain reading: each text looked for
// in each line, both in capitals.
TEST(Statistics, EveryScanPathAgreesWithALineByLineSearch) {
    std::mt19937 random(7);
    const std::vector<std::string> names{
        "A.TXT", "DATA.TXT", "ATA",   "MODEM.TXT", "M", "EM.T",
        "aaa",   "AA",       "B.ANS", "OPENED",    "X", "A LONGER NAME THAN SIXTEEN BYTES.TXT"};
    std::string log;
    for (int i = 0; i < 2000; ++i) {
        std::string line;
        int pieces = static_cast<int>(random() % 4);
        for (int p = 0; p < pieces; ++p) {
            const std::string& name = names[random() % names.size()];
            line += (random() % 2 ? ToUpper(name) : ToLower(name)) + std::string(random() % 3, 'a');
        }
        log += line + (random() % 5 == 0 ? "\n" : "\r\n");
    }
    std::vector<int64_t> expected = LineByLineCounts(log, names);
    for (ScanPath path : {ScanPath::Plain, ScanPath::Sse, ScanPath::Avx2}) {
        SCOPED_TRACE(static_cast<int>(path));
        EXPECT_EQ(CountLinesContaining(log, names, path), expected);
        // The same fed in blocks of any size, cut anywhere, even inside a line.
        for (int trial = 0; trial < 20; ++trial) {
            LineTextCounter counter(names, path);
            for (size_t at = 0; at < log.size();) {
                size_t size = 1 + random() % (trial < 10 ? 7 : 3000);
                counter.Feed(std::string_view(log).substr(at, size));
                at += size;
            }
            EXPECT_EQ(counter.Counts(), expected) << "trial " << trial;
        }
    }
}

// Counted texts where reading the log is hardest: across the edges of the
// reader's blocks (1 MiB), in a line longer than a block, at line starts and
// ends, in mixed case, twice in a line, and in a last line with no end.
TEST(Statistics, TextsAcrossReadBlockEdgesAndInLongLinesAreCounted) {
    constexpr size_t kBlock = 1 << 20;
    std::string log;
    auto padTo = [&log](size_t offset) { log += std::string(offset - log.size(), '-'); };
    padTo(kBlock - 3);
    log += "oPeNeD by a caller\r\n";
    log += "ARTICLES\\MENU01\\ART01.TXT\r\n";
    log += "article read: articles\\menu01\\art01.txt Articles\\Menu01\\Art01.Txt\r\n";
    padTo(2 * kBlock - 20);
    log += "ARTICLES\\MENU01\\ART02.TXT\n";
    padTo(3 * kBlock - 1);
    log += "\r\nARTICLE READ: ARTICLES\\MENU01\\ART02.TX\rT\nOPENED";
    SetupRig rig;
    PutFile("quillo.log", log);
    PutMenuFiles({{1, MenuFileWith({"\"a\",\"ARTICLES\\MENU01\\ART01.TXT\",1,\"T\",7",
                                    "\"b\",\"articles\\menu01\\art02.txt\",1,\"T\",7",
                                    "\"c\",\"TXT\",1,\"T\",7", "\"d\",\"ART03.TXT\",1,\"T\",7"})}});
    SetupSession session{rig.platform, ""};
    rig.keyboard.Type({"n"});
    MakeStatistics(session);
    std::vector<std::string> lines = SplitTextLines(FileBytes("STATS.TXT"));
    EXPECT_EQ(
        std::vector<std::string>(lines.begin() + 3, lines.end()),
        (std::vector<std::string>{"       Quillo! was opened  2  time(s).", "",
                                  "       ARTICLES\\MENU01\\ART01.TXT was read/viewed  2  time(s).",
                                  "       articles\\menu01\\art02.txt was read/viewed  1  time(s).",
                                  "       TXT was read/viewed  3  time(s).",
                                  "       ART03.TXT was read/viewed  0  time(s)."}));
}

// An article named with control bytes is logged with them shown; the report
// counts it under that name and holds no control byte either.
TEST(Statistics, AnArticleNamedWithControlBytesIsCountedAndReportedAsLogged) {
    SetupRig rig;
    PutFile("quillo.log", CrLfLines({"ARTICLE READ: ?[5nX.TXT?", "ARTICLE READ: X.TXT"}));
    PutMenuFiles({{1, MenuFileWith({"\"Odd\",\"\x1b[5nX.TXT\x07\",10,\"T\",2"})}});
    SetupSession session{rig.platform, ""};
    rig.keyboard.Type({"n"});
    MakeStatistics(session);
    const std::vector<std::string> lines = SplitTextLines(FileBytes("STATS.TXT"));
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[5], "       ?[5nX.TXT? was read/viewed  1  time(s).");
    EXPECT_EQ(rig.Row(4), "     ?[5nX.TXT? was read/viewed 1 time(s).");
}

TEST(Statistics, AMissingMenuFileEndsTheRunAfterTheMenusBeforeIt) {
    SetupRig rig;
    PutFile("quillo.log", kLog);
    PutMenuFiles({{1, MenuFileWith({"\"Modems\",\"MODEM.TXT\",40,\"T\",2"})}});
    RemoveFile("menu2.cfg");
    rig.keyboard.Type({"4"});
    EXPECT_NE(SetupMain(rig.platform), 0);
    EXPECT_EQ(FileBytes("STATS.TXT"),
              CrLfLines({"Statistics created on 12-21-1992 at 10:00:00.", "", "",
                         "       Quillo! was opened  3  time(s).", "",
                         "       MODEM.TXT was read/viewed  2  time(s)."}));
    EXPECT_EQ(rig.Row(3), "Quillo! was opened 3 time(s).");
    EXPECT_EQ(rig.Row(4), "     MODEM.TXT was read/viewed 2 time(s).");
    EXPECT_EQ(rig.Row(6), "File not found (menu2.cfg)");
}

TEST(Statistics, DeletingTheLogMakesTheNextRunFail) {
    SetupRig rig;
    PutFile("QUILLO.LOG", kLog);
    PutMenuFiles({});
    rig.keyboard.Type({"4", "y", "4"});
    EXPECT_NE(SetupMain(rig.platform), 0);
    EXPECT_EQ(FileBytes("QUILLO.LOG"), "<missing>");
    EXPECT_NE(rig.RowHolding("File not found (quillo.log)"), 0);
    // The second report got as far as its first line.
    EXPECT_EQ(FileBytes("STATS.TXT"),
              CrLfLines({"Statistics created on 12-21-1992 at 10:00:00.", "", ""}));
}

TEST(Statistics, AReportThatCannotBeWrittenEndsTheRunBeforeTheCountsAreShown) {
    SetupRig rig;
    PutFile("quillo.log", kLog);
    PutMenuFiles({{1, MenuFileWith({"\"Modems\",\"MODEM.TXT\",40,\"T\",2"})}});
    std::filesystem::create_directory("STATS.TXT");  // no file can replace it
    rig.keyboard.Type({"4"});
    EXPECT_NE(SetupMain(rig.platform), 0);
    EXPECT_EQ(rig.Row(1), "Creating stats.....");
    EXPECT_EQ(rig.RowHolding("was opened"), 0);
    EXPECT_EQ(rig.RowHolding("was read/viewed"), 0);
    EXPECT_TRUE(std::filesystem::is_directory("STATS.TXT"));
}

}  // namespace
