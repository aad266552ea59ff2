/*
 * Checks the screen files, pauses and top ten list a caller meets, from three sides: the bytes
 * sent, the sysop's local rows and the cursor held in the state. A test puts a file in the scratch
 * directory, queues the caller's keys before the call, and then shows the file, mainly through
 * Show, which reports a fault as an Ending. Text goes out line by line with pauses, while a file
 * with a save-cursor code in its first three lines goes as one block. Sent() gathers bytes over
 * the whole test, so loops that look for a case's own output clear it first.
 */
#include "frame/prompts.h"
#include "frame_test.h"
#include "screen/status_line.h"

namespace {

std::vector<std::string> NumberedLines(int count, const std::string& prefix = "Line ") {
    std::vector<std::string> lines;
    for (int i = 1; i <= count; ++i) lines.push_back(prefix + std::to_string(i) + ".");
    return lines;
}

class PromptTest : public FrameTest {
  protected:
    // ShowFile trims the name it is given in place and so needs a variable. Taking the name by
    // value lets tests pass literals.
    Ending Show(std::string name, int16_t pauseAfter = 0, int16_t displayMode = 0) {
        return EndingOf([&] { ShowFile(door(), name, pauseAfter, displayMode); });
    }
    // Counts how many of the first count lines were sent at all. A line sent twice still counts
    // once, and the order is not checked.
    int LinesSent(int count) {
        int shown = 0;
        for (int i = 1; i <= count; ++i)
            shown += Sent().find("Line " + std::to_string(i) + ".") != std::string::npos;
        return shown;
    }
};

struct PagingCase {
    const char* name;
    int lines;
    std::string answers;  // one key per pause
    // A pause follows each 21 lines: 50 lines make 21 + 21 + 8, so two pauses, and an E at the
    // first leaves 21 shown, at the second 42.
    int linesShown, pauses;
    // True when a clear-screen code is the very last thing sent. That happens with exactly 21
    // lines: the pause comes after the last line, and no text follows the clear.
    bool endsCleared;
};

class PagingTest : public PromptTest, public ::testing::WithParamInterface<PagingCase> {};

TEST_P(PagingTest, TextFilePausesEvery21Lines) {
    const PagingCase& c = GetParam();
    Put("article.txt", CrLfLines(NumberedLines(c.lines)));
    fake.line.Feed(c.answers);

    Show("article.txt");

    EXPECT_EQ(LinesSent(c.lines), c.linesShown);
    EXPECT_EQ(Occurrences(Sent(), "Press <%}ENTER}>"), 0);  // markup never reaches the caller
    EXPECT_EQ(Occurrences(Sent(), "ENTER\x1b[0m"), c.pauses);
    EXPECT_EQ(Occurrences(Sent(), "to Exit"), c.pauses);
    const std::string clear = "\x1b[2J";
    // The size is tested first because the subtraction would wrap round if fewer bytes than the
    // code had been sent.
    EXPECT_EQ(Sent().size() >= clear.size() &&
                  Sent().compare(Sent().size() - clear.size(), clear.size(), clear) == 0,
              c.endsCleared);
    // Each pause took one key and none was left over, so the number of keys read is checked as
    // well.
    EXPECT_TRUE(fake.line.incoming.empty());
}

// The answers cover both cases of E, and an x to show that another key goes on just as Enter does.
INSTANTIATE_TEST_SUITE_P(
    Files, PagingTest,
    ::testing::Values(PagingCase{"FiftyLines", 50, "\r\r", 50, 2, false},
                      PagingCase{"FiftyLinesStoppedAtTheFirstPause", 50, "e", 21, 1, false},
                      PagingCase{"FiftyLinesStoppedAtTheSecond", 50, "xE", 42, 2, false},
                      PagingCase{"Exactly21Lines", 21, "\r", 21, 1, true},
                      PagingCase{"EightLines", 8, "", 8, 0, false}),
    [](const ::testing::TestParamInfo<PagingCase>& test) { return std::string(test.param.name); });

TEST_F(PromptTest, EachTextLineGoesWithANulAndTheLineEnd) {
    Put("two.txt", "first\r\nsecond\r\n");

    Show("two.txt");

    // The length is given because the text holds NULs, at which a plain C string would end: 5 + 1
    // + 2 bytes for the first line and 6 + 1 + 2 for the second make 17.
    EXPECT_NE(Sent().find(std::string("first\0\r\nsecond\0\r\n", 17)), std::string::npos);
    EXPECT_EQ(Row(1), "first");
    EXPECT_EQ(Row(2), "second");
    EXPECT_EQ(state().cursorRow, 3);
}

struct AnsiBlockCase {
    const char* name;
    int saveCursorOnLine;  // 0: none
    bool block;
};

class AnsiBlockTest : public PromptTest, public ::testing::WithParamInterface<AnsiBlockCase> {};

TEST_P(AnsiBlockTest, SaveCursorInTheFirstThreeLinesSendsTheFileInOnePiece) {
    const AnsiBlockCase& c = GetParam();
    auto lines = NumberedLines(30);
    // Lines count from 1 in the table and from 0 in the vector; 0 in the table leaves the file
    // without the code.
    if (c.saveCursorOnLine) lines[static_cast<size_t>(c.saveCursorOnLine - 1)] += "\x1b[s";
    Put("art.ans", CrLfLines(lines));
    // For the cases sent line by line: 30 lines pause once, after the 21st.
    fake.line.Feed("\r");

    Show("art.ans");

    std::string joined;  // short rows keep their line ends
    for (const auto& line : lines) joined += (joined.empty() ? "" : "\r\n") + line;
    if (c.block) {
        // In a block the rows are joined by bare line ends, and a single NUL follows the last row,
        // whose own line end is dropped.
        EXPECT_NE(Sent().find(joined + std::string(1, '\0')), std::string::npos);
        EXPECT_EQ(Occurrences(Sent(), "to Exit"), 0);
        // The row held in the state follows the file's 30 lines and is not limited to the height
        // of the screen.
        EXPECT_EQ(state().cursorRow, 30);
    } else {
        // Line by line, a NUL stands before each CR LF, so the plainly joined text cannot occur.
        EXPECT_EQ(Sent().find(joined), std::string::npos);
        EXPECT_EQ(Occurrences(Sent(), "to Exit"), 1);
        EXPECT_EQ(LinesSent(30), 30);
    }
}

INSTANTIATE_TEST_SUITE_P(Files, AnsiBlockTest,
                         ::testing::Values(AnsiBlockCase{"OnLine1", 1, true},
                                           AnsiBlockCase{"OnLine2", 2, true},
                                           AnsiBlockCase{"OnLine3", 3, true},
                                           AnsiBlockCase{"OnLine4Only", 4, false},
                                           AnsiBlockCase{"Nowhere", 0, false}),
                         [](const ::testing::TestParamInfo<AnsiBlockCase>& test) {
                             return std::string(test.param.name);
                         });

// A screen file's ESC[2J clears all 25 local rows; the status form is drawn
// there again once the file has been shown, the picture left alone.
TEST_F(PromptTest, StatusRowsComeBackAfterAFileClearedThem) {
    struct Case {
        const char* name;
        std::string file;
    };
    // The save-cursor code at the start sends this one down the block path; the file below lacks
    // it and goes line by line.
    const std::string block = "\x1b[s\x1b[2J\x1b[1;1HPICTURE\r\n";
    const std::string lines = "\x1b[2JPICTURE\r\n";
    const Case cases[] = {
        {"AnsiBlock", block},
        {"LineByLine", lines},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Drawn anew for each case, so that there is a form for the file's clear to wipe out.
        DrawStatusLine(door(), StatusMode::Full);
        Put("screen.ans", c.file);

        Show("screen.ans");

        EXPECT_EQ(Row(1), "PICTURE");
        EXPECT_NE(Row(24).find("John Doe"), std::string::npos) << Row(24);
        EXPECT_NE(Row(25).find("HOME=Help"), std::string::npos) << Row(25);
        EXPECT_EQ(fake.screen.AttributeAt(25, 80), 0x70);  // the form's black on grey
        // The form belongs to the sysop's screen and must not go to the caller.
        EXPECT_EQ(Sent().find("HOME=Help"), std::string::npos);
    }
}

struct ArtLinesCase {
    const char* name;
    std::string file;               // saved by the artist's editor, CR LF after each row
    std::string sent;               // from the first line on, up to the NUL after the picture
    std::vector<std::string> rows;  // the sysop's copy, from row 1
};

// 80 columns exactly, so that printing the row already carries the cursor to the next one. The bar
// marks the right edge.
const std::string kFullRow = std::string(79, '#') + "|";
// The ^Z end-of-file mark and a SAUCE record, the note about the picture that art editors put
// behind it. Neither may be shown.
const std::string kSauce =
    std::string(1, '\x1A') + "SAUCE00Picture by someone" + std::string(96, ' ');

class ArtLinesTest : public PromptTest, public ::testing::WithParamInterface<ArtLinesCase> {};

TEST_P(ArtLinesTest, EachRowWhereTheArtistPutIt) {
    const ArtLinesCase& c = GetParam();
    Put("art.ans", c.file);
    Show("art.ans");
    // Starts at the save-cursor code, with which all the files here begin, to skip whatever was
    // sent ahead of the picture.
    const std::string sent = Sent().substr(Sent().find("\x1b[s"));
    EXPECT_EQ(sent.substr(0, sent.find('\0') + 1), c.sent + std::string(1, '\0'));
    for (size_t row = 0; row < c.rows.size(); ++row)
        EXPECT_EQ(Row(static_cast<int>(row + 1)), c.rows[row]) << "row " << row + 1;
    EXPECT_EQ(Sent().find("SAUCE"), std::string::npos);
}

// A line end is sent only where the picture needs it. After 80 columns the cursor has moved on,
// and a CR LF would leave a blank row; a colour reset has no width, so the row is still full.
// Before an absolute move or a clear the line end makes no difference and is dropped. Before a
// relative move it counts: ESC[3C from the start of row 2 puts the b in column 4. A ^Z ends the
// picture even in the middle of a line.
INSTANTIATE_TEST_SUITE_P(
    Files, ArtLinesTest,
    ::testing::Values(ArtLinesCase{"ShortRowsKeepTheirEnds",
                                   "\x1b[s\x1b[31mRED LINE ONE\r\nplain line two\r\n",
                                   "\x1b[s\x1b[31mRED LINE ONE\r\nplain line two",
                                   {"RED LINE ONE", "plain line two"}},
                      ArtLinesCase{"AFullRowHasMovedOnAlready",
                                   "\x1b[s" + kFullRow + "\r\nnext\r\n",
                                   "\x1b[s" + kFullRow + "next",
                                   {kFullRow, "next"}},
                      ArtLinesCase{"AFullRowThenItsColourReset",
                                   "\x1b[s" + kFullRow + "\x1b[0m\r\nnext\r\n",
                                   "\x1b[s" + kFullRow + "\x1b[0mnext",
                                   {kFullRow, "next"}},
                      ArtLinesCase{"TwoFullRowsInOneLine",
                                   "\x1b[s" + kFullRow + kFullRow + "\r\nnext\r\n",
                                   "\x1b[s" + kFullRow + kFullRow + "next",
                                   {kFullRow, kFullRow, "next"}},
                      ArtLinesCase{
                          "RowsPlacedByCursorMoves",
                          "\x1b[s\x1b[3;5Hthree\r\n\x1b[1;33m\x1b[2;1Htwo\r\n\x1b[2Jone\r\n",
                          "\x1b[s\x1b[3;5Hthree\x1b[1;33m\x1b[2;1Htwo\x1b[2Jone",
                          {"one"}},
                      ArtLinesCase{"ARelativeMoveStartsFromTheNextRow",
                                   "\x1b[sA\r\n\x1b[3Cb\r\n",
                                   "\x1b[sA\r\n\x1b[3Cb",
                                   {"A", "   b"}},
                      ArtLinesCase{"EndsAtTheEofMark",
                                   "\x1b[s\x1b[1;1Hart\r\n" + kSauce,
                                   "\x1b[s\x1b[1;1Hart",
                                   {"art", ""}},
                      ArtLinesCase{"EofMarkInsideALine",
                                   "\x1b[sone\r\ntwo" + kSauce + "\r\nthree\r\n",
                                   "\x1b[sone\r\ntwo",
                                   {"one", "two", ""}}),
    [](const ::testing::TestParamInfo<ArtLinesCase>& test) {
        return std::string(test.param.name);
    });

// Used by two tests: the first looks for sent followed by a NUL, the second compares it with the
// very end of the output.
struct ScreenCodingCase {
    const char* name;
    std::string file, sent;
};

// Text written in UTF-8 reaches the caller in CP437; art stays CP437 unless it
// says otherwise with a byte-order mark.
TEST_F(PromptTest, ScreenFilesWrittenInUtf8AreSentInCp437) {
    // C3 A9 is é in UTF-8 and becomes 82 in CP437. In the second file the lone 82 is not valid
    // UTF-8, so the whole text is taken as CP437 and its C3 A9 stays. The art bytes C4 B3 would
    // pass as UTF-8 but are line-drawing characters, so they go unchanged. With a mark in front,
    // E2 94 80 and E2 94 82 are converted to those same two bytes.
    const ScreenCodingCase cases[] = {
        {"Utf8Text", "Caf\xC3\xA9 cr\xC3\xA8me\r\n", "Caf\x82 cr\x8Ame"},
        {"Cp437Text", "Caf\x82 \xC3\xA9\r\n", "Caf\x82 \xC3\xA9"},
        {"ArtValidUtf8ByChance", "\x1b[s\xC4\xB3\xC4\xB3\r\n", "\x1b[s\xC4\xB3\xC4\xB3"},
        {"ArtWithAMark", "\xEF\xBB\xBF\x1b[s\xE2\x94\x80\xE2\x94\x82\r\n", "\x1b[s\xC4\xB3"},
    };
    for (const ScreenCodingCase& c : cases) {
        fake.line.sent.clear();
        Put("screen.scr", c.file);
        Show("screen.scr");
        EXPECT_NE(Sent().find(c.sent + std::string(1, '\0')), std::string::npos) << c.name;
        // The byte-order mark itself is used up and not passed on.
        EXPECT_EQ(Sent().find("\xEF\xBB\xBF"), std::string::npos) << c.name;
    }
}

// A screen file sent line by line (no ESC[s) ends at its ^Z as art does, in
// CP437 and in UTF-8 alike.
TEST_F(PromptTest, ScreenFilesLineByLineEndAtTheEofMark) {
    using namespace std::string_literals;
    // The s suffix makes strings that keep their NULs. In the first file the mark follows "two"
    // directly, and that line still gets its NUL and line end; in the second it stands alone on a
    // line, for which nothing is sent.
    const ScreenCodingCase cases[] = {
        {"Cp437", "\x1b[1;33mone\r\ntwo" + kSauce + "\r\nthree\r\n",
         "\x1b[1;33mone\0\r\ntwo\0\r\n"s},
        {"Utf8", "Caf\xC3\xA9\r\n\x1A\r\nthree\r\n", "Caf\x82\0\r\n"s},
    };
    for (const ScreenCodingCase& c : cases) {
        fake.line.sent.clear();
        Put("note.scr", c.file);
        Show("note.scr");
        // Must stop the test here: with less output the subtraction below would wrap round and
        // substr would throw.
        ASSERT_GE(Sent().size(), c.sent.size()) << c.name;
        // Comparing the tail also shows that nothing followed, neither the record nor "three".
        EXPECT_EQ(Sent().substr(Sent().size() - c.sent.size()), c.sent) << c.name;
    }
}

TEST_F(PromptTest, MissingFileIsReportedWithABellAndNoPause) {
    // A pause after the file is asked for, yet none may follow the message; a wait of two seconds
    // takes its place.
    const Ending ending = Show("nothere.scr", 1);

    // A missing file does not end the door: ShowFile reports it and returns, unlike the empty file
    // further down, which is a fault.
    EXPECT_EQ(ending.kind, Ending::Returned);
    EXPECT_NE(Sent().find("File not found!\x1b[0m\a"), std::string::npos);
    EXPECT_EQ(Occurrences(Sent(), "to Continue"), 0);
    EXPECT_EQ(fake.clock.waitedSeconds, 2);
}

TEST_F(PromptTest, FileNameIsTrimmedForTheCaller) {
    Put("hello.scr", "Welcome\r\n");
    std::string name = " hello.scr ";
    fake.line.Feed("\r");

    ShowFile(door(), name, 1, 0);

    // The caller's own variable is changed, not just a copy used for opening the file.
    EXPECT_EQ(name, "hello.scr");
    EXPECT_NE(Sent().find("Welcome"), std::string::npos);
    EXPECT_EQ(Occurrences(Sent(), "to Continue"), 1);  // the pause after
}

TEST_F(PromptTest, EmptyFileIsInputPastEnd) {
    Put("empty.scr", "");
    const Ending ending = Show("empty.scr");
    EXPECT_EQ(ending.kind, Ending::Fault);
    EXPECT_EQ(ending.code, 62);
}

// Lines longer than the pieces the file is read in: each still goes whole,
// and a save-cursor split between two pieces still marks ANSI art.
TEST_F(PromptTest, LinesLongerThanAReadPieceAreShownWhole) {
    // With 65,535 letters in front, the ESC is the last byte of the first 64 KiB and its "[s"
    // falls behind that boundary.
    const std::string art = std::string(65535, 'x') + "\x1b[s" + std::string(140000, 'y');
    Put("art.ans", CrLfLines({art, "end"}));
    Show("art.ans");
    EXPECT_NE(Sent().find(art + "\r\nend" + std::string(1, '\0')), std::string::npos);

    fake.line.sent.clear();
    const std::string text = std::string(200000, 't');
    Put("long.txt", CrLfLines({text, "next"}));
    Show("long.txt");
    // NUL, CR LF, "next", NUL, CR LF: 1 + 2 + 4 + 1 + 2 = 10 bytes, counted out because of the
    // NULs.
    EXPECT_NE(Sent().find(text + std::string("\0\r\nnext\0\r\n", 10)), std::string::npos);
}

// A caller who hangs up during one long line is met before the rest of it is
// read: the send reports the caller gone.
TEST_F(PromptTest, HangUpDuringALongLineEndsTheDoorAtTheNextPiece) {
    // One file for each path, the block and the line by line one.
    for (const char* name : {"long.ans", "long.txt"}) {
        const std::string start = name == std::string("long.ans") ? "\x1b[s" : "";
        Put(name, start + std::string(8'000'000, 'z') + "\r\n");
        fake.line.sent.clear();
        fake.line.carrier = true;
        // The door is shared by both passes, and the first one loses the carrier, so the flags and
        // the carrier are put back.
        door().work.carrierLost = false;
        door().work.exiting = false;
        door().work.listeningForCarrier = true;
        // Hangs up at the first bytes sent, while nearly all of the line is still unread.
        fake.line.onSend = [&](std::string_view) { fake.line.HangUp(); };

        // CallerGone is not turned into an Ending: it passes through Show to the test.
        EXPECT_THROW(Show(name), CallerGone) << name;
        fake.line.onSend = nullptr;
        // Far below the 8,000,000 bytes of the line, so the sending stopped early instead of
        // running to its end.
        EXPECT_LT(Sent().size(), 200'000u) << name;
    }
}

TEST_F(PromptTest, MarkupModeInterpretsTheFilesColours) {
    Put("menu.txt", "Pick ^Q^ to quit\r\n");

    // Display mode 2 has the carets read as colour marks: they vanish from the row, and the Q
    // between them changes colour.
    Show("menu.txt", 0, 2);

    EXPECT_EQ(Row(1), "Pick Q to quit");
    // "Pick " takes five columns, so the Q is in column 6. The mask keeps the foreground, 12,
    // light red.
    EXPECT_EQ(fake.screen.AttributeAt(1, 6) & 0x0F, 12);
}

TEST_F(PromptTest, PressEnterInAnsiModePutsTheCursorBack) {
    struct Case {
        int16_t row;
        // Row 23 is where the prompt goes. A cursor already there is moved on by a line end first;
        // from row 10 none is sent.
        bool endsLineFirst;
    };
    for (const Case c : {Case{10, false}, Case{23, true}}) {
        fake.line.sent.clear();
        state().cursorRow = c.row;
        state().cursorColumn = 7;
        fake.line.Feed("x");

        PressEnter(door());

        EXPECT_EQ(Sent().rfind("\r\n", 0) == 0, c.endsLineFirst) << c.row;
        EXPECT_NE(Sent().find("\x1b[23;1f"), std::string::npos) << c.row;
        EXPECT_NE(Sent().find("Press <"), std::string::npos) << c.row;
        // A key other than Enter also ends the pause, and it is kept as the last input.
        EXPECT_EQ(state().lastInput, "x");
        EXPECT_EQ(state().cursorRow, c.row);
        EXPECT_EQ(state().cursorColumn, 7);
        EXPECT_FALSE(state().noLineEndOnce);
        EXPECT_EQ(Row(23), "");  // the prompt is gone again
    }
}

TEST_F(PromptTest, PlainPromptsStartWithBlanksAndEndTheLine) {
    state().ansiMode = false;
    state().cursorRow = 5;
    // One Enter for each of the two prompts.
    fake.line.Feed("\r\r");

    PressEnter(door());
    const std::string first = Sent();
    fake.line.sent.clear();
    PressEnterOrExit(door());

    EXPECT_NE(first.find(std::string(27, ' ') + "Press <ENTER> to Continue\r\n"),
              std::string::npos);
    EXPECT_NE(Sent().find(std::string(20, ' ') + "Press <ENTER> to Continue or <E> to Exit\r\n"),
              std::string::npos);
    // Without ANSI the prompt is placed by blanks alone, with no cursor move.
    EXPECT_EQ(Sent().find("\x1b[23;1f"), std::string::npos);
}

class TopTenTest : public PromptTest {
  protected:
    // The .BUL file does not hold the list but the name of the file that does.
    void GiveBulletin() {
        Put("QUILLO!.BUL", "topten.txt\r\n");
        Put("topten.txt", CrLfLines(NumberedLines(14, "Top ")));
    }
};

TEST_F(TopTenTest, ShowsFourteenLinesInTheirColours) {
    GiveBulletin();
    fake.line.Feed("\r");

    ShowTopTen(door(), "n");

    for (int i = 1; i <= 14; ++i)
        EXPECT_NE(Sent().find("Top " + std::to_string(i) + "."), std::string::npos) << i;
    // The colour goes by the row: the first four have one each, rows 5 to 13 share 11, and the
    // last has 14.
    const int colours[] = {15, 10, 14, 12, 11, 11, 11, 11, 11, 11, 11, 11, 11, 14};
    for (int row = 1; row <= 14; ++row)
        EXPECT_EQ(fake.screen.AttributeAt(row, 1) & 0x0F, colours[row - 1]) << row;
    EXPECT_EQ(door().work.topTenFile, "topten.txt");
}

TEST_F(TopTenTest, AskedFirstAndDeclined) {
    GiveBulletin();
    fake.line.Feed("N");

    // With "y" the caller is asked before the list is shown; the test above passes "n" and gets it
    // at once.
    ShowTopTen(door(), "y");

    EXPECT_NE(Sent().find("Would you like to see the Top Ten List? [Y/n] > "), std::string::npos);
    EXPECT_EQ(Sent().find("Top 1."), std::string::npos);
}

TEST_F(TopTenTest, PointerFileBelowTenBytesIsDeleted) {
    struct Case {
        std::string pointer;
        bool used;
    };
    // "top.txt" with CR LF is 9 bytes, below the limit, while "topten.txt" without a line end is
    // exactly 10 and still good.
    for (const Case& c : {Case{"top.txt\r\n", false}, Case{"topten.txt", true}}) {
        Put("topten.txt", CrLfLines(NumberedLines(14, "Top ")));
        // Both lists exist, so only the length of the pointer file can explain why the first case
        // is refused.
        Put("top.txt", CrLfLines(NumberedLines(14, "Top ")));
        Put("QUILLO!.BUL", c.pointer);
        fake.line.sent.clear();
        fake.line.Feed("\r");

        ShowTopTen(door(), "");

        EXPECT_EQ(Exists("QUILLO!.BUL"), c.used) << c.pointer;
        EXPECT_EQ(Sent().find("Sorry, couldn't find the Top Ten List!") == std::string::npos,
                  c.used);
        EXPECT_EQ(Sent().find("Top 14.") != std::string::npos, c.used);
    }
}

TEST_F(TopTenTest, ShortBulletinIsInputPastEnd) {
    Put("QUILLO!.BUL", "topten.txt\r\n");
    // One line short of the fourteen that are read, so the last read goes past the end of the
    // file.
    Put("topten.txt", CrLfLines(NumberedLines(13, "Top ")));

    const Ending ending = EndingOf([&] { ShowTopTen(door(), ""); });

    EXPECT_EQ(ending.kind, Ending::Fault);
    EXPECT_EQ(ending.code, 62);
}

}  // namespace
