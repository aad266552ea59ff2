#include "text/text_coding.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Where the first byte above ASCII from on is, or the end. Articles are
// mostly ASCII: 64 bytes at a time where the CPU has SSE2 (every x86-64),
// then eight, then one.
size_t AsciiRun(std::string_view bytes, size_t from) {
    size_t at = from;
#if defined(__SSE2__)
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    for (; at + 64 <= bytes.size(); at += 64) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at + 16));
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at + 32));
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at + 48));
        if (_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(a, b), _mm_or_si128(c, d))) != 0) break;
    }
#endif
    constexpr uint64_t kHighBits = 0x8080808080808080ull;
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
