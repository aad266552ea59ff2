#pragma once
// Which character set a text file is written in. A file written on Linux is
// UTF-8; one from a DOS editor or an art pack is CP437. Callers get CP437
// either way, and the search looks at the CP437 text.

#include <cstdint>
#include <string>
#include <string_view>

#include "text/cp437.h"

enum class TextCoding { Cp437, Utf8 };
// Art is CP437 unless it starts with a byte-order mark: a picture's box lines
// can be valid UTF-8 by chance ("─│" is C4 B3).
enum class TextKind { Text, Art };

inline constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// A file's coding, told from its blocks fed in order from its start: UTF-8
// when it starts with a byte-order mark, or (text only) when it is valid UTF-8
// as a whole and holds at least one character beyond ASCII.
class TextCodingScan {
  public:
    void Feed(std::string_view block);
    TextCoding Coding(TextKind kind) const;  // once the last block is fed
    // False once no further block can make the text UTF-8 but a mark.
    bool MayBeUtf8() const { return valid_; }

  private:
    void FeedByte(uint8_t byte);

    std::string head_;  // the first bytes, up to a mark's length
    bool valid_ = true;
    bool beyondAscii_ = false;
    int pending_ = 0;                   // continuation bytes still to come
    uint8_t low_ = 0x80, high_ = 0xBF;  // the next continuation byte's range
};

// The same over a whole buffer.
TextCoding CodingOf(std::string_view bytes, TextKind kind);

// UTF-8 text as CP437, block by block: a character split between two blocks
// comes out whole, a byte-order mark at the start is dropped, and a character
// CP437 has no code for (a control code's glyph among them) becomes '?'.
class Utf8TextToCp437 {
  public:
    void Convert(std::string_view utf8, std::string& cp437);
    // A line end: a character broken off by it is a '?' of its own line.
    void EndLine(std::string& cp437);

  private:
    Utf8ToCp437 decoder_;
    size_t markBytesSeen_ = 0;  // of the byte-order mark, at the very start
    bool started_ = false;
};

// A whole buffer of UTF-8 text as CP437.
std::string Utf8AsCp437(std::string_view utf8);
