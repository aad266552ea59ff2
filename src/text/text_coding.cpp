#include "text/text_coding.h"

#include <cstring>

namespace {

// Where the first byte above ASCII from on is, or the end; eight bytes at a
// time, as articles are mostly ASCII.
size_t AsciiRun(std::string_view bytes, size_t from) {
    constexpr uint64_t kHighBits = 0x8080808080808080ull;
    size_t at = from;
    for (uint64_t word; at + sizeof word <= bytes.size(); at += sizeof word) {
        std::memcpy(&word, bytes.data() + at, sizeof word);
        if (word & kHighBits) break;
    }
    while (at < bytes.size() && static_cast<uint8_t>(bytes[at]) < 0x80) ++at;
    return at;
}

}  // namespace

void TextCodingScan::Feed(std::string_view block) {
    if (head_.size() < kUtf8ByteOrderMark.size())
        head_ += block.substr(0, kUtf8ByteOrderMark.size() - head_.size());
    if (!valid_) return;
    for (size_t at = 0; at < block.size() && valid_; ++at) {
        if (pending_ == 0) at = AsciiRun(block, at);
        if (at < block.size()) FeedByte(static_cast<uint8_t>(block[at]));
    }
}

// The well-formed sequences (RFC 3629): no overlong form, no surrogate,
// nothing past U+10FFFF.
void TextCodingScan::FeedByte(uint8_t byte) {
    if (pending_ > 0) {
        valid_ = byte >= low_ && byte <= high_;
        --pending_;
        low_ = 0x80, high_ = 0xBF;
        return;
    }
    beyondAscii_ = true;
    if (byte >= 0xC2 && byte <= 0xDF) {
        pending_ = 1;
    } else if (byte >= 0xE0 && byte <= 0xEF) {
        pending_ = 2;
        if (byte == 0xE0) low_ = 0xA0;
        if (byte == 0xED) high_ = 0x9F;
    } else if (byte >= 0xF0 && byte <= 0xF4) {
        pending_ = 3;
        if (byte == 0xF0) low_ = 0x90;
        if (byte == 0xF4) high_ = 0x8F;
    } else {
        valid_ = false;
    }
}

TextCoding TextCodingScan::Coding(TextKind kind) const {
    if (head_ == kUtf8ByteOrderMark) return TextCoding::Utf8;
    if (kind == TextKind::Art) return TextCoding::Cp437;
    return valid_ && pending_ == 0 && beyondAscii_ ? TextCoding::Utf8 : TextCoding::Cp437;
}

TextCoding CodingOf(std::string_view bytes, TextKind kind) {
    TextCodingScan scan;
    scan.Feed(bytes);
    return scan.Coding(kind);
}

void Utf8TextToCp437::Convert(std::string_view utf8, std::string& cp437) {
    size_t at = 0;
    for (; !started_ && at < utf8.size(); ++at) {
        if (utf8[at] == kUtf8ByteOrderMark[markBytesSeen_]) {
            started_ = ++markBytesSeen_ == kUtf8ByteOrderMark.size();  // dropped
            continue;
        }
        started_ = true;
        for (char byte : kUtf8ByteOrderMark.substr(0, markBytesSeen_))
            decoder_.Feed(static_cast<uint8_t>(byte), cp437);
        break;
    }
    while (at < utf8.size()) {
        if (!decoder_.MidCharacter()) {
            const size_t runEnd = AsciiRun(utf8, at);
            cp437.append(utf8.substr(at, runEnd - at));
            at = runEnd;
            if (at == utf8.size()) break;
        }
        decoder_.Feed(static_cast<uint8_t>(utf8[at++]), cp437);
    }
}

void Utf8TextToCp437::EndLine(std::string& cp437) {
    if (!started_ && markBytesSeen_ > 0) {
        started_ = true;
        for (char byte : kUtf8ByteOrderMark.substr(0, markBytesSeen_))
            decoder_.Feed(static_cast<uint8_t>(byte), cp437);
    }
    started_ = true;
    decoder_.Flush(cp437);
}

std::string Utf8AsCp437(std::string_view utf8) {
    Utf8TextToCp437 converter;
    std::string cp437;
    converter.Convert(utf8, cp437);
    converter.EndLine(cp437);
    return cp437;
}
