/*
 * Checks that the filter hands on telnet data and commands but leaves out subnegotiations,
 * wherever the input is cut. Passed feeds a byte string to one filter in pieces and joins what the
 * callback receives, and the table compares that with the expected bytes. A second test calls
 * Reset in the middle of a subnegotiation.
 */
#include <gtest/gtest.h>

#include <string>

#include "line/subnegotiation_filter.h"

namespace {

const std::string kIac = "\xFF", kSb = "\xFF\xFA", kSe = "\xFF\xF0", kTtype = "\x18";
const std::string kWillEcho = "\xFF\xFB\x01";

// What the parser is handed of bytes that come in pieces of pieceBytes.
std::string Passed(const std::string& bytes, size_t pieceBytes) {
    // One filter takes all the pieces, so a sequence cut between two of them is recognised only
    // through the state kept from one Pass to the next.
    SubnegotiationFilter filter;
    std::string passed;
    for (size_t at = 0; at < bytes.size(); at += pieceBytes)
        filter.Pass(std::string_view(bytes).substr(at, pieceBytes),
                    [&passed](std::string_view piece) { passed += piece; });
    return passed;
}

TEST(SubnegotiationFilter, LeavesOutSubnegotiationsAndNothingElse) {
    struct Case {
        const char* what;
        std::string bytes, passed;
    };
    const Case cases[] = {
        {"data and commands",
         "ab" + kIac + kIac + "c" + kWillEcho +
             "\xFF\xF1"
             "d",
         "ab" + kIac + kIac + "c" + kWillEcho +
             "\xFF\xF1"
             "d"},
        {"a subnegotiation", "a" + kSb + kTtype + std::string("\0xterm", 6) + kSe + "b", "ab"},
        {"IAC IAC and IAC SB inside it", "a" + kSb + kTtype + kIac + kIac + "\xFA" + kSe + "b",
         "ab"},
        {"ended by another command", "a" + kSb + kTtype + "xy" + kWillEcho + "b",
         "a" + kWillEcho + "b"},
        {"ended by another subnegotiation",
         kSb + kTtype + "xy" + kSb +
             "\x1F"
             "12" +
             kSe + "c",
         "c"},
        {"no end yet", "a" + kSb + kTtype + std::string(10000, 'x') + "typed", "a"},
        {"COMPRESS2: never reaches the parser", kSb + "\x56" + kSe + "plain", "plain"},
    };
    // Size 1 separates an IAC from the byte after it, and the full size makes a single call; the
    // result must be the same.
    for (const Case& c : cases)
        for (size_t piece : {c.bytes.size(), size_t{1}, size_t{2}, size_t{5}})
            EXPECT_EQ(Passed(c.bytes, piece), c.passed) << c.what << ", in pieces of " << piece;
}

TEST(SubnegotiationFilter, ResetForgetsAnUnfinishedOne) {
    SubnegotiationFilter filter;
    std::string passed;
    const auto take = [&passed](std::string_view piece) { passed += piece; };
    filter.Pass(kSb + kTtype + "abc", take);
    // Without this, "data" would still count as part of the subnegotiation opened above and be
    // left out.
    filter.Reset();
    filter.Pass("data", take);
    EXPECT_EQ(passed, "data");
}

}  // namespace
