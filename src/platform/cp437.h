#pragma once
// The IBM PC character set shown on a Unicode terminal: every one of the 256
// codes has a glyph, the control codes 1-31 included (smileys, arrows, ...).

#include <cstdint>

char32_t Cp437ToUnicode(uint8_t code);
// The code whose glyph is the character, or -1; ASCII maps to itself.
int UnicodeToCp437(char32_t character);
