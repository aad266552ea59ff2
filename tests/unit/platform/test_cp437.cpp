/*
 * Checks the mapping between code page 437 and Unicode in both directions, with known pairs, a
 * round trip over the codes and characters that have no code.
 */
#include <gtest/gtest.h>

#include "platform/cp437.h"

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
    // Code 0 is left out because it shares the space with 0x20, so the way back could not give
    // both.
    for (int code = 1; code < 256; ++code) {
        const char32_t glyph = Cp437ToUnicode(static_cast<uint8_t>(code));
        EXPECT_GE(glyph, U' ') << "code " << code;
        EXPECT_NE(glyph, U'\x7F') << "code " << code;
        EXPECT_FALSE(glyph >= 0x80 && glyph < 0xA0) << "code " << code;
        // Coming back to the same code also proves uniqueness: if two codes shared a glyph, one of
        // them would fail here.
        EXPECT_EQ(UnicodeToCp437(glyph), code) << "code " << code;
    }
}

TEST(Cp437, CharactersWithoutACode) {
    EXPECT_EQ(UnicodeToCp437(U'\u4E2D'), -1);
    EXPECT_EQ(UnicodeToCp437(U'\u20AC'), -1);  // the euro came after the PC
}

}  // namespace
