// The caller and the sysop see the same picture: the bytes sent to the caller,
// rendered by an independent terminal emulator (pyte), must equal rows 1-23 of
// the local mirror, character and colour.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "screen/ansi.h"
#include "screen/line_drawing.h"
#include "screen/markup.h"
#include "support/fake_platform.h"

namespace {

namespace fs = std::filesystem;

// The exit code stays -1 when the script could not be started or did not end normally, so neither
// can pass for a match (0) or a difference (1).
struct Comparison {
    int exitCode = -1;
    std::string output;
};

// Two bytes a cell, character then attribute, row by row: 23 * 80 * 2 = 3680 bytes. The character
// of a cell is at ((row - 1) * 80 + (column - 1)) * 2 and its attribute one byte later. The
// comparison script reads this layout, so both must change together.
std::string MirrorCells(const VirtualScreen& screen) {
    std::string cells;
    for (int row = 1; row <= 23; ++row)
        for (int column = 1; column <= 80; ++column) {
            cells += static_cast<char>(screen.CharAt(row, column));
            cells += static_cast<char>(screen.AttributeAt(row, column));
        }
    return cells;
}

Comparison CompareWithPyte(const std::string& callerBytes, const std::string& mirrorCells,
                           const std::string& name) {
    // The name keeps the files of the different comparisons apart, so each call needs its own.
    const fs::path dir = fs::path(testing::TempDir()) / ("quillo_caller_view_" + name);
    fs::create_directories(dir);
    const fs::path callerFile = dir / "caller.bin", mirrorFile = dir / "mirror.bin";
    // Each temporary stream closes at the end of its statement, so both files are complete before
    // the script opens them.
    std::ofstream(callerFile, std::ios::binary) << callerBytes;
    std::ofstream(mirrorFile, std::ios::binary) << mirrorCells;

    // Error output is merged into the captured text, so a Python failure shows up in the test
    // message.
    const std::string command = std::string("/usr/bin/python3 ") + QUILLO_SOURCE_DIR +
                                "/tests/support/pyte_compare.py " + callerFile.string() + " " +
                                mirrorFile.string() + " 2>&1";
    Comparison result;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return result;
    std::array<char, 4096> buffer;
    size_t got;
    // Reads to the end before closing, because a script with much to report would otherwise be cut
    // off while still writing.
    while ((got = fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        result.output.append(buffer.data(), got);
    const int status = pclose(pipe);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    fs::remove_all(dir);
    return result;
}

// Row and column 0 mean the current position. The style is passed on by field name, while callers
// here rely on the argument order.
void Print(Door& door, std::string_view text, int16_t fg, int16_t bg, bool blink, int16_t row,
           int16_t col, bool newLine = false, bool centre = false) {
    PrintMarkup(door, text,
                {.fg = fg,
                 .bg = bg,
                 .blink = blink,
                 .row = row,
                 .col = col,
                 .newLine = newLine,
                 .centre = centre});
}

void Line(Door& door, int16_t row, int16_t col, int16_t length, std::string_view direction,
          int16_t endStyle, int16_t lineStyle, int16_t fg, int16_t bg) {
    DrawLine(door, {row, col, length, direction, endStyle, lineStyle, fg, bg});
}

// A screen of the kinds the door draws: clears, titles, box lines with
// crossings, spans of every sort, centring, line ends, partial clears.
void DrawSampleScreen(FakeDoor& fake) {
    Door& door = fake.door;
    // Fills the screen with blue, so cells that nothing draws on later still carry a colour worth
    // comparing.
    ClearScreen(door, 1);
    Print(door, "}Quillo!} ^Library^ - @Main Menu@", 14, 1, 0, 1, 1, 0, 1);
    Line(door, 2, 1, 80, "H", 0, 2, 15, 1);

    // A box whose sides cross the title rule and an inner rule.
    Line(door, 4, 10, 40, "H", 2, 2, 11, 0);
    Line(door, 7, 10, 40, "H", 1, 1, 11, 0);
    Line(door, 12, 10, 40, "H", 2, 2, 11, 0);
    // Drawn after the horizontal lines, so it has to merge with those on rows 2, 4, 7 and 12, each
    // met at column 20.
    Line(door, 1, 20, 14, "V", 0, 2, 13, 0);
    Line(door, 4, 49, 9, "V", 2, 1, 13, 0);
    Line(door, 3, 30, 10, "V", 1, 2, 10, 4);

    Print(door, "%*@blinking cyan@ `green` ~*blue~ |magenta| {yellow} *{brown}", 7, 0, 0, 5, 11);
    Print(door, "Nested @a^b^c@ and unmatched @ and {x}", 15, 0, 0, 6, 11);
    // Ends with a new line, which leaves the cursor at row 9, column 1. The next print gives 0 for
    // row and column and so continues there.
    Print(door, "%^bright blink^ on text that blinks", 12, 0, 1, 8, 11, 1);
    Print(door, "continued on the next line", 2, 0, 0, 0, 0, 1);
    // Digits 0 to 5 fill columns 75-80 and 6 to 9 go to row 16, which checks that both screens
    // wrap at the same moment.
    Print(door, "0123456789", 14, 6, 0, 15, 75);  // wraps onto row 16

    // Cuts the rule on row 7 short, including its crossing with the side at column 49.
    ClearEol(door, 7, 35, 4);
    Print(door, "Press ^Enter^ to continue", 15, 2, 0, 20, 1, 0, 1);
    ClearEol(door, 21, 1, 3);

    // Text printed without colour sequences takes whatever colours are in force, so both sides
    // must have been left in the same state.
    fake.state().colourMode = false;
    Print(door, "monochrome ^text^ here", 4, 5, 0, 18, 3);
    fake.state().colourMode = true;

    Print(door, "the last mirror row", 9, 0, 0, 23, 1);
    // Erases on the bottom row, where a stray wrap would scroll one picture and not the other.
    ClearEol(door, 23, 9, 0);
}

TEST(CallerView, PyteShowsWhatTheMirrorShows) {
    FakeDoor fake;
    DrawSampleScreen(fake);
    const Comparison result = CompareWithPyte(fake.line.sent, MirrorCells(fake.screen), "same");
    EXPECT_EQ(result.exitCode, 0) << result.output;
}

TEST(CallerView, SecondClearStartsAFreshPicture) {
    FakeDoor fake;
    DrawSampleScreen(fake);
    // The sent bytes still contain the whole first picture, so the emulator has to replay it and
    // then wipe it.
    ClearScreen(fake.door, 0);
    Print(fake.door, "^After^ the clear", 15, 0, 0, 3, 1, 0, 1);
    Line(fake.door, 4, 1, 80, "H", 0, 1, 7, 0);
    const Comparison result = CompareWithPyte(fake.line.sent, MirrorCells(fake.screen), "cleared");
    EXPECT_EQ(result.exitCode, 0) << result.output;
}

// The comparison itself must see a wrong character and a wrong colour.
TEST(CallerView, ComparisonCatchesDifferences) {
    FakeDoor fake;
    DrawSampleScreen(fake);
    std::string cells = MirrorCells(fake.screen);

    // Each check damages its own copy in a single cell, so the reported difference can only come
    // from there.
    std::string wrongChar = cells;
    wrongChar[((5 - 1) * 80 + (11 - 1)) * 2] = 'Z';
    Comparison result = CompareWithPyte(fake.line.sent, wrongChar, "char");
    EXPECT_EQ(result.exitCode, 1) << result.output;
    EXPECT_NE(result.output.find("row  5 col 11"), std::string::npos) << result.output;

    std::string wrongColour = cells;
    // Column 40 holds the 'y' of the centred title's "Library", so the changed brightness belongs
    // to a visible letter.
    wrongColour[((1 - 1) * 80 + (40 - 1)) * 2 + 1] ^= 0x08;  // bright <-> dark on the title
    result = CompareWithPyte(fake.line.sent, wrongColour, "colour");
    EXPECT_EQ(result.exitCode, 1) << result.output;

    std::string wrongBackground = cells;
    // Nothing is drawn on row 22, so only its blue background tells this cell from the planted
    // light grey on black.
    wrongBackground[((22 - 1) * 80 + (70 - 1)) * 2 + 1] = 0x07;  // a blank cell
    result = CompareWithPyte(fake.line.sent, wrongBackground, "background");
    EXPECT_EQ(result.exitCode, 1) << result.output;
}

}  // namespace
