#include <ostream>

#include "library/reader.h"
#include "library/screens.h"
#include "library_fixture.h"
#include "platform/files.h"
#include "text/cp437.h"
#include "text/text.h"
#include "text/text_coding.h"

namespace {

class SearchTest : public LibraryTest {
  protected:
    // The article in its reader, then "S" and the keyword typed.
    Screen Search(const std::vector<std::string>& lines, const std::string& typed) {
        ChooseMenuWithLines(lines, static_cast<int>(lines.size()));
        RunTo(Screen::ReadArticle, {Screen::ReaderKeyWait});
        Feed("S" + typed + "\r");
        return RunTo(Screen::ReaderKeyWait, {Screen::SearchChoice, Screen::ArticleMenu});
    }

    Screen Choose(const std::string& key) {
        Feed(key);
        return RunTo(Screen::SearchChoice,
                     {Screen::SearchChoice, Screen::ArticleMenu, Screen::ReaderKeyWait});
    }

    // Lines "Line 1".."Line n" with some lines replaced.
    static std::vector<std::string> LinesWith(
        int count, std::initializer_list<std::pair<int, std::string>> at) {
        std::vector<std::string> lines = NumberedLines(count);
        for (const auto& [number, text] : at) lines[number - 1] = text;
        return lines;
    }
};

TEST_F(SearchTest, FindsTheKeywordWithoutRegardToCaseInsideLongerWords) {
    ASSERT_EQ(Search(LinesWith(30, {{4, "The art of QuillING, said Ann"}}), "quill"),
              Screen::SearchChoice);
    EXPECT_EQ(Row(1), "THE ART OF QUILLING, SAID ANN");  // shown as it was compared
    EXPECT_EQ(Fg(1, 1), 11);
    EXPECT_EQ(Row(2), "Line 5");  // the lines after it keep their case
    EXPECT_EQ(Row(20), "Line 23");
    EXPECT_EQ(library.search.keyword, "QUILL");
    EXPECT_EQ(Choose("X"), Screen::SearchChoice);  // any other key: the choice again
    EXPECT_EQ(Fg(22, 1), Bg(22, 1));               // the key was echoed blue on blue
    EXPECT_EQ(Row(22).substr(1),
              "         C=Continue Search From Here   R=Read From Here   M=Sub Menu");
    EXPECT_EQ(Row(23), "          (using same KEYWORD)");
}

TEST_F(SearchTest, TheFoundLineShowsCp437CapitalsWhereTheSetHasThem) {
    ASSERT_EQ(Search(LinesWith(30, {{4, "Caf\x82 cr\x8Ame \xA4 \xE1"}}), "caf"),
              Screen::SearchChoice);
    EXPECT_EQ(library.search.foundLine, "CAF\x90 CR\x8AME \xA5 \xE1");
}

// The search looks at the CP437 text an article written in UTF-8 is shown as.
TEST_F(SearchTest, AUtf8ArticleIsSearchedInCp437) {
    ASSERT_EQ(Search(LinesWith(30, {{5, "Cafe au lait"}, {9, "Caf\xC3\xA9 au lait"}}), "F\x90 AU"),
              Screen::SearchChoice);
    EXPECT_EQ(library.search.foundLine, "CAF\x90 AU LAIT");
    EXPECT_EQ(Row(2), "Line 10");
}

TEST_F(SearchTest, FindOnTheLastLineEndsAtOnceAndTakesOnlyM) {
    ASSERT_EQ(Search(LinesWith(25, {{25, "the needle"}}), "NEEDLE"), Screen::SearchChoice);
    EXPECT_EQ(Row(1), "THE NEEDLE");
    EXPECT_EQ(Row(2), "");
    EXPECT_EQ(library.reader.atEnd, "Y");
    EXPECT_EQ(fake.screen.RowText(23).substr(76, 3), "EOF");
    EXPECT_EQ(Choose("C"), Screen::SearchChoice);
    EXPECT_EQ(Choose("R"), Screen::SearchChoice);
    EXPECT_EQ(Choose("m"), Screen::ArticleMenu);
}

TEST_F(SearchTest, ContinueSkipsFurtherMatchesOnTheShownPage) {
    ASSERT_EQ(Search(LinesWith(50, {{3, "needle one"}, {10, "needle two"}, {30, "needle three"}}),
                     "needle"),
              Screen::SearchChoice);
    EXPECT_EQ(Row(1), "NEEDLE ONE");
    EXPECT_EQ(Row(8), "needle two");
    EXPECT_EQ(Choose("c"), Screen::SearchChoice);
    EXPECT_EQ(Row(1), "NEEDLE THREE");
}

TEST_F(SearchTest, NoFurtherMatchShowsTheEndAndReturnsToTheArticleMenu) {
    ASSERT_EQ(Search(LinesWith(30, {{2, "needle"}}), "needle"), Screen::SearchChoice);
    fake.clock.waitedSeconds = 0;
    EXPECT_EQ(Choose("C"), Screen::ArticleMenu);
    EXPECT_EQ(library.reader.atEnd, "Y");
    EXPECT_EQ(fake.screen.RowText(23).substr(76, 3), "EOF");
    EXPECT_EQ(fake.clock.waitedSeconds, 3);
    EXPECT_FALSE(library.reader.file.IsOpen());
}

TEST_F(SearchTest, NoMatchAtAll) {
    EXPECT_EQ(Search(NumberedLines(30), "needle"), Screen::ArticleMenu);
}

TEST_F(SearchTest, KeywordKeepsItsBlanks) {
    ASSERT_EQ(Search(LinesWith(30, {{1, "ax"}, {2, "b  x"}}), "  x"), Screen::SearchChoice);
    EXPECT_EQ(Row(1), "B  X");
}

TEST_F(SearchTest, EmptyOrSingleBlankKeywordIsAskedAgain) {
    ChooseMenuWithLines(LinesWith(30, {{2, "two"}}), 30);
    RunTo(Screen::ReadArticle, {Screen::ReaderKeyWait});
    Feed("S\r \rtwo\r");
    EXPECT_EQ(RunTo(Screen::ReaderKeyWait, {Screen::SearchChoice, Screen::ArticleMenu}),
              Screen::SearchChoice);
    EXPECT_EQ(library.search.keyword, "TWO");
    EXPECT_EQ(Row(1), "TWO");
    int asked = 0;
    for (size_t at = 0; (at = fake.line.sent.find("to search for: ", at)) != std::string::npos;
         ++at)
        ++asked;
    EXPECT_EQ(asked, 3);
}

TEST_F(SearchTest, SearchStartsAtTheFirstLineWhereverTheReaderWas) {
    ChooseMenuWithLines(LinesWith(45, {{2, "needle"}}), 45);
    RunTo(Screen::ReadArticle, {Screen::ReaderKeyWait});
    Feed("N");
    RunTo(Screen::ReaderKeyWait, {Screen::ReaderKeyWait});
    Feed("Sneedle\r");
    EXPECT_EQ(RunTo(Screen::ReaderKeyWait, {Screen::SearchChoice}), Screen::SearchChoice);
    EXPECT_EQ(Row(1), "NEEDLE");
}

TEST_F(SearchTest, ReadFromHereGoesOnAfterTheShownPage) {
    ASSERT_EQ(Search(LinesWith(60, {{3, "needle"}}), "needle"), Screen::SearchChoice);
    ASSERT_EQ(Choose("R"), Screen::ReaderKeyWait);
    EXPECT_EQ(Row(22), "        N=Next Page   M=Sub Menu   S=Search for Text   P=Previous Page");
    Feed("N");
    RunTo(Screen::ReaderKeyWait, {Screen::ReaderKeyWait});
    EXPECT_EQ(Row(1), "Line 23");
    EXPECT_EQ(Row(20), "Line 42");
    Feed("P");  // 40 lines back from line 42: the page the search showed
    RunTo(Screen::ReaderKeyWait, {Screen::ReaderKeyWait});
    EXPECT_EQ(Row(1), "needle");
    EXPECT_EQ(Row(20), "Line 22");
}

TEST_F(SearchTest, KeywordTimeOutIsSearchedForAsText) {
    fake.state().inactivitySeconds = 3000;
    ChooseMenuWithLines(LinesWith(30, {{25, "minus -1 here"}}), 30);
    RunTo(Screen::ReadArticle, {Screen::ReaderKeyWait});
    Feed("S");
    EXPECT_EQ(RunTo(Screen::ReaderKeyWait, {Screen::SearchChoice, Screen::ArticleMenu}),
              Screen::SearchChoice);
    EXPECT_EQ(library.search.keyword, "-1");
    EXPECT_EQ(Row(1), "MINUS -1 HERE");
}

struct LongLineCase {
    const char* name;
    size_t needleAt;  // where "needle" is in the 1 MB line 2; npos: not in it
    friend void PrintTo(const LongLineCase& c, std::ostream* out) { *out << c.name; }
};

class LongLineSearchTest : public SearchTest, public ::testing::WithParamInterface<LongLineCase> {};

// The keyword is looked for in the whole line, wherever it is; the find shows
// the bytes kept of it, and the search goes on with the line after it.
TEST_P(LongLineSearchTest, FindsTheKeywordAnywhereInTheLine) {
    const LongLineCase& c = GetParam();
    std::string line(1 << 20, 'x');
    if (c.needleAt != std::string::npos) line.replace(c.needleAt, 6, "needle");
    const std::string kept = ToUpper(line.substr(0, kMostShownLineBytes));
    const std::string afterIt = "needle again";
    ASSERT_EQ(Search(LinesWith(30, {{2, line}, {25, afterIt}}), "needle"), Screen::SearchChoice);
    if (c.needleAt != std::string::npos) {
        EXPECT_TRUE(library.search.foundLine == kept);
        ASSERT_EQ(Choose("C"), Screen::SearchChoice);
    }
    EXPECT_EQ(library.search.foundLine, "NEEDLE AGAIN");
}

INSTANTIATE_TEST_SUITE_P(LongLine, LongLineSearchTest,
                         ::testing::Values(LongLineCase{"InTheKeptBytes", 10},
                                           LongLineCase{"AcrossTwoPieces", kMostShownLineBytes - 3},
                                           LongLineCase{"PastTheKeptBytes", 700000},
                                           LongLineCase{"AtTheLineEnd", (1 << 20) - 6},
                                           LongLineCase{"NotInIt", std::string::npos}));

// The pages a search shows, "C" after "C" until it ends, against those found
// the plain way: every line of the file upper-cased in turn, within the
// article's line count.
struct FoundPage {
    std::vector<std::string> rows;  // 1..20
    double linesRead;
    std::string atEnd;
    bool operator==(const FoundPage&) const = default;
    friend void PrintTo(const FoundPage& page, std::ostream* out) {
        *out << page.linesRead << " " << page.atEnd << " [" << page.rows[0].substr(0, 20) << "]";
    }
};

std::vector<FoundPage> PagesFoundLineByLine(const std::string& bytes, int lineCount,
                                            const std::string& keyword) {
    const bool utf8 = CodingOf(bytes, TextKind::Text) == TextCoding::Utf8;
    const std::vector<std::string> lines = SplitTextLines(utf8 ? Utf8AsCp437(bytes) : bytes);
    const auto readable = [&](int number) {
        return number <= lineCount && number <= static_cast<int>(lines.size());
    };
    std::vector<FoundPage> pages;
    for (int read = 0;;) {
        const auto holds = [&](int number) {
            return Cp437ToUpper(lines[number - 1]).find(Cp437ToUpper(keyword)) != std::string::npos;
        };
        while (readable(++read) && !holds(read)) {
        }
        if (!readable(read)) return pages;
        FoundPage page{{Cp437ToUpper(lines[read - 1])}, 0, "N"};
        while (page.rows.size() < 20 && readable(read + 1)) page.rows.push_back(lines[read++]);
        if (page.rows.size() < 20) page.atEnd = "Y", ++read;
        page.rows.resize(20);
        page.linesRead = read;
        pages.push_back(page);
        if (page.atEnd == "Y") return pages;
    }
}

struct ArticleCase {
    const char* name;
    std::string bytes;
    int lineCount;
    const char* keyword;
    friend void PrintTo(const ArticleCase& c, std::ostream* out) { *out << c.name; }
};

class SearchLikeLineByLineTest : public SearchTest,
                                 public ::testing::WithParamInterface<ArticleCase> {};

TEST_P(SearchLikeLineByLineTest, ShowsThePagesFoundLineByLine) {
    const ArticleCase& c = GetParam();
    ChooseMenuWithLines({}, c.lineCount);
    PutFile("ART.TXT", c.bytes);
    RunTo(Screen::ReadArticle, {Screen::ReaderKeyWait});
    Feed(std::string("S") + c.keyword + "\r");
    std::vector<FoundPage> pages;
    for (Screen at = RunTo(Screen::ReaderKeyWait, {Screen::SearchChoice, Screen::ArticleMenu});
         at == Screen::SearchChoice && pages.size() < 1000; at = Choose("C")) {
        pages.push_back({Rows(1, 20), library.reader.linesRead, library.reader.atEnd});
        if (library.reader.atEnd == "Y") break;
    }
    EXPECT_EQ(pages, PagesFoundLineByLine(c.bytes, c.lineCount, c.keyword));
    EXPECT_FALSE(pages.empty() && std::string(c.name) != "NotFound");
}

// Short lines "Line n" with the keyword in every seventh in some case, ended by end.
std::string Article(int count, const std::string& end) {
    std::string bytes;
    for (int n = 1; n <= count; ++n)
        bytes += (n % 7 == 3 ? "a Quill " : "Line ") + std::to_string(n) + end;
    return bytes;
}

// The keyword across the 64 KB the reader reads at a time, in a line of its own
// among short ones.
std::string KeywordAcrossAFill() {
    std::string bytes;
    for (int n = 1; bytes.size() < 65536 - 20; ++n) bytes += "Line " + std::to_string(n) + "\n";
    bytes += std::string(65536 - 3 - bytes.size(), '-') + "qUILl\n";
    return bytes + Article(40, "\n");
}

// A CR LF pair split by the 64 KB read, in lines passed over: one line end,
// not two.
std::string CrLfAcrossAFill() {
    std::string bytes = "a quill\r\n";
    for (int n = 1; bytes.size() < 65536; ++n) bytes += "Line " + std::to_string(n) + "\r\n";
    bytes.resize(65535 - 6);
    return bytes + "Line A\r\nLine B\r\n" + Article(30, "\r\n");
}

const std::string kLongLine(300 * 1024, 'x');

INSTANTIATE_TEST_SUITE_P(
    Articles, SearchLikeLineByLineTest,
    ::testing::Values(
        ArticleCase{"BareLf", Article(200, "\n"), 200, "quill"},
        ArticleCase{"CrLf", Article(200, "\r\n"), 200, "QUILL"},
        ArticleCase{"LoneCr", Article(200, "\r"), 200, "quill"},
        ArticleCase{"MixedEnds",
                    Article(50, "\r\n") + Article(50, "\n") + Article(50, "\r") + "\n\r\n\r\r\n\n" +
                        Article(30, "\r\n"),
                    500, "Quill"},
        ArticleCase{"LastLineWithoutAnEnd", Article(24, "\n") + "the last quill", 30, "quill"},
        ArticleCase{"LastLineWithoutAnEndNotFound", Article(24, "\n") + "the last", 25, "last"},
        ArticleCase{"CountShorterThanTheFile", Article(100, "\r\n"), 40, "quill"},
        ArticleCase{"CountCutsBeforeAMatch", Article(100, "\r\n"), 44, "quill"},
        ArticleCase{"CountLongerThanTheFile", Article(30, "\r\n"), 90, "quill"},
        ArticleCase{"KeywordIsAWholeLineAndTheFirst", "quill\r\n" + Article(30, "\r\n"), 31,
                    "QUILL"},
        ArticleCase{"KeywordAcrossAFill", KeywordAcrossAFill(), 10000, "quill"},
        ArticleCase{"CrLfAcrossAFill", CrLfAcrossAFill(), 10000, "quill"},
        ArticleCase{"ManyFills", Article(60000, "\r\n"), 60000, "QUILL 59"},
        ArticleCase{"ALineLongerThanASkip", "one\r\n" + kLongLine + "\r\n" + Article(60, "\r\n"),
                    100, "quill"},
        ArticleCase{"AccentedPairs", Article(30, "\n") + "caf\x82 \x90T\x82\n" + Article(30, "\n"),
                    61, "\x90t\x82"},
        ArticleCase{"NotFound", Article(500, "\n"), 500, "needle"},
        // Written on Linux: searched in the CP437 it is shown in.
        ArticleCase{"Utf8", Article(3000, " caf\xC3\xA9 cr\xC3\xA8me\r\n"), 3000,
                    "99 CAF\x90 CR\x8AME"},
        ArticleCase{"Utf8WithAMarkFoundInTheFirstLine",
                    "\xEF\xBB\xBFquill \xE2\x94\x80\n" + Article(60, " \xC3\xB1\n"), 61,
                    "QUILL \xC4"},
        ArticleCase{"Utf8KeywordAcrossAFill", KeywordAcrossAFill() + "\xC3\xA9\n", 10000, "quill"},
        ArticleCase{"EmptyLines", std::string(5000, '\n') + "quill\n" + std::string(30, '\n'), 9000,
                    "quill"}));

}  // namespace
