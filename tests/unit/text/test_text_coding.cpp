/*
 * Checks how bytes are judged to be UTF-8 or CP437, and how UTF-8 is turned into CP437. Each table
 * of cases runs twice: whole through the one-call functions, then cut in two at each position
 * through TextCodingScan or Utf8TextToCp437, which must carry an unfinished character from one
 * block to the next. The other tests cover long ASCII runs, a character cut by a line end, and the
 * trip from CP437 to UTF-8 and back.
 */
#include <gtest/gtest.h>

#include <string>

#include "text/text_coding.h"

namespace {

struct CodingCase {
    const char* name;
    std::string bytes;
    TextCoding asText, asArt;
};

// As Text, bytes are Utf8 when they hold a character above ASCII and are valid throughout; the
// single \x82 after a valid "caf\xC3\xA9" makes the whole Cp437. As Art, it takes a mark at the
// very start, since box lines such as C4 B3 can be valid UTF-8 by chance. That mark decides for
// both kinds, even with broken bytes after it.
const CodingCase kCodingCases[] = {
    {"Empty", "", TextCoding::Cp437, TextCoding::Cp437},
    {"AsciiOnly", "plain text\r\n", TextCoding::Cp437, TextCoding::Cp437},
    {"WrittenOnLinux", "Caf\xC3\xA9 cr\xC3\xA8me\r\n", TextCoding::Utf8, TextCoding::Cp437},
    {"FourByteCharacter", "smile \xF0\x9F\x98\x80", TextCoding::Utf8, TextCoding::Cp437},
    {"Cp437Accent", "Caf\x82 cr\x8Ame\r\n", TextCoding::Cp437, TextCoding::Cp437},
    {"Cp437BoxLines", "\xC9\xCD\xCD\xBB\r\n", TextCoding::Cp437, TextCoding::Cp437},
    {"BoxLinesValidByChance", "\xC4\xB3\r\n", TextCoding::Utf8, TextCoding::Cp437},
    {"ByteOrderMark", "\xEF\xBB\xBFplain", TextCoding::Utf8, TextCoding::Utf8},
    {"ByteOrderMarkThenBrokenBytes", "\xEF\xBB\xBF\x82", TextCoding::Utf8, TextCoding::Utf8},
    {"MarkNotAtTheStart", "a\xEF\xBB\xBF", TextCoding::Utf8, TextCoding::Cp437},
    {"Overlong", "x\xC0\xAF", TextCoding::Cp437, TextCoding::Cp437},
    {"OverlongThreeBytes", "x\xE0\x80\xAF", TextCoding::Cp437, TextCoding::Cp437},
    {"Surrogate", "x\xED\xA0\x80", TextCoding::Cp437, TextCoding::Cp437},
    {"BeyondUnicode", "x\xF4\x90\x80\x80", TextCoding::Cp437, TextCoding::Cp437},
    {"CutOffAtTheEnd", "ok \xC3", TextCoding::Cp437, TextCoding::Cp437},
    {"ValidThenOneCp437Byte", "caf\xC3\xA9 \x82", TextCoding::Cp437, TextCoding::Cp437},
    {"AsciiWhereAContinuationBelongs",
     "\xC3"
     "A",
     TextCoding::Cp437, TextCoding::Cp437},
};

TEST(TextCoding, WholeBuffer) {
    for (const CodingCase& c : kCodingCases) {
        EXPECT_EQ(CodingOf(c.bytes, TextKind::Text), c.asText) << c.name;
        EXPECT_EQ(CodingOf(c.bytes, TextKind::Art), c.asArt) << c.name;
    }
}

// A file is read in blocks: wherever they split it, the answer is the same.
TEST(TextCoding, BlocksSplitAnywhere) {
    for (const CodingCase& c : kCodingCases) {
        // At split 0 the first block is empty, and at the full size the second is. An empty block
        // must not use up the start, where the mark counts.
        for (size_t split = 0; split <= c.bytes.size(); ++split) {
            TextCodingScan scan;
            scan.Feed(std::string_view(c.bytes).substr(0, split));
            scan.Feed(std::string_view(c.bytes).substr(split));
            EXPECT_EQ(scan.Coding(TextKind::Text), c.asText) << c.name << " at " << split;
            EXPECT_EQ(scan.Coding(TextKind::Art), c.asArt) << c.name << " at " << split;
        }
    }
}

// Long ASCII stretches are skipped many bytes at a time: a character above
// ASCII is seen wherever it stands in them, and converted there.
TEST(TextCoding, ACharacterDeepInAsciiIsSeenWhereverItStands) {
    for (size_t at = 0; at < 200; ++at) {
        std::string valid(200, 'a'), broken(200, 'a');
        valid.insert(at, "\xC3\xA9");
        broken[at] = '\x82';
        EXPECT_EQ(CodingOf(valid, TextKind::Text), TextCoding::Utf8) << at;
        EXPECT_EQ(CodingOf(broken, TextKind::Text), TextCoding::Cp437) << at;
        std::string expected(200, 'a');
        expected.insert(at, "\x82");  // é in CP437
        EXPECT_EQ(Utf8AsCp437(valid), expected) << at;
    }
}

struct ConversionCase {
    const char* name;
    std::string utf8, cp437;
};

// A character without a code gives one '?', however many bytes it has: the second EF BB BF becomes
// a single '?'. So does a cut-off sequence, and the byte that broke it is kept: EF BB A gives
// "?A".
const ConversionCase kConversionCases[] = {
    {"Accents", "Caf\xC3\xA9 cr\xC3\xA8me", "Caf\x82 cr\x8Ame"},
    {"BoxLines", "\xE2\x94\x80\xE2\x94\x82\xE2\x95\x90", "\xC4\xB3\xCD"},
    {"MarkDropped",
     "\xEF\xBB\xBF"
     "abc",
     "abc"},
    {"OnlyTheFirstMarkIsDropped", "\xEF\xBB\xBF\xEF\xBB\xBF", "?"},
    {"NoCp437Code", "1 \xE2\x82\xAC", "1 ?"},
    {"GlyphOfAControlCodeIsNoControlCode", "\xE2\x98\xBA\xE2\x99\xAA", "??"},
    {"EscapeSequencesPass", "\x1b[1;31mR\xC3\xB6t\x1b[0m", "\x1b[1;31mR\x94t\x1b[0m"},
    {"BrokenBytes",
     "a\x82"
     "b\xC3",
     "a?b?"},
    {"MarkCutShort", "\xEF\xBB", "?"},
    {"AlmostAMark",
     "\xEF\xBB"
     "A",
     "?A"},
};

TEST(Utf8TextToCp437, WholeBuffer) {
    for (const ConversionCase& c : kConversionCases)
        EXPECT_EQ(Utf8AsCp437(c.utf8), c.cp437) << c.name;
}

TEST(Utf8TextToCp437, BlocksSplitAnywhere) {
    for (const ConversionCase& c : kConversionCases) {
        for (size_t split = 0; split <= c.utf8.size(); ++split) {
            Utf8TextToCp437 converter;
            std::string cp437;
            converter.Convert(std::string_view(c.utf8).substr(0, split), cp437);
            converter.Convert(std::string_view(c.utf8).substr(split), cp437);
            // An unfinished character waits in the converter; without this call the last C3 of
            // BrokenBytes would never become its '?'.
            converter.EndLine(cp437);
            EXPECT_EQ(cp437, c.cp437) << c.name << " at " << split;
        }
    }
}

TEST(Utf8TextToCp437, ACharacterBrokenOffByALineEndStaysOnItsLine) {
    Utf8TextToCp437 converter;
    std::string first, second;
    converter.Convert("one \xC3", first);
    converter.EndLine(first);
    // EndLine has given up the C3, so A9 is a stray byte with its own '?' and the two don't join.
    converter.Convert("\xA9two", second);
    EXPECT_EQ(first, "one ?");
    EXPECT_EQ(second, "?two");
}

// Every CP437 letter and sign above ASCII, written as UTF-8, comes back as its code.
TEST(Utf8TextToCp437, TheUpperHalfRoundTrips) {
    std::string cp437;
    // The counter is an int because an unsigned char could never reach 0x100 to end the loop.
    for (int code = 0x80; code < 0x100; ++code) cp437 += static_cast<char>(code);
    std::string utf8;
    AppendCp437AsUtf8(utf8, cp437);
    EXPECT_EQ(CodingOf(utf8, TextKind::Text), TextCoding::Utf8);
    EXPECT_EQ(Utf8AsCp437(utf8), cp437);
}

}  // namespace
