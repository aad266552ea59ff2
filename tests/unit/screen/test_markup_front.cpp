#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "screen/markup.h"
#include "support/fake_platform.h"

namespace {

const std::string R = "\x1b[0m";

struct FrontCase {
    const char* name;
    std::function<void(Door&)> print;
    std::string sent;
    int16_t rowAfter, columnAfter;
    friend void PrintTo(const FrontCase& c, std::ostream* out) { *out << c.name; }
};

class MarkupFront : public testing::TestWithParam<FrontCase> {};

// What a style left unnamed means, and what the positioned fronts send, from
// a cursor at row 7, column 12.
TEST_P(MarkupFront, SendsExactly) {
    const FrontCase& c = GetParam();
    FakeDoor fake;
    fake.state().cursorRow = 7;
    fake.state().cursorColumn = 12;
    c.print(fake.door);
    EXPECT_EQ(fake.line.sent, c.sent);
    EXPECT_EQ(fake.state().cursorRow, c.rowAfter);
    EXPECT_EQ(fake.state().cursorColumn, c.columnAfter);
    EXPECT_EQ(fake.screen.CursorRow(), c.rowAfter);
    EXPECT_EQ(fake.screen.CursorColumn(), c.columnAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MarkupFront,
    testing::Values(
        FrontCase{
            "NothingNamedIsWhiteAtTheCursor", [](Door& door) { PrintMarkup(door, "a ^b^", {}); },
            "\x1b[7;12f\x1b[1;37;40ma " + R + "\x1b[1;31;40mb" + R + "\x1b[1;37;40m" + R, 7, 15},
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
                  "\x1b[20;37f\x1b[1;31;44m\x1b[5;31;44mA " + R + "\x1b[1;31;44mB" + R +
                      "\x1b[1;31;44m\x1b[5;31;44m C" + R + "\a\r\n",
                  21, 1},
        FrontCase{
            "PrintAtBlinking",
            [](Door& door) { PrintAt(door, 23, 77, "EOF", {.fg = 12, .bg = 1, .blink = true}); },
            "\x1b[23;77f\x1b[1;31;44m\x1b[5;31;44mEOF" + R, 23, 80},
        FrontCase{"PrintAtZeroKeepsTheCursor",
                  [](Door& door) { PrintAt(door, 0, 0, "x", {.fg = 9}); },
                  "\x1b[7;12f\x1b[1;34;40mx" + R, 7, 13},
        FrontCase{"PrintCentredFromAnyColumn",
                  [](Door& door) { PrintCentred(door, 22, "A ^B^ C", {.fg = 15, .bg = 1}); },
                  "\x1b[22;37f\x1b[1;37;44mA " + R + "\x1b[1;31;44mB" + R + "\x1b[1;37;44m C" + R,
                  22, 42}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
