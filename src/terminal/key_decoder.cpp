/*
 * Translates one batch of terminal keys into key texts, in order, and keeps nothing between calls.
 * DecodeKeys looks KEY_ codes up in two tables, joins an escape and the letter after it into one
 * Alt key, and passes the other characters to FromCharacter, which works in CP437. An empty text
 * from a helper means that the key has no counterpart, and DecodeKeys leaves it out of the result.
 */
#include "terminal/key_decoder.h"

// Must stand before curses.h, which declares its wide character functions according to it.
#define NCURSES_WIDECHAR 1
#include <curses.h>

#include "terminal/key_texts.h"
#include "text/cp437.h"

namespace {

constexpr char kBackspace = 8, kEnter = 13, kEscape = 27;

struct KeyCodeRow {
    int keyCode;
    char scanCode;
};

// The terminal's function and cursor keys as a PC keyboard reports them.
constexpr KeyCodeRow kExtendedKeys[] = {
    {KEY_UP, ScanCode::Up},       {KEY_DOWN, ScanCode::Down},      {KEY_LEFT, ScanCode::Left},
    {KEY_RIGHT, ScanCode::Right}, {KEY_HOME, ScanCode::Home},      {KEY_A1, ScanCode::Home},
    {KEY_END, ScanCode::End},     {KEY_C1, ScanCode::End},         {KEY_PPAGE, ScanCode::PageUp},
    {KEY_A3, ScanCode::PageUp},   {KEY_NPAGE, ScanCode::PageDown}, {KEY_C3, ScanCode::PageDown},
    {KEY_IC, ScanCode::Insert},   {KEY_DC, ScanCode::Delete},      {KEY_F(1), ScanCode::F1},
    {KEY_F(2), ScanCode::F2},     {KEY_F(3), ScanCode::F3},        {KEY_F(4), ScanCode::F4},
    {KEY_F(5), ScanCode::F5},     {KEY_F(6), ScanCode::F6},        {KEY_F(7), ScanCode::F7},
    {KEY_F(8), ScanCode::F8},     {KEY_F(9), ScanCode::F9},        {KEY_F(10), ScanCode::F10},
};

// KEY_ codes that are ordinary keys.
constexpr struct {
    int keyCode;
    char character;
} kCharacterKeys[] = {{KEY_BACKSPACE, kBackspace}, {KEY_ENTER, kEnter}};

// Scan codes of Alt with the letters A..Z.
constexpr char kAltLetterScanCodes[26] = {
    0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
    0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C,
};

bool IsLetter(const TerminalKey& key) {
    return !key.isKeyCode &&
           ((key.value >= 'a' && key.value <= 'z') || (key.value >= 'A' && key.value <= 'Z'));
}

// The letter must have passed IsLetter, as the index is not checked. Both cases share an entry:
// 'x' and 'X' give index 23, scan code 0x2D, which is ScanCode::AltX.
std::string AltLetter(int letter) {
    const int index = (letter >= 'a' ? letter - 'a' : letter - 'A');
    return ExtendedKey(kAltLetterScanCodes[index]);
}

std::string FromKeyCode(int keyCode) {
    for (const KeyCodeRow& row : kExtendedKeys)
        if (row.keyCode == keyCode) return ExtendedKey(row.scanCode);
    for (const auto& row : kCharacterKeys)
        if (row.keyCode == keyCode) return std::string(1, row.character);
    return "";  // KEY_RESIZE, mouse and the rest
}

std::string FromCharacter(int character) {
    // Terminals send either 127 or 8 for the backspace key, so both become 8.
    if (character == 127 || character == kBackspace) return std::string(1, kBackspace);
    if (character == '\n' || character == kEnter) return std::string(1, kEnter);
    // Control characters pass as they are, a lone escape (27) among them.
    if (character > 0 && character < 127) return std::string(1, static_cast<char>(character));
    if (character < 128 || character > 0x10FFFF) return "";  // NUL and out of range
    const int code = UnicodeToCp437(static_cast<char32_t>(character));
    // An answer below 128 counts as no match, so a foreign character never turns into an ASCII
    // key.
    return code >= 128 ? std::string(1, static_cast<char>(code)) : "";
}

}  // namespace

std::vector<std::string> DecodeKeys(const std::vector<TerminalKey>& keys) {
    std::vector<std::string> texts;
    for (size_t i = 0; i < keys.size(); ++i) {
        const TerminalKey& key = keys[i];
        std::string text;
        // Asked first, because KEY_ codes share their numbers with characters: KEY_UP is 259,
        // which is also the letter U+0103.
        if (key.isKeyCode) {
            text = FromKeyCode(key.value);
        } else if (key.value == kEscape && i + 1 < keys.size() && IsLetter(keys[i + 1])) {
            // The increment consumes the letter too, so it is not reported a second time. Escape
            // and '[' are no such pair and come out as two keys.
            text = AltLetter(keys[++i].value);
        } else {
            text = FromCharacter(key.value);
        }
        // Extended keys begin with NUL but are two characters long, so they pass this test.
        if (!text.empty()) texts.push_back(std::move(text));
    }
    return texts;
}
