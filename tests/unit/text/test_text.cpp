#include <gtest/gtest.h>

#include "text/text.h"

namespace {

TEST(Text, PrintedNumbers) {
    EXPECT_EQ(PrintedNumber(5), " 5 ");
    EXPECT_EQ(PrintedNumber(-5), "-5 ");
    EXPECT_EQ(PrintedNumber(0), " 0 ");
}

TEST(Text, BlankedNumbers) {
    EXPECT_EQ(BlankedNumber(45), " 45");
    EXPECT_EQ(BlankedNumber(0), " 0");
    EXPECT_EQ(BlankedNumber(-5), "-5");
}

TEST(Text, DateAndTimeForms) {
    EXPECT_EQ(HhMmText({7, 5, 59}), "07:05");
    EXPECT_EQ(MmDdYyText({2000, 3, 9}), "03-09-00");
    EXPECT_EQ(MmDdYyText({2026, 12, 24}), "12-24-26");
}

// Out-of-range cuts give what is there, never a throw.
TEST(Text, Cuts) {
    struct Case {
        const char* text;
        size_t start, count;
        const char* mid;
    } cases[] = {
        {"DORINFO1.DEF", 8, 1, "1"}, {"abc", 2, 10, "bc"}, {"abc", 4, 1, ""},
        {"abc", 0, 1, ""},           {"", 1, 1, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(Mid(c.text, c.start, c.count), c.mid) << c.text;
    EXPECT_EQ(LastCharacters("PCBOARD.SYS", 3), "SYS");
    EXPECT_EQ(LastCharacters("AB", 5), "AB");
    EXPECT_EQ(WithoutLastCharacters("PCBOARD.SYS", 4), "PCBOARD");
    EXPECT_EQ(WithoutLastCharacters("AB", 5), "");
}

TEST(Text, LeadingNumber) {
    struct Case {
        const char* text;
        int64_t value;
    } cases[] = {
        {"  120 minutes", 120},
        {"minutes", 0},
        {"", 0},
        {"-7x", -7},
        {"+3", 3},
        {"2.5", 2},
        {"3.5", 4},
        {"2.51", 3},
        {"-2.5", -2},
        {"1.4", 1},
        {"- 5", 0},
        {".5", 0},
        {"0.6", 1},
    };
    for (const Case& c : cases) EXPECT_EQ(LeadingNumber(c.text), c.value) << c.text;
}

TEST(Text, TrimAndCase) {
    EXPECT_EQ(Trim("  a b  "), "a b");
    EXPECT_EQ(TrimRight("x  "), "x");
    EXPECT_EQ(ToUpper("door.sys\x81"), "DOOR.SYS\x81");
    EXPECT_TRUE(EqualsNoCase("Menu1.CFG", "menu1.cfg"));
}

// What a drop file's name turns into on its way to a log: one '?' per control
// byte, whatever the terminal would have made of it; the rest as it was.
TEST(Text, ControlsReplaced) {
    using namespace std::string_literals;
    struct Case {
        std::string text, shown;
    } cases[] = {
        {"JOHN DOE", "JOHN DOE"},
        {"", ""},
        {" ~!\"#", " ~!\"#"},                                      // the printable ends
        {"\x1b]0;owned\x07JOHN", "?]0;owned?JOHN"},                // window title
        {"JOHN\x1b[5n", "JOHN?[5n"},                               // status request
        {"\x05\x7f", "??"},                                        // ENQ, DEL
        {"X\r\nDOOR CLOSED at 23:59", "X??DOOR CLOSED at 23:59"},  // a line of its own
        {"A\0B\x1f\tC"s, "A?B??C"},
        {"J\x81RGEN \xC9\xCD\xFF\x80", "J\x81RGEN \xC9\xCD\xFF\x80"},  // CP437 letters, lines
    };
    for (const Case& c : cases) EXPECT_EQ(ControlsReplaced(c.text), c.shown) << c.text;
}

}  // namespace
