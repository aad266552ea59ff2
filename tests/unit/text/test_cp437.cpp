/*
 * Checks the CP437 tables and conversions: codes to Unicode glyphs and back, capitals, UTF-8
 * output for callers and UTF-8 typed by them. Known values pin down single entries, round trips
 * show that the two directions agree, and glibc's case mapping and iconv serve as independent
 * references. Glyph lookup and byte conversion differ for control codes: 0x01 has a smiley as its
 * glyph, but passes through the UTF-8 conversion as the control byte.
 */
#include <gtest/gtest.h>
#include <iconv.h>
#include <locale.h>
#include <wctype.h>

#include <string>

#include "text/cp437.h"

namespace {

struct GlyphCase {
    uint8_t code;
    char32_t glyph;
};

TEST(Cp437, KnownGlyphs) {
    const GlyphCase cases[] = {
        {0x00, U' '},      {0x01, U'\u263A'}, {0x18, U'\u2191'}, {0x19, U'\u2193'},
        {0x1A, U'\u2192'}, {0x1B, U'\u2190'}, {0x41, U'A'},      {0x7F, U'\u2302'},
        {0x80, U'\u00C7'}, {0xB0, U'\u2591'}, {0xB3, U'\u2502'}, {0xBA, U'\u2551'},
        {0xC4, U'\u2500'}, {0xC9, U'\u2554'}, {0xCD, U'\u2550'}, {0xCE, U'\u256C'},
        {0xDB, U'\u2588'}, {0xE1, U'\u00DF'}, {0xFE, U'\u25A0'}, {0xFF, U'\u00A0'},
    };
    for (const GlyphCase& c : cases)
        EXPECT_EQ(Cp437ToUnicode(c.code), c.glyph) << "code " << int(c.code);
}

// A slip in the table would show as a duplicate or a control character.
TEST(Cp437, EveryCodeHasItsOwnPrintableGlyph) {
    // Starts at 1 because code 0 shows as a space, the glyph of 0x20, and a glyph can lead back to
    // one code only.
    for (int code = 1; code < 256; ++code) {
        const char32_t glyph = Cp437ToUnicode(static_cast<uint8_t>(code));
        EXPECT_GE(glyph, U' ') << "code " << code;
        EXPECT_NE(glyph, U'\x7F') << "code " << code;
        // 0x80 to 0x9F are Unicode's C1 control characters, which have no glyph.
        EXPECT_FALSE(glyph >= 0x80 && glyph < 0xA0) << "code " << code;
        // Coming back to the same code also rules out duplicates: two codes with one glyph could
        // not both return.
        EXPECT_EQ(UnicodeToCp437(glyph), code) << "code " << code;
    }
}

TEST(Cp437, CharactersWithoutACode) {
    EXPECT_EQ(UnicodeToCp437(U'\u4E2D'), -1);
    EXPECT_EQ(UnicodeToCp437(U'\u20AC'), -1);  // the euro came after the PC
}

struct UpperCase {
    const char* name;
    uint8_t code, upper;
};

TEST(Cp437Upper, LettersAndTheirCapitals) {
    const UpperCase cases[] = {
        {"SmallA", 'a', 'A'},
        {"SmallZ", 'z', 'Z'},
        {"CapitalStays", 'Q', 'Q'},
        {"Digit", '7', '7'},
        {"EAcute", 0x82, 0x90},
        {"UUmlaut", 0x81, 0x9A},
        {"AUmlaut", 0x84, 0x8E},
        {"OUmlaut", 0x94, 0x99},
        {"ARing", 0x86, 0x8F},
        {"Ae", 0x91, 0x92},
        {"CCedilla", 0x87, 0x80},
        {"NTilde", 0xA4, 0xA5},
        {"CapitalEAcuteStays", 0x90, 0x90},
        {"AAcuteHasNoCapital", 0xA0, 0xA0},
        {"SharpSHasNoCapital", 0xE1, 0xE1},
        {"YUmlautHasNoCapital", 0x98, 0x98},
        {"BoxLineStays", 0xC4, 0xC4},
        {"Nul", 0x00, 0x00},
    };
    for (const UpperCase& c : cases) {
        EXPECT_EQ(Cp437Upper(c.code), c.upper) << c.name;
        // The table can be read directly, so it must agree with the function.
        EXPECT_EQ(kCp437UpperTable[c.code], c.upper) << c.name;
    }
    // The accented e 0x82 becomes 0x90 and 0xA4 becomes 0xA5, but 0x8A stays, as its capital has
    // no CP437 code.
    EXPECT_EQ(Cp437ToUpper("caf\x82 cr\x8Ame \xA4"), "CAF\x90 CR\x8AME \xA5");
}

// glibc's Unicode case mapping, a table we did not write: a code changes
// exactly when its glyph's capital is in CP437 too.
TEST(Cp437Upper, AgreesWithUnicodeCaseMapping) {
    // A locale object passed to towupper_l leaves the program's global locale alone, so other
    // tests are not affected. The test fails here if the system has no C.UTF-8.
    locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
    ASSERT_NE(utf8, locale_t(nullptr));
    for (int code = 0; code < 256; ++code) {
        const char32_t glyph = Cp437ToUnicode(static_cast<uint8_t>(code));
        const auto capital = static_cast<char32_t>(towupper_l(static_cast<wint_t>(glyph), utf8));
        // An unchanged glyph must not be looked up again: code 0 shows a space, which would come
        // back as 0x20 instead of 0. A changed one may still have no code: 0x98 has a capital in
        // Unicode but not in CP437, so the lookup gives -1 and the code stays.
        const int capitalCode = capital == glyph ? -1 : UnicodeToCp437(capital);
        const int expected = capitalCode >= 0 ? capitalCode : code;
        EXPECT_EQ(Cp437Upper(static_cast<uint8_t>(code)), expected) << "code " << code;
    }
    freelocale(utf8);
}

struct BytesCase {
    const char* name;
    std::string in, out;
};

TEST(Cp437Utf8, CallerBoundBytes) {
    // Bytes below 0x80 pass unchanged, which keeps escape sequences and line ends working. The
    // control code case gives its length, 8, because its last byte is a NUL.
    const BytesCase cases[] = {
        {"DoubleLine", "\xCD\xCD", "\xE2\x95\x90\xE2\x95\x90"},
        {"FirstOfTheUpperHalf", "\x80", "\xC3\x87"},
        {"LastOfTheUpperHalf", "\xFF", "\xC2\xA0"},
        {"ShadeBlock", "\xB0", "\xE2\x96\x91"},
        {"TextWithAnAccent", "caf\x82.", "caf\xC3\xA9."},
        {"ControlCodesAreNotGlyphs", std::string("\x01\x07\x08\x0C\r\n\x7F\0", 8),
         std::string("\x01\x07\x08\x0C\r\n\x7F\0", 8)},
        {"EscapeSequencesAroundBoxLines", "\x1b[1;33m\xC9\xCD\xBB\x1b[0m\x1b[6n",
         "\x1b[1;33m\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97\x1b[0m\x1b[6n"},
        {"Empty", "", ""},
    };
    for (const BytesCase& c : cases) {
        // Text already in the string shows that the conversion adds to it and does not replace it.
        std::string out = "kept:";
        AppendCp437AsUtf8(out, c.in);
        EXPECT_EQ(out, "kept:" + c.out) << c.name;
    }
}

// glibc's own IBM437 converter, a table we did not write, for the whole upper half.
TEST(Cp437Utf8, UpperHalfAgreesWithIconv) {
    iconv_t converter = iconv_open("UTF-8", "IBM437");
    ASSERT_NE(converter, reinterpret_cast<iconv_t>(-1));
    for (int code = 0x80; code < 0x100; ++code) {
        char in[1] = {static_cast<char>(code)};
        char out[8] = {};
        // iconv moves the pointers it is given, so copies are passed. Afterwards outPointer marks
        // the end of the converted bytes, and the text runs from out to there.
        char* inPointer = in;
        char* outPointer = out;
        size_t inLeft = 1, outLeft = sizeof out;
        ASSERT_NE(iconv(converter, &inPointer, &inLeft, &outPointer, &outLeft), size_t(-1));
        std::string ours;
        AppendCp437AsUtf8(ours, std::string_view(in, 1));
        EXPECT_EQ(ours, std::string(out, outPointer)) << "code " << code;
    }
    iconv_close(converter);
}

// Feeds one byte at a time, as a connection may deliver them. Each call has its own decoder, so an
// unfinished character can't leak into the next case.
std::string Typed(std::string_view bytes) {
    Utf8ToCp437 decoder;
    std::string codes;
    for (char byte : bytes) decoder.Feed(static_cast<uint8_t>(byte), codes);
    return codes;
}

TEST(Cp437Utf8, KeysTypedOnAUtf8Terminal) {
    // A character without a usable code gives one '?', however many bytes it had, while a byte
    // that breaks off a sequence is still read for itself: C3 then 'A' gives "?A", and E2 then C3
    // A9 gives '?' and 0x82. The literal with C3 is split because the 'A' would otherwise count as
    // a third hex digit.
    const BytesCase cases[] = {
        {"Ascii", "Yes\r", "Yes\r"},
        {"ArrowKeySequence", "\x1b[A", "\x1b[A"},
        {"AccentedLetter", "\xC3\xA9", "\x82"},
        {"BoxLine", "\xE2\x95\x90", "\xCD"},
        {"NoBreakSpace", "\xC2\xA0", "\xFF"},
        {"NoCp437Code", "\xE2\x82\xAC", "?"},            // the euro sign
        {"FourByteCharacter", "\xF0\x9F\x98\x80", "?"},  // an emoji
        {"GlyphOfAControlCode", "\xE2\x98\xBA", "?"},    // the smiley is no Ctrl-A
        {"BrokenOffByAscii",
         "\xC3"
         "A",
         "?A"},
        {"StrayContinuationByte", "\x95x", "?x"},
        {"NoLeadByteAtAll", "\xFF\xFE", "??"},
        {"Overlong", "\xC0\x81", "?"},
        {"Surrogate", "\xED\xA0\x80", "?"},
        {"BeyondUnicode", "\xF4\x90\x80\x80", "?"},
        {"LeadByteAfterLeadByte", "\xE2\xC3\xA9", "?\x82"},
    };
    for (const BytesCase& c : cases) EXPECT_EQ(Typed(c.in), c.out) << c.name;
}

// Output and input conversions must undo each other: 0x80 goes out as C3 87 and comes back as
// 0x80.
TEST(Cp437Utf8, EveryUpperHalfCodeComesBack) {
    for (int code = 0x80; code < 0x100; ++code) {
        std::string utf8;
        AppendCp437AsUtf8(utf8, std::string(1, static_cast<char>(code)));
        EXPECT_EQ(Typed(utf8), std::string(1, static_cast<char>(code))) << "code " << code;
    }
}

}  // namespace
