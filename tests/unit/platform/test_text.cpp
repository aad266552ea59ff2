/*
 * Checks number printing and parsing, trimming and case handling against fixed results.
 */
#include <gtest/gtest.h>

#include "platform/text.h"

namespace {

TEST(Text, PrintedNumbers) {
    EXPECT_EQ(PrintedNumber(5), " 5 ");
    EXPECT_EQ(PrintedNumber(-5), "-5 ");
    EXPECT_EQ(PrintedNumber(0), " 0 ");
}

TEST(Text, LeadingNumber) {
    // Halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4, but 2.51 gives 3. Text without a
    // leading number gives 0.
    struct Case {
        const char* text;
        int64_t value;
    } cases[] = {
        {"  120 minutes", 120}, {"minutes", 0}, {"", 0},      {"-7x", -7},  {"+3", 3},
        {"2.5", 2},             {"3.5", 4},     {"2.51", 3},  {"-2.5", -2}, {"1.4", 1},
        {"- 5", 0},             {".5", 0},      {"0.6", 1},
    };
    for (const Case& c : cases) EXPECT_EQ(LeadingNumber(c.text), c.value) << c.text;
}

TEST(Text, TrimAndCase) {
    EXPECT_EQ(Trim("  a b  "), "a b");
    EXPECT_EQ(TrimRight("x  "), "x");
    // Bytes beyond ASCII stay as they are.
    EXPECT_EQ(ToUpper("door.sys\x81"), "DOOR.SYS\x81");
    EXPECT_TRUE(EqualsNoCase("Menu1.CFG", "menu1.cfg"));
}

}  // namespace
