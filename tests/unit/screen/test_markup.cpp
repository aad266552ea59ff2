/*
 * Exercises printing of text with colour markup and the line ends that go with it. Print turns a
 * compact MarkupOptions into the named style of PrintMarkup, and the tests compare the bytes sent,
 * the tracked cursor and the mirror. Parameterised tables cover exact bytes, cursor placement and
 * new lines; single tests cover the mode flags, long lines, the bell and the status times. Sent
 * bytes pile up within one FakeDoor, so a test that prints twice must clear them before comparing
 * again.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "door/caller_line.h"
#include "screen/markup.h"
#include "screen/status_line.h"
#include "support/fake_platform.h"

namespace {

// A style in table order, placed at row 1, column 1 unless told.
struct MarkupOptions {
    // The tables fill these fields by position, so moving or inserting one silently changes the
    // meaning of the cases. The defaults print bright white on black at the top left corner.
    int16_t fg = 15, bg = 0;
    bool blink = false, bell = false;
    int16_t row = 1, col = 1;
    bool newLine = false, centre = false;
    TextCase textCase = TextCase::AsGiven;
};

void Print(FakeDoor& fake, std::string_view text, const MarkupOptions& o) {
    PrintMarkup(fake.door, text,
                {.fg = o.fg,
                 .bg = o.bg,
                 .blink = o.blink,
                 .bell = o.bell,
                 .row = o.row,
                 .col = o.col,
                 .newLine = o.newLine,
                 .centre = o.centre,
                 .textCase = o.textCase});
}

// The sent string is the complete output, not a part of it. The column after is the start column
// plus the length of the plain text, with markup characters not counted.
struct SentCase {
    const char* name;
    std::string text;
    MarkupOptions options;
    std::string sent;
    int16_t columnAfter;
};

class MarkupBytes : public testing::TestWithParam<SentCase> {};

TEST_P(MarkupBytes, CallerReceivesExactly) {
    const SentCase& c = GetParam();
    FakeDoor fake;
    Print(fake, c.text, c.options);
    EXPECT_EQ(fake.line.sent, c.sent);
    EXPECT_EQ(fake.state().cursorColumn, c.columnAfter);
}

// W is the sequence for colours 15 on 0, the defaults of MarkupOptions, and R is the reset that
// closes each run of text.
const std::string W = "\x1b[1;37;40m";
const std::string R = "\x1b[0m";

// A span closes the base run with a reset, sends its own colour on the base background, resets and
// resumes the base colour, even if the run beside it is empty. "A ^B^ C" has 5 plain characters,
// so it is centred at column 37 and ends at 42. Blink takes the place of the intensity digit, so a
// bright colour needs two sequences and a dark one a single sequence. Text after a nested span
// returns to the base colour, not to that of the outer span.
INSTANTIATE_TEST_SUITE_P(
    Cases, MarkupBytes,
    testing::Values(
        SentCase{"WorkedExampleCentredOnBlue",
                 "A ^B^ C",
                 {15, 1, 0, 0, 22, 1, 0, 1},
                 "\x1b[22;37f\x1b[1;37;44mA \x1b[0m\x1b[1;31;44mB\x1b[0m\x1b[1;37;44m C\x1b[0m",
                 42},
        SentCase{"PlainTextIsPositionBaseTextReset",
                 "Hello",
                 {7, 0, 0, 0, 5, 10},
                 "\x1b[5;10f\x1b[0;37;40mHello\x1b[0m",
                 15},
        SentCase{"SpanAtTheStart",
                 "^Q^=Quit",
                 {},
                 "\x1b[1;1f" + W + R + "\x1b[1;31;40mQ" + R + W + "=Quit" + R,
                 7},
        SentCase{
            "DarkBlinkingSpan", "%*@x@", {}, "\x1b[1;1f" + W + R + "\x1b[5;36;40mx" + R + W + R, 2},
        SentCase{"ModifiersInEitherOrder",
                 "*%@x@",
                 {},
                 "\x1b[1;1f" + W + R + "\x1b[5;36;40mx" + R + W + R,
                 2},
        SentCase{"BrightBlinkingSpanDoublesItsSequence",
                 "%@x@",
                 {},
                 "\x1b[1;1f" + W + R + "\x1b[1;36;40m\x1b[5;36;40mx" + R + W + R,
                 2},
        SentCase{"DarkSpanAfterText",
                 "x*}y}",
                 {},
                 "\x1b[1;1f" + W + "x" + R + "\x1b[0;37;40my" + R + W + R,
                 3},
        SentCase{"UnmatchedCharacterStays", "@x", {}, "\x1b[1;1f" + W + "@x" + R, 3},
        SentCase{"DifferentCharactersDoNotPair", "{x}", {}, "\x1b[1;1f" + W + "{x}" + R, 4},
        SentCase{"ModifiersElsewhereAreText", "5*3 50%", {}, "\x1b[1;1f" + W + "5*3 50%" + R, 8},
        SentCase{
            "NestedSpanReturnsToBaseColour",
            "@a^b^c@",
            {},
            "\x1b[1;1f" + W + R + "\x1b[1;36;40ma" + R + "\x1b[1;31;40mb" + R + W + "c" + R + W + R,
            4},
        SentCase{"BlinkOnDarkColourReplacesIntensity",
                 "Hi",
                 {4, 0, 1},
                 "\x1b[1;1f\x1b[5;31;40mHi" + R,
                 3},
        SentCase{"BlinkOnBrightColourDoublesSequence",
                 "EOF",
                 {12, 1, 1, 0, 23, 77},
                 "\x1b[23;77f\x1b[1;31;44m\x1b[5;31;44mEOF" + R,
                 80},
        SentCase{"BlinkingTextAroundSteadySpan",
                 "a^b^c",
                 {12, 0, 1},
                 "\x1b[1;1f\x1b[1;31;40m\x1b[5;31;40ma" + R + "\x1b[1;31;40mb" + R +
                     "\x1b[1;31;40m\x1b[5;31;40mc" + R,
                 4},
        SentCase{"ColoursOutOfRangeGiveWhiteOnBlack", "x", {20, 9}, "\x1b[1;1f" + W + "x" + R, 2},
        SentCase{"BellFollowsTheText", "x", {15, 0, 0, 1}, "\x1b[1;1f" + W + "x" + R + "\a", 2},
        SentCase{"UpperCaseOutsideAndInsideSpans",
                 "Quit ^q^",
                 {.textCase = TextCase::Upper},
                 "\x1b[1;1f" + W + "QUIT " + R + "\x1b[1;31;40mQ" + R + W + R,
                 7},
        SentCase{"LowerCase",
                 "Quit ^Q^",
                 {.textCase = TextCase::Lower},
                 "\x1b[1;1f" + W + "quit " + R + "\x1b[1;31;40mq" + R + W + R,
                 7}),
    [](const auto& test) { return std::string(test.param.name); });

// A line of any length: every span resolved, and a caller who hangs up while
// it goes out is met at the next piece, not after the whole line.
TEST(Markup, LongLines) {
    FakeDoor spans;
    // With ANSI off only plain text is sent, which makes the expected result a simple run of
    // letters: one for each of the 20000 spans.
    spans.state().ansiMode = false;
    std::string text;
    for (int i = 0; i < 20000; ++i) text += "^x^";
    Print(spans, text, {});
    EXPECT_EQ(spans.line.sent, std::string(20000, 'x'));

    FakeDoor hangUp;
    hangUp.state().localDisplay = true;
    // Hangs up from within the first send, so the line is already lost when the next piece is due.
    hangUp.line.onSend = [&](std::string_view) { hangUp.line.HangUp(); };
    EXPECT_THROW(Print(hangUp, std::string(1 << 20, 'y'), {}), CallerGone);
    // What was sent before the exception is at most one piece, out of a text of over a million
    // characters.
    EXPECT_LE(hangUp.line.sent.size(), kCallerPieceBytes);
}

TEST(Markup, AnsiOffSendsOnlyThePlainText) {
    FakeDoor fake;
    fake.state().ansiMode = false;
    Print(fake, "A ^B^ C", {15, 1, 0, 1, 22, 1, 0, 1});
    // Position, colours and resets all disappear, but the bell is not a display sequence and still
    // follows the text.
    EXPECT_EQ(fake.line.sent, "A B C\a");
    // Row and column still place the local copy.
    EXPECT_EQ(fake.screen.RowText(22).substr(36, 5), "A B C");
}

TEST(Markup, ColourOffSendsPositionAndPlainText) {
    FakeDoor fake;
    fake.state().colourMode = false;
    Print(fake, "A ^B^ C", {15, 1, 0, 0, 22, 1, 0, 1});
    // Colour off removes only the colour sequences. The position and the final reset remain, and
    // centring still uses the 5 plain characters.
    EXPECT_EQ(fake.line.sent, "\x1b[22;37fA B C\x1b[0m");
}

TEST(Markup, RawOnceShowsMarkupLiterallyOnce) {
    FakeDoor fake;
    fake.state().rawOnce = true;
    Print(fake, "^x^", {});
    EXPECT_EQ(fake.line.sent, "\x1b[1;1f" + W + "^x^" + R);
    // Shown literally, the markup characters take up cells too: three characters from column 1
    // lead to column 4.
    EXPECT_EQ(fake.state().cursorColumn, 4);
    EXPECT_FALSE(fake.state().rawOnce);

    // The second print repeats the same text to show that the flag cleared itself after one use.
    fake.line.sent.clear();
    Print(fake, "^x^", {});
    EXPECT_EQ(fake.line.sent, "\x1b[1;1f" + W + R + "\x1b[1;31;40mx" + R + W + R);
}

// Row and column are what the print asks for, while the sent pair is what the caller receives
// after clamping and centring. The start position matters only where a request of 0 keeps it.
struct PositionCase {
    const char* name;
    int16_t startRow, startColumn;
    std::string text;
    int16_t row, col;
    bool centre;
    int16_t sentRow, sentColumn, columnAfter;
};

class MarkupPosition : public testing::TestWithParam<PositionCase> {};

TEST_P(MarkupPosition, ClampsCentresAndAdvances) {
    const PositionCase& c = GetParam();
    FakeDoor fake;
    fake.state().cursorRow = c.startRow;
    fake.state().cursorColumn = c.startColumn;
    Print(fake, c.text, {15, 0, 0, 0, c.row, c.col, 0, c.centre});
    // Compares only the beginning of the output, since the colours after it do not matter here.
    const std::string position =
        "\x1b[" + std::to_string(c.sentRow) + ";" + std::to_string(c.sentColumn) + "f";
    EXPECT_EQ(fake.line.sent.substr(0, position.size()), position);
    EXPECT_EQ(fake.state().cursorRow, c.sentRow);
    EXPECT_EQ(fake.state().cursorColumn, c.columnAfter);
}

// Zero keeps the current value, a negative one becomes 1, and larger ones stop at row 23 and
// column 80. Centring uses (80 - length) / 2 rounded down and at least 1: 56 characters start at
// 12, while 78 and 80 start at 1. With 81 characters centring is skipped and column 9 is kept. The
// tracked column stops at 80 and the tracked row does not move, even when the text is longer than
// the space left.
INSTANTIATE_TEST_SUITE_P(
    Cases, MarkupPosition,
    testing::Values(
        PositionCase{"RowAboveScreenClamped", 1, 1, "x", 30, 5, 0, 23, 5, 6},
        PositionCase{"ZeroKeepsRowAndColumn", 7, 12, "x", 0, 0, 0, 7, 12, 13},
        PositionCase{"ZeroRowKeepsTheRow", 7, 12, "x", 0, 30, 0, 7, 30, 31},
        PositionCase{"ZeroColumnKeepsTheColumn", 7, 12, "x", 3, 0, 0, 3, 12, 13},
        PositionCase{"ColumnClampedTo80", 1, 1, "x", 3, 100, 0, 3, 80, 80},
        PositionCase{"NegativeClampedTo1", 1, 1, "x", -4, -9, 0, 1, 1, 2},
        PositionCase{"ColumnNeverPasses80", 1, 1, "0123456789", 2, 75, 0, 2, 75, 80},
        PositionCase{"Centre56Characters", 1, 1, std::string(56, 'x'), 4, 70, 1, 4, 12, 68},
        PositionCase{"CentreCountsPlainForm", 1, 1, "^" + std::string(78, 'x') + "^", 4, 9, 1, 4, 1,
                     79},
        PositionCase{"Centre80Characters", 1, 1, std::string(80, 'x'), 4, 9, 1, 4, 1, 80},
        PositionCase{"Centre81CharactersSkipped", 1, 1, std::string(81, 'x'), 4, 9, 1, 4, 9, 80}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(Markup, LocalCopyShowsTheSameColours) {
    FakeDoor fake;
    Print(fake, "A ^B^ %*@C@", {15, 1, 0, 0, 22, 10});
    EXPECT_EQ(fake.screen.RowText(22).substr(9, 5), "A B C");
    // The high half is the background, 1 for blue, and the low half the foreground. The last of
    // these cells adds 0x80 for blink to 0x10 for blue and 3 for cyan.
    EXPECT_EQ(fake.screen.AttributeAt(22, 10), 0x1F);  // white on blue
    EXPECT_EQ(fake.screen.AttributeAt(22, 11), 0x1F);
    EXPECT_EQ(fake.screen.AttributeAt(22, 12), 0x1C);  // light red on blue
    EXPECT_EQ(fake.screen.AttributeAt(22, 14), 0x93);  // blinking cyan on blue
    EXPECT_EQ(fake.screen.CursorRow(), 22);
    // The markup characters take no cells, so five characters from column 10 leave the mirror's
    // cursor at 15.
    EXPECT_EQ(fake.screen.CursorColumn(), 15);
}

TEST(Markup, LocalDisplayOffLeavesTheMirrorAlone) {
    FakeDoor fake;
    fake.state().localDisplay = false;
    Print(fake, "hello", {15, 0, 0, 0, 3, 1});
    EXPECT_EQ(fake.screen.RowText(3), std::string(80, ' '));
    // The caller's bytes do not depend on the local display.
    EXPECT_EQ(fake.line.sent, "\x1b[3;1f" + W + "hello" + R);
}

TEST(Markup, LocalModeSendsNothingNotEvenTheBell) {
    FakeDoor fake;
    fake.state().localMode = true;
    // Asks for both the bell and a new line, the two extras that would otherwise send bytes of
    // their own.
    Print(fake, "ring", {15, 0, 0, 1, 3, 1, 1});
    EXPECT_EQ(fake.line.sent, "");
    EXPECT_EQ(fake.screen.RowText(3).substr(0, 4), "ring");
    EXPECT_EQ(fake.screen.BellCount(), 0);
    EXPECT_EQ(fake.mirror.bells, 0);
}

TEST(Markup, NewLineOptionEndsTheLine) {
    FakeDoor fake;
    Print(fake, "x", {15, 0, 0, 0, 5, 40, 1});
    // The colours are reset before the line end, so a scroll on the caller's side cannot spread
    // the text's background into the new row.
    EXPECT_EQ(fake.line.sent, "\x1b[5;40f" + W + "x" + R + "\r\n");
    EXPECT_EQ(fake.state().cursorRow, 6);
    EXPECT_EQ(fake.state().cursorColumn, 1);
}

// A print works out the minutes at once; the status row shows them once, where
// the mirror is presented, however many prints came before.
TEST(Markup, RefreshesTheStatusTimesWhereTheMirrorIsPresented) {
    FakeDoor fake;
    // Of the 45 minutes, 38 remain once the clock stands at 10:07, so seven have been used.
    fake.state().minutesLeftAtStart = 45;
    fake.clock.Set(10, 7, 0);
    const std::string statusBefore = fake.screen.RowText(25);
    Print(fake, "x", {});
    Print(fake, "y", {});
    EXPECT_EQ(fake.state().minutesLeft, 38);
    // Printing updates the number in the state but must not redraw the status row; that waits for
    // PresentMirror.
    EXPECT_EQ(fake.screen.RowText(25), statusBefore);
    PresentMirror(fake.door);
    // The number is right-aligned in four cells, columns 70-73.
    EXPECT_EQ(fake.screen.RowText(25).substr(69, 4), "  38");
}

struct NewLineCase {
    const char* name;
    int16_t startRow, count, localMode;
    std::string lastInput;
    std::string sent;
    int16_t rowAfter, columnAfter;
};

class NewLines : public testing::TestWithParam<NewLineCase> {};

TEST_P(NewLines, EndLinesOnBothSides) {
    // Starting in column 17 shows whether the cursor moved: the calls that do nothing must leave
    // it there, and a real line end puts it in column 1.
    const NewLineCase& c = GetParam();
    FakeDoor fake;
    fake.state().cursorRow = c.startRow;
    fake.state().cursorColumn = 17;
    fake.state().localMode = c.localMode;
    fake.state().lastInput = c.lastInput;
    NewLine(fake.door, c.count);
    EXPECT_EQ(fake.line.sent, c.sent);
    EXPECT_EQ(fake.state().cursorRow, c.rowAfter);
    EXPECT_EQ(fake.state().cursorColumn, c.columnAfter);
}

// From row 22, the first of two line ends reaches row 23 and the second would pass it, so the
// tracked row stays at 23 and the caller gets one extra line end. A last input of a bare Enter
// suppresses the extra one. In local mode the cursor moves the same way with nothing sent, and
// counts of 0 or less change nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, NewLines,
    testing::Values(NewLineCase{"ZeroDoesNothing", 5, 0, 0, "", "", 5, 17},
                    NewLineCase{"NegativeDoesNothing", 5, -1, 0, "", "", 5, 17},
                    NewLineCase{"One", 5, 1, 0, "", "\r\n", 6, 1},
                    NewLineCase{"PastRow23GetsOneMore", 22, 2, 0, "", "\r\n\r\n\r\n", 23, 1},
                    NewLineCase{"NotAfterBareEnter", 22, 2, 0, "\r", "\r\n\r\n", 23, 1},
                    NewLineCase{"LocalModeSendsNothing", 22, 2, 1, "", "", 23, 1}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(NewLine, LocalLineEndScrollsOnlyTheMirrorRows) {
    FakeDoor fake;
    Print(fake, "top", {15, 0, 0, 0, 1, 1});
    Print(fake, "bottom", {15, 0, 0, 0, 23, 1});
    // Row 24 lies outside the window, which is opened to write the status text and then narrowed
    // again, so that the scroll is confined to rows 1-23.
    fake.screen.SetWindow(1, 25);
    fake.screen.MoveCursor(24, 1);
    fake.screen.Write("status");
    fake.screen.SetWindow(1, 23);
    // Writing the status text moved the mirror's cursor. It goes back to the end of "bottom",
    // since only a line end on row 23 scrolls.
    fake.screen.MoveCursor(23, 7);

    NewLine(fake.door, 1);
    EXPECT_EQ(fake.screen.RowText(1).substr(0, 3), "   ");
    EXPECT_EQ(fake.screen.RowText(22).substr(0, 6), "bottom");
    EXPECT_EQ(fake.screen.RowText(24).substr(0, 6), "status");
}

}  // namespace
