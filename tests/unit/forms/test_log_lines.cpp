#include <gtest/gtest.h>

#include <string>

#include "forms/log_lines.h"

namespace {

TEST(ActivityLogLines, FormsAsWritten) {
    EXPECT_EQ(SeparatorLine(), std::string(65, '='));
    EXPECT_EQ(OpeningLine("Jane Reader", {1993, 1, 5}, {9, 5, 7}),
              "DOOR OPENED by Jane Reader on 01-05-1993 at 09:05:07");
    EXPECT_EQ(ClosingLine({23, 59, 0}), "DOOR CLOSED at 23:59:00");
}

// A drop file's name may hold terminal controls or a line end of its own: the
// opening line stays one line of printable bytes.
TEST(ActivityLogLines, ControlBytesInTheNameAreShown) {
    struct Case {
        const char* name;
        const char* line;
    } cases[] = {
        {"\x1b]0;owned\x07JOHN", "DOOR OPENED by ?]0;owned?JOHN on 01-05-1993 at 09:05:07"},
        {"X\r\nDOOR CLOSED at 23:59",
         "DOOR OPENED by X??DOOR CLOSED at 23:59 on 01-05-1993 at 09:05:07"},
        {"J\x81RGEN\x05\x7f", "DOOR OPENED by J\x81RGEN?? on 01-05-1993 at 09:05:07"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OpeningLine(c.name, {1993, 1, 5}, {9, 5, 7}), c.line) << c.name;
}

}  // namespace
