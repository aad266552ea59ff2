// The UTF-8 key decoder on arbitrary bytes: no ASCII byte typed is lost or
// changed, it never gives more codes than bytes came, and the door's own CP437
// text, sent as UTF-8, comes back unchanged.
#include <cstddef>
#include <cstdint>
#include <string>

#include "text/cp437.h"

namespace {

std::string Decoded(std::string_view bytes) {
    Utf8ToCp437 decoder;
    std::string codes;
    for (char byte : bytes) decoder.Feed(static_cast<uint8_t>(byte), codes);
    return codes;
}

std::string AsciiApartFromQuestionMarks(std::string_view bytes) {
    std::string kept;
    for (char byte : bytes)
        if (static_cast<uint8_t>(byte) < 0x80 && byte != '?') kept += byte;
    return kept;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::string codes = Decoded(bytes);
    if (codes.size() > bytes.size()) __builtin_trap();
    if (AsciiApartFromQuestionMarks(codes) != AsciiApartFromQuestionMarks(bytes)) __builtin_trap();
    std::string utf8;
    AppendCp437AsUtf8(utf8, bytes);
    if (Decoded(utf8) != bytes) __builtin_trap();
    return 0;
}
