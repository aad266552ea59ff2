#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "platform/files.h"
#include "setup/setup.h"
#include "setup/setup_items.h"
#include "text/line_count.h"
#include "unit/setup/setup_rig.h"

namespace {

std::vector<std::string> SortedNames() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator("."))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(Reset, ReplacesTheMenuFilesItWritesAndNothingElse) {
    SetupRig rig;
    for (const char* name : {"menu.cfg", "MENU3.CFG", "Menu15.Cfg"}) PutFile(name, "old");
    for (const char* name : {"sysop.cfg", "quillo!.cfg", "quillo.log", "mymenu.txt", "ART.TXT",
                             "menus.txt", "Menu", "menu99.bak", "menu16.cfg", "menu0.cfg"})
        PutFile(name, "keep");
    std::filesystem::create_directory("menudir");
    rig.keyboard.Type({"2", "y", "6"});
    EXPECT_EQ(SetupMain(rig.platform), 0);

    std::vector<std::string> names = SortedNames();
    std::vector<std::string> expected{"ART.TXT",    "Menu",        "menu.cfg",   "menu0.cfg",
                                      "menu16.cfg", "menu99.bak",  "menudir",    "mymenu.txt",
                                      "menus.txt",  "quillo!.cfg", "quillo.log", "sysop.cfg"};
    for (int menu = 1; menu <= 15; ++menu)
        expected.push_back("menu" + std::to_string(menu) + ".cfg");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names, expected);
    EXPECT_EQ(FileBytes("menu.cfg"), Repeated("\"EMPTY\"", 15));
    EXPECT_EQ(FileBytes("menu7.cfg"), Repeated(kFreeArticleLine, 15));
    EXPECT_EQ(FileBytes("sysop.cfg"), "keep");
    EXPECT_EQ(FileBytes("menus.txt"), "keep");
}

// Anything but y leaves every file as it was and shows the setup menu again.
TEST(Reset, AsksFirst) {
    for (const char* answer : {"n", "", "yes", "N"}) {
        SetupRig rig;
        PutFile("menu3.cfg", "old");
        rig.keyboard.Type({"2", answer, "6"});
        EXPECT_EQ(SetupMain(rig.platform), 0) << answer;
        EXPECT_EQ(SortedNames(), std::vector<std::string>{"menu3.cfg"}) << answer;
        EXPECT_EQ(FileBytes("menu3.cfg"), "old") << answer;
        EXPECT_EQ(rig.Row(1), "Quillo SETUP v1.40     07-05-1992") << answer;
    }
}

TEST(Verifier, LineCountsFollowTheReadersLines) {
    const std::pair<std::string, int64_t> cases[] = {
        {"", 0},
        {"one", 1},
        {"one\r\ntwo", 2},
        {"one\r\ntwo\r\n", 2},
        {"a\nb\rc\r\n\r\nd", 5},
        {"\r\n\r\n", 2},
        {"\r", 1},
    };
    for (const auto& [bytes, lines] : cases) {
        // Whole, and split at every point, as blocks arrive.
        for (size_t split = 0; split <= bytes.size(); ++split) {
            LineCounter counter;
            CountLinesIn(counter, std::string_view(bytes).substr(0, split));
            CountLinesIn(counter, std::string_view(bytes).substr(split));
            EXPECT_EQ(FinishLineCount(counter), lines) << "split at " << split;
        }
    }
}

// The counter works 16 or 32 bytes at a time: every path must agree with the
// line reader on any mix of line ends, wherever a block or a step ends.
TEST(Verifier, LineCountsAgreeWithTheLineReaderOnMixedLineEnds) {
    std::mt19937 random(3);
    for (ScanPath path : {ScanPath::Plain, ScanPath::Sse, ScanPath::Avx2}) {
        for (int trial = 0; trial < 300; ++trial) {
            std::string bytes;
            size_t length = random() % 300;
            for (size_t i = 0; i < length; ++i) bytes += "ab\r\n"[random() % 4];
            size_t split = length == 0 ? 0 : random() % (length + 1);
            LineCounter counter;
            CountLinesIn(counter, std::string_view(bytes).substr(0, split), path);
            CountLinesIn(counter, std::string_view(bytes).substr(split), path);
            EXPECT_EQ(FinishLineCount(counter), static_cast<int64_t>(SplitTextLines(bytes).size()))
                << "path " << static_cast<int>(path) << ", split at " << split;
        }
    }
}

// A CR that ends one of the reader's blocks (1 MiB) and the LF that begins the
// next are one line end; a CR ending a block before a line of text is one too.
TEST(Verifier, ACrAtTheEndOfEveryReadBlockIsCountedOnce) {
    constexpr size_t kBlock = 1 << 20;
    std::string article;
    for (size_t block = 1; block <= 4; ++block) {
        while (article.size() < block * kBlock - 1) article += (article.size() % 61 ? 'x' : '\n');
        article += block % 2 ? "\r\n" : "\rx";
    }
    SetupRig rig;
    PutMenuFiles({});
    PutFile("BIG.TXT", article);
    PutFile("menu1.cfg", MenuFileWith({"\"Big\",\"big.txt\",0,\"T\",7"}));
    SetupSession session{rig.platform, ""};
    VerifyFiles(session);
    const int64_t lines = static_cast<int64_t>(SplitTextLines(article).size());
    EXPECT_EQ(FileBytes("menu1.cfg"),
              MenuFileWith({"\"Big\",\"big.txt\"," + std::to_string(lines) + ",\"T\",7"}));
    EXPECT_EQ(rig.Row(15), "Processing big.txt line  " + std::to_string(lines - 1));
}

TEST(Verifier, StoresTheCountsOfListedArticles) {
    SetupRig rig;
    PutMenuFiles({});
    PutFile("LONG.TXT", Repeated("some text", 120));
    PutFile("empty.txt", "");
    PutFile("open.txt", "one\r\ntwo\r\nthree");
    PutFile("menu3.cfg",
            MenuFileWith(
                {"\"Long one\",\"long.txt\",0,\"T\",7", "\"Nothing\",\"EMPTY.TXT\",99,\"T\",2.5",
                 "\"EMPTY\",\"missing.txt\",17,\"T\",7", "\"Open end\",\"open.txt\",0,\"a\",22"}));
    SetupSession session{rig.platform, ""};
    VerifyFiles(session);
    EXPECT_EQ(FileBytes("menu3.cfg"), MenuFileWith({"\"Long one\",\"long.txt\",120,\"T\",7",
                                                    "\"Nothing\",\"EMPTY.TXT\",0,\"T\",2.5",
                                                    "\"EMPTY\",\"missing.txt\",17,\"T\",7",
                                                    "\"Open end\",\"open.txt\",3,\"a\",22"}));
    EXPECT_EQ(FileBytes("menu7.cfg"), Repeated(kFreeArticleLine, 15));
    EXPECT_EQ(rig.Row(1), "Verifying your files:");
    // The last progress line written: one less than the count.
    EXPECT_EQ(rig.Row(15), "Processing open.txt line  2");
    EXPECT_EQ(rig.screen.CursorRow(), 16);
}

TEST(Verifier, ProgressLineOfALongArticle) {
    SetupRig rig;
    PutMenuFiles({});
    // Longer than one block of the counter, with a name that runs past the
    // 59 blanks the progress line clears.
    std::string name = "articles-with-a-rather-long-name-for-the-progress-line.txt";
    PutFile(name, Repeated(std::string(70, 'x'), 30000));
    PutFile("menu15.cfg", MenuFileWith({"\"Big\",\"" + name + "\",0,\"T\",7"}));
    SetupSession session{rig.platform, ""};
    VerifyFiles(session);
    EXPECT_EQ(rig.Row(15), "Processing " + name + " line  2999");
    EXPECT_EQ(rig.Row(16), "9");
    EXPECT_EQ(FileBytes("menu15.cfg"), MenuFileWith({"\"Big\",\"" + name + "\",30000,\"T\",7"}));
}

TEST(Verifier, AMissingArticleEndsTheRunKeepingEarlierMenus) {
    SetupRig rig;
    PutMenuFiles({});
    PutFile("a.txt", "1\r\n2\r\n");
    PutFile("menu2.cfg", MenuFileWith({"\"A\",\"a.txt\",0,\"T\",7"}));
    const std::string broken =
        MenuFileWith({"\"A\",\"a.txt\",0,\"T\",7", "\"Set\",\"EMPTY\",0,\"T\",7"});
    PutFile("menu5.cfg", broken);
    rig.keyboard.Type({"3"});
    EXPECT_NE(SetupMain(rig.platform), 0);
    EXPECT_EQ(FileBytes("menu2.cfg"), MenuFileWith({"\"A\",\"a.txt\",2,\"T\",7"}));
    EXPECT_EQ(FileBytes("menu5.cfg"), broken);
    EXPECT_NE(rig.RowHolding("File not found (EMPTY)"), 0);
}

TEST(Verifier, ShortOrMissingMenuFiles) {
    const std::pair<const char*, const char*> cases[] = {
        {nullptr, "File not found (MENU4.CFG)"},
        {"\"EMPTY\",\"EMPTY\",0,\"E\",0\r\n", "Input past end of file (MENU4.CFG)"},
    };
    for (auto [menu4, report] : cases) {
        SetupRig rig;
        PutMenuFiles({});
        RemoveFile("menu4.cfg");
        if (menu4) PutFile("menu4.cfg", menu4);
        EXPECT_NE(VerifyCommand(rig.platform), 0);
        EXPECT_NE(rig.RowHolding(report), 0) << report;
    }
}

TEST(Verifier, VerifyCommandShowsItsTitleInWhite) {
    SetupRig rig;
    PutMenuFiles({});
    EXPECT_EQ(VerifyCommand(rig.platform), 0);
    EXPECT_EQ(rig.Row(1), "Quillo Verifier v1.20     08-15-1992");
    EXPECT_EQ(rig.Row(2), "");
    EXPECT_EQ(rig.Row(3), "Verifying your files:");
    EXPECT_EQ(rig.ForegroundAt(1, 1), 15);
    EXPECT_EQ(rig.ForegroundAt(3, 1), 15);
    EXPECT_EQ(FileBytes("menu1.cfg"), Repeated(kFreeArticleLine, 15));
}

// What stays on the terminal after the verifier: the articles and the menus
// that hold them, a run of menus named by its ends.
TEST(Verifier, LastWordsNameWhatWasCounted) {
    const std::pair<std::vector<int>, const char*> cases[] = {
        {{}, "Verified 0 articles: every menu is empty."},
        {{4}, "Verified 1 article in 1 menu; line counts stored in menu4.cfg."},
        {{1, 2, 3},
         "Verified 3 articles in 3 menus; line counts stored in menu1.cfg to menu3.cfg."},
        {{2, 9}, "Verified 2 articles in 2 menus; line counts stored in menu2.cfg and menu9.cfg."},
        {{1, 3, 15},
         "Verified 3 articles in 3 menus; line counts stored in menu1.cfg, menu3.cfg and "
         "menu15.cfg."},
    };
    for (const auto& [menus, words] : cases) {
        SetupRig rig;
        PutMenuFiles({});
        PutFile("a.txt", "1\r\n");
        for (int menu : menus)
            PutFile("menu" + std::to_string(menu) + ".cfg",
                    MenuFileWith({"\"A\",\"a.txt\",0,\"T\",7"}));
        EXPECT_EQ(VerifyCommand(rig.platform), 0);
        EXPECT_EQ(rig.mirror.leftLines, std::vector<std::string>{words});
        EXPECT_FALSE(rig.mirror.leftFailure);
    }
}

// The articles the door reads as UTF-8 are named; their line counts are those
// of the bytes, as for any article. Art is CP437 without a byte-order mark.
TEST(Verifier, LastWordsNameTheArticlesReadAsUtf8) {
    SetupRig rig;
    PutMenuFiles({});
    PutFile("cafe.txt", "Caf\xC3\xA9\r\ncr\xC3\xA8me\r\n\r\n");
    PutFile("dos.txt", "Caf\x82\r\n");
    PutFile("box.ans", "\x1b[s\xC4\xB3\r\n");
    PutFile("marked.ans", "\xEF\xBB\xBF\x1b[s\r\n");
    PutFile("menu2.cfg",
            MenuFileWith({"\"A\",\"cafe.txt\",0,\"T\",7", "\"B\",\"dos.txt\",0,\"T\",7",
                          "\"C\",\"box.ans\",0,\"A\",7", "\"D\",\"marked.ans\",0,\"A\",7"}));
    EXPECT_EQ(VerifyCommand(rig.platform), 0);
    EXPECT_EQ(rig.mirror.leftLines,
              std::vector<std::string>{"Verified 4 articles in 1 menu; line counts stored in "
                                       "menu2.cfg. Read as UTF-8: cafe.txt and marked.ans."});
    EXPECT_NE(FileBytes("menu2.cfg").find("\"A\",\"cafe.txt\",3,\"T\",7"), std::string::npos);
}

// SETUP leaves what its items 3 and 4 did; a failure leaves its report and
// the file with the directory it was looked for in.
TEST(Verifier, SetupLeavesTheLatestVerificationAndStatistics) {
    SetupRig rig;
    PutMenuFiles({});
    PutFile("a.txt", "1\r\n");
    PutFile("menu2.cfg", MenuFileWith({"\"A\",\"a.txt\",0,\"T\",7", "\"B\",\"a.txt\",0,\"T\",7"}));
    PutFile("quillo.log", CrLfLines({"DOOR OPENED by ANN", "ARTICLE READ: a.txt"}));
    rig.keyboard.Type({"3", "4", "y", "6"});
    EXPECT_EQ(SetupMain(rig.platform), 0);
    EXPECT_EQ(rig.mirror.leftLines,
              (std::vector<std::string>{
                  "Verified 2 articles in 1 menu; line counts stored in menu2.cfg.",
                  "Statistics of quillo.log in STATS.TXT: Quillo! opened 1 time(s), 2 article(s) "
                  "counted; the log deleted."}));

    SetupRig failing;
    PutMenuFiles({{7, MenuFileWith({"\"Gone\",\"gone.txt\",0,\"T\",7"})}});
    failing.keyboard.Type({"3"});
    EXPECT_NE(SetupMain(failing.platform), 0);
    EXPECT_EQ(failing.mirror.leftLines,
              (std::vector<std::string>{"File not found (gone.txt)",
                                        "File: gone.txt   Working directory: " +
                                            std::filesystem::current_path().string()}));
    EXPECT_TRUE(failing.mirror.leftFailure);
}

}  // namespace
