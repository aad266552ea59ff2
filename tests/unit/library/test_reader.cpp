#include <ostream>

#include "library/reader.h"
#include "library/screens.h"
#include "library_fixture.h"

namespace {

struct PagingCase {
    const char* name;
    int lineCount;
    int fileLines;
    std::string keys;  // pressed one by one at the key wait
    int firstShown;    // the page shows "Line first".."Line last"; 0: an empty page
    int lastShown;
    bool atEnd;
    friend void PrintTo(const PagingCase& c, std::ostream* out) { *out << c.name; }
};

class ReaderPagingTest : public LibraryTest, public ::testing::WithParamInterface<PagingCase> {};

TEST_P(ReaderPagingTest, ShowsThePageTheKeysLeadTo) {
    const PagingCase& c = GetParam();
    ChooseMenuWithArticle(c.lineCount, c.fileLines);
    ASSERT_EQ(RunTo(Screen::ReadArticle, {Screen::ReaderKeyWait}), Screen::ReaderKeyWait);
    for (char key : c.keys) {
        Feed(std::string(1, key));
        ASSERT_EQ(RunTo(Screen::ReaderKeyWait, {Screen::ReaderKeyWait, Screen::ArticleMenu}),
                  Screen::ReaderKeyWait)
            << "after " << key;
    }
    std::vector<std::string> page;
    if (c.firstShown > 0)
        for (int line = c.firstShown; line <= c.lastShown; ++line)
            page.push_back("Line " + std::to_string(line));
    page.resize(20);
    EXPECT_EQ(Rows(1, 20), page);
    EXPECT_EQ(library.reader.atEnd, c.atEnd ? "Y" : "N");
    EXPECT_EQ(fake.screen.RowText(23).substr(76, 3), c.atEnd ? "EOF" : "   ");
    EXPECT_EQ(library.reader.file.IsOpen(), !c.atEnd);
}

INSTANTIATE_TEST_SUITE_P(
    Paging, ReaderPagingTest,
    ::testing::Values(PagingCase{"NoLines", 0, 0, "", 0, 0, true},
                      PagingCase{"ExactlyOnePage", 20, 20, "", 1, 20, false},
                      PagingCase{"ExactlyOnePageThenNext", 20, 20, "N", 0, 0, true},
                      PagingCase{"SecondPage", 45, 45, "N", 21, 40, false},
                      PagingCase{"LastPartPage", 45, 45, "NN", 41, 45, true},
                      PagingCase{"OnlyMAfterTheEnd", 45, 45, "NNNPS", 41, 45, true},
                      PagingCase{"PreviousOnFirstPage", 45, 45, "P", 1, 20, false},
                      PagingCase{"PreviousOnSecondPage", 45, 45, "NP", 1, 20, false},
                      PagingCase{"PreviousOnThirdPage", 60, 60, "NNP", 21, 40, false},
                      PagingCase{"SmallLetters", 45, 45, "nnp", 41, 45, true},
                      PagingCase{"SmallPrevious", 45, 45, "np", 1, 20, false},
                      PagingCase{"OtherKeysIgnored", 45, 45, "X1 N", 21, 40, false},
                      // The line count stops the reader even when the file goes on.
                      PagingCase{"FileLongerThanCount", 5, 30, "", 1, 5, true},
                      // A file shorter than its count ends where the file does.
                      PagingCase{"FileShorterThanCount", 30, 25, "N", 21, 25, true},
                      PagingCase{"FileShorterOnFirstPage", 30, 10, "", 1, 10, true}));

class ReaderTest : public LibraryTest {};

TEST_F(ReaderTest, PageColoursKeyBarAndEndMark) {
    ChooseMenuWithArticle(3);
    RunTo(Screen::ReadArticle, {Screen::ReaderKeyWait});
    EXPECT_EQ(Fg(1, 1), 11);
    EXPECT_EQ(Bg(1, 1), 0);
    EXPECT_EQ(Row(22), "        N=Next Page   M=Sub Menu   S=Search for Text   P=Previous Page");
    EXPECT_EQ(Fg(22, 9), 12);
    EXPECT_EQ(Fg(22, 10), 15);
    EXPECT_EQ(Bg(22, 80), 1);
    EXPECT_EQ(Fg(23, 77), 12);
    EXPECT_EQ(Bg(23, 77), 1);
    EXPECT_TRUE(Blinks(23, 77));
}

struct CodingCase {
    const char* name;
    std::vector<std::string> lines;  // the article's bytes, line by line
    std::vector<std::string> rows;   // the CP437 the caller is sent
    TextCoding coding;
};

// A whole article is one or the other: one CP437 byte that is no UTF-8 keeps
// every line as it is.
TEST_F(ReaderTest, AnArticleWrittenInUtf8IsShownInCp437) {
    const CodingCase cases[] = {
        {"Utf8",
         {"Caf\xC3\xA9 cr\xC3\xA8me", "1 \xE2\x82\xAC, \xE2\x94\x80\xE2\x94\x82"},
         {"Caf\x82 cr\x8Ame", "1 ?, \xC4\xB3"},
         TextCoding::Utf8},
        {"Utf8WithAMark",
         {"\xEF\xBB\xBFplain", "na\xC3\xAFve"},
         {"plain", "na\x8Bve"},
         TextCoding::Utf8},
        {"Cp437",
         {"Caf\x82 cr\x8Ame", "\xC3\xA9"},
         {"Caf\x82 cr\x8Ame", "\xC3\xA9"},
         TextCoding::Cp437},
    };
    for (const CodingCase& c : cases) {
        fake.line.sent.clear();
        ChooseMenuWithLines(c.lines, static_cast<int>(c.lines.size()));
        RunTo(Screen::ReadArticle, {Screen::ReaderKeyWait});
        EXPECT_EQ(library.reader.coding, c.coding) << c.name;
        for (size_t row = 0; row < c.rows.size(); ++row) {
            EXPECT_EQ(Row(static_cast<int>(row + 1)), c.rows[row]) << c.name;
            EXPECT_NE(fake.line.sent.find(c.rows[row]), std::string::npos) << c.name;
        }
    }
}

TEST_F(ReaderTest, ArticleLinesGoThroughTheMarkupPrinter) {
    ChooseMenu(1, "Menu");
    WriteMenuFile("menu1.cfg", {"\"Coloured\",\"COL.TXT\",1,\"T\",7"});
    WriteLines("COL.TXT", {"a ^red^ word"});
    LoadArticleTable("1", library.articles);
    library.reader.currentArticle = 1;
    RunTo(Screen::ReadArticle, {Screen::ReaderKeyWait});
    EXPECT_EQ(Row(1), "a red word");
    EXPECT_EQ(Fg(1, 1), 7);
    EXPECT_EQ(Fg(1, 3), 12);
}

TEST_F(ReaderTest, MLeavesForTheArticleMenuBeforeAndAfterTheEnd) {
    ChooseMenuWithArticle(25);
    RunTo(Screen::ReadArticle, {Screen::ReaderKeyWait});
    Feed("m");
    EXPECT_EQ(ReaderKeyWait(library), Screen::ArticleMenu);
    RunTo(Screen::ReadArticle, {Screen::ReaderKeyWait});
    Feed("N");
    RunTo(Screen::ReaderKeyWait, {Screen::ReaderKeyWait});
    ASSERT_EQ(library.reader.atEnd, "Y");
    Feed("M");
    EXPECT_EQ(ReaderKeyWait(library), Screen::ArticleMenu);
}

TEST_F(ReaderTest, KeyWaitTimeOutWaitsAgain) {
    fake.state().inactivitySeconds = 3000;
    ChooseMenuWithArticle(25);
    RunTo(Screen::ReadArticle, {Screen::ReaderKeyWait});
    EXPECT_EQ(ReaderKeyWait(library), Screen::ReaderKeyWait);
    EXPECT_EQ(fake.state().lastInput, "-1");
}

TEST_F(ReaderTest, OpeningIsLoggedEveryTime) {
    library.log.open = true;
    ChooseMenuWithArticle(3);
    RunTo(Screen::ReadArticle, {Screen::ReaderKeyWait});
    RunTo(Screen::ReadArticle, {Screen::ReaderKeyWait});
    EXPECT_EQ(FileBytes("quillo.log"), "ARTICLE READ: ART.TXT\r\nARTICLE READ: ART.TXT\r\n");
}

TEST_F(ReaderTest, MissingArticleEndsTheVisitWithAnErrorLine) {
    ChooseMenuWithArticle(3);
    std::filesystem::remove("ART.TXT");
    EXPECT_EQ(RunUntilExit(Screen::ReadArticle), 0);
    EXPECT_NE(FileBytes("PORTIC.ERR").find("Portico: ERROR #  53  in Line 0  ON "),
              std::string::npos);
}

// A line is shown whole up to the bytes kept of it; of a longer one those
// bytes are shown, its rest is read past and the page goes on after it.
TEST_F(ReaderTest, LongLineIsShownUpToTheKeptBytes) {
    for (size_t length : {kMostShownLineBytes, kMostShownLineBytes + 1, size_t{3} << 20}) {
        SCOPED_TRACE(length);
        fake.line.sent.clear();
        const std::string line = std::string(kMostShownLineBytes - 1, 'k') + 'K' +
                                 std::string(length - kMostShownLineBytes, '#');
        ChooseMenuWithLines({"Line 1", line, "Line 3", "Line 4"}, 3);
        RunTo(Screen::ReadArticle, {Screen::ReaderKeyWait});
        const std::string& sent = fake.line.sent;
        EXPECT_NE(sent.find(line.substr(0, kMostShownLineBytes) + "\x1b[0m"), std::string::npos);
        EXPECT_EQ(sent.find('#'), std::string::npos);
        EXPECT_NE(sent.find("Line 3"), std::string::npos);
        EXPECT_EQ(sent.find("Line 4"), std::string::npos);  // the long one counted as one line
    }
}

TEST_F(ReaderTest, ArticleFileIsFoundWithoutRegardToCase) {
    ChooseMenuWithArticle(3, 3, "Mixed.Txt");
    std::filesystem::rename("Mixed.Txt", "mixed.txt");
    RunTo(Screen::ReadArticle, {Screen::ReaderKeyWait});
    EXPECT_EQ(Row(3), "Line 3");
}

}  // namespace
