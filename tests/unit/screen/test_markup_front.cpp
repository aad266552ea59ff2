#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <ostream>
#include <string>

#include "screen/markup.h"
#include "support/fake_platform.h"

namespace {

// fg, bg, blink, bell, row, col, newLine, centre, caseMode
using Positional = std::array<int16_t, 9>;

struct FrontCase {
    const char* name;
    std::function<void(Door&)> named;
    std::string text;
    Positional positional;
    friend void PrintTo(const FrontCase& c, std::ostream* out) { *out << c.name; }
};

void StartAt(FakeDoor& fake, int16_t row, int16_t col) {
    fake.state().cursorRow = row;
    fake.state().cursorColumn = col;
}

class MarkupFront : public testing::TestWithParam<FrontCase> {};

// The named forms stand for the positional call: the same bytes to the
// caller, the same cells locally, the cursor left in the same place.
TEST_P(MarkupFront, DoesWhatThePositionalCallDoes) {
    const FrontCase& c = GetParam();
    FakeDoor named, positional;
    StartAt(named, 7, 12);
    StartAt(positional, 7, 12);
    c.named(named.door);
    const Positional& p = c.positional;
    PrintMarkup(positional.door, std::string(c.text), p[0], p[1], p[2], p[3], p[4], p[5], p[6],
                p[7], p[8]);

    EXPECT_EQ(named.line.sent, positional.line.sent);
    EXPECT_EQ(named.state().cursorRow, positional.state().cursorRow);
    EXPECT_EQ(named.state().cursorColumn, positional.state().cursorColumn);
    for (int row = 1; row <= VirtualScreen::kRows; ++row) {
        ASSERT_EQ(named.screen.RowText(row), positional.screen.RowText(row)) << "row " << row;
        for (int col = 1; col <= 80; ++col)
            ASSERT_EQ(named.screen.AttributeAt(row, col), positional.screen.AttributeAt(row, col))
                << "row " << row << " column " << col;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MarkupFront,
    testing::Values(FrontCase{"NothingNamedIsWhiteAtTheCursor",
                              [](Door& door) { PrintMarkup(door, "a ^b^", {}); },
                              "a ^b^",
                              {15, 0, 0, 0, 0, 0, 0, 0, 0}},
                    FrontCase{"EveryField",
                              [](Door& door) {
                                  PrintMarkup(door, "A ^B^ C",
                                              {.fg = 12,
                                               .bg = 1,
                                               .blink = true,
                                               .bell = true,
                                               .row = 20,
                                               .col = 3,
                                               .newLine = true,
                                               .centre = true});
                              },
                              "A ^B^ C",
                              {12, 1, 1, 1, 20, 3, 1, 1, 0}},
                    FrontCase{"RowAlone",
                              [](Door& door) { PrintMarkup(door, "x", {.fg = 4, .row = 3}); },
                              "x",
                              {4, 0, 0, 0, 3, 0, 0, 0, 0}},
                    FrontCase{"ColumnAlone",
                              [](Door& door) { PrintMarkup(door, "x", {.fg = 4, .col = 30}); },
                              "x",
                              {4, 0, 0, 0, 0, 30, 0, 0, 0}},
                    FrontCase{"PrintAtBlinking",
                              [](Door& door) {
                                  PrintAt(door, 23, 77, "EOF", {.fg = 12, .bg = 1, .blink = true});
                              },
                              "EOF",
                              {12, 1, 1, 0, 23, 77, 0, 0, 0}},
                    FrontCase{"PrintAtZeroKeepsTheCursor",
                              [](Door& door) { PrintAt(door, 0, 0, "x", {.fg = 9}); },
                              "x",
                              {9, 0, 0, 0, 0, 0, 0, 0, 0}},
                    FrontCase{
                        "PrintCentredFromAnyColumn",
                        [](Door& door) { PrintCentred(door, 22, "A ^B^ C", {.fg = 15, .bg = 1}); },
                        "A ^B^ C",
                        {15, 1, 0, 0, 22, 1, 0, 1, 0}}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(MarkupFront, CaseChangeIsWrittenBack) {
    FakeDoor fake;
    std::string text = "Quit ^q^";
    PrintMarkup(fake.door, text, {.textCase = TextCase::Upper});
    EXPECT_EQ(text, "QUIT ^Q^");
    EXPECT_NE(fake.line.sent.find("QUIT"), std::string::npos);
    PrintMarkup(fake.door, text, {.textCase = TextCase::Lower});
    EXPECT_EQ(text, "quit ^q^");
    PrintMarkup(fake.door, text, {});
    EXPECT_EQ(text, "quit ^q^");
}

}  // namespace
