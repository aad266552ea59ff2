/*
 * Turns batches of curses input into the door's key texts and compares the results whole. Each
 * case in the table hands a vector of TerminalKey values to DecodeKeys and lists the strings it
 * must return, in order. A dropped key leaves no entry, not even an empty string. The result
 * depends on neighbours in the batch, because an Esc followed by a letter makes one Alt key.
 */
#include <curses.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/keyboard.h"
#include "terminal/key_decoder.h"

namespace {

TerminalKey Char(int value) {
    return {value, false};
}
// The flag separates curses key codes from characters that share their number: after an Esc,
// Char('x') makes Alt-X, while Code('x') is dropped and the Esc stands alone.
TerminalKey Code(int value) {
    return {value, true};
}

const std::string kEsc = "\x1b";

struct DecodeCase {
    const char* name;
    std::vector<TerminalKey> input;
    std::vector<std::string> expected;
};

class KeyDecoderTest : public testing::TestWithParam<DecodeCase> {};

TEST_P(KeyDecoderTest, GivesTheDoorsKeyTexts) {
    EXPECT_EQ(DecodeKeys(GetParam().input), GetParam().expected);
}

// Extended keys begin with a NUL, so their strings are built with an explicit length of 2; without
// it they would end up empty. Esc, Esc, 'x' shows the pairing: the first Esc has no letter after
// it and stays a key, the second joins the 'x'.
const DecodeCase kCases[] = {
    {"ArrowsAndHome",
     {Code(KEY_UP), Code(KEY_DOWN), Code(KEY_LEFT), Code(KEY_RIGHT), Code(KEY_HOME)},
     {ExtendedKey(ScanCode::Up), ExtendedKey(ScanCode::Down), ExtendedKey(ScanCode::Left),
      ExtendedKey(ScanCode::Right), ExtendedKey(ScanCode::Home)}},
    {"SysopFunctionKeys",
     {Code(KEY_F(3)), Code(KEY_F(4)), Code(KEY_F(5)), Code(KEY_F(6)), Code(KEY_F(7)),
      Code(KEY_F(8)), Code(KEY_F(9)), Code(KEY_F(10))},
     {std::string("\0\x3D", 2), std::string("\0\x3E", 2), std::string("\0\x3F", 2),
      std::string("\0\x40", 2), std::string("\0\x41", 2), std::string("\0\x42", 2),
      std::string("\0\x43", 2), std::string("\0\x44", 2)}},
    {"AltXAndAltNInEitherCase",
     {Char(27), Char('x'), Char(27), Char('X'), Char(27), Char('n'), Char(27), Char('N')},
     {std::string("\0\x2D", 2), std::string("\0\x2D", 2), std::string("\0\x31", 2),
      std::string("\0\x31", 2)}},
    {"AltWithAnotherLetterIsThatLettersAltKey", {Char(27), Char('q')}, {std::string("\0\x10", 2)}},
    {"LoneEscape", {Char(27)}, {kEsc}},
    {"EscapeAtTheEndOfTheBatch", {Char('a'), Char(27)}, {"a", kEsc}},
    {"EscapeThenDigitIsTwoKeys", {Char(27), Char('1')}, {kEsc, "1"}},
    {"EscapeEscapeLetter", {Char(27), Char(27), Char('x')}, {kEsc, std::string("\0\x2D", 2)}},
    {"EscapeThenArrow", {Char(27), Code(KEY_UP)}, {kEsc, ExtendedKey(ScanCode::Up)}},
    {"EscapeThenKeyCodeWithALettersValue", {Char(27), Code('x')}, {kEsc}},
    {"BackspaceFromEveryTerminal", {Char(8), Char(127), Code(KEY_BACKSPACE)}, {"\b", "\b", "\b"}},
    {"EnterFromEveryTerminal", {Char(13), Char(10), Code(KEY_ENTER)}, {"\r", "\r", "\r"}},
    {"OrdinaryCharacters", {Char('A'), Char(' '), Char('~'), Char(9)}, {"A", " ", "~", "\t"}},
    {"UnknownKeyCodesAreDropped",
     {Code(KEY_RESIZE), Code(KEY_MOUSE), Code(0777), Char('z')},
     {"z"}},
    {"UnicodeLettersBecomeCp437", {Char(0xE9), Char(0x2550), Char(0xC7)}, {"\x82", "\xCD", "\x80"}},
    {"CharactersOutsideCp437AreDropped", {Char(0x4E2D), Char(0x85), Char(0x110000)}, {}},
    {"GlyphsOfControlCodesAreNotControlCodes", {Char(0x2191), Char(0x263A)}, {}},
    {"NulIsDropped", {Char(0)}, {}},
    {"Empty", {}, {}},
};

// The case name becomes part of the test's name, so it must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Keys, KeyDecoderTest, testing::ValuesIn(kCases),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
