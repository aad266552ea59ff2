#pragma once
// The IBM PC character set shown on a Unicode terminal: every one of the 256
// codes has a glyph, the control codes 1-31 included (smileys, arrows, ...).

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

char32_t Cp437ToUnicode(uint8_t code);

// Each code's capital: a-z, and the accented and Greek small letters whose
// capital CP437 also has (é -> É, ñ -> Ñ, σ -> Σ, ...). A letter with no capital
// in the set (á, ß, ÿ, ...) and every other code stay as they are.
inline constexpr std::array<uint8_t, 256> kCp437UpperTable = [] {
    std::array<uint8_t, 256> table{};
    for (int code = 0; code < 256; ++code) table[code] = static_cast<uint8_t>(code);
    for (int code = 'a'; code <= 'z'; ++code) table[code] = static_cast<uint8_t>(code - 'a' + 'A');
    constexpr uint8_t kPairs[][2] = {
        {0x81, 0x9A},  // ü Ü
        {0x82, 0x90},  // é É
        {0x84, 0x8E},  // ä Ä
        {0x86, 0x8F},  // å Å
        {0x87, 0x80},  // ç Ç
        {0x91, 0x92},  // æ Æ
        {0x94, 0x99},  // ö Ö
        {0xA4, 0xA5},  // ñ Ñ
        {0xE5, 0xE4},  // σ Σ
        {0xED, 0xE8},  // φ Φ
    };
    for (const auto& pair : kPairs) table[pair[0]] = pair[1];
    return table;
}();

constexpr uint8_t Cp437Upper(uint8_t code) {
    return kCp437UpperTable[code];
}
std::string Cp437ToUpper(std::string_view cp437);
// The code whose glyph is the character, or -1; ASCII maps to itself.
int UnicodeToCp437(char32_t character);

// A caller's UTF-8 terminal. Only the codes 0x80-0xFF become their glyphs:
// below that the bytes are ASCII, control codes and escape sequences, and a
// caller's terminal must act on them, not draw them.
void AppendCp437AsUtf8(std::string& out, std::string_view cp437);

// Keys typed on a UTF-8 terminal, one byte at a time, back to CP437 codes.
// ASCII passes; a character with a code from 0x80 up becomes that code; any
// other character, and any malformed sequence, becomes '?'.
class Utf8ToCp437 {
  public:
    // Appends the codes this byte completes (none while a character is half
    // typed; two when a broken sequence ends at an ASCII byte).
    void Feed(uint8_t byte, std::string& out);
    void Reset() { pending_ = 0; }
    // The input stops here: a character broken off becomes '?'.
    void Flush(std::string& out);
    bool MidCharacter() const { return pending_ > 0; }

  private:
    void Finish(std::string& out);

    char32_t character_ = 0;
    int pending_ = 0;        // continuation bytes still to come
    char32_t smallest_ = 0;  // below this the sequence was too long (overlong)
};
