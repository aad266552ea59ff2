// The keyboard decoder on arbitrary key batches: every key text it gives is
// one the door can take, a character or NUL + scan code.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "terminal/key_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<TerminalKey> keys;
    // Three bytes a key: a flag and a 16-bit value (KEY_ codes and Unicode
    // letters alike), so ESC + letter and key codes mix freely.
    for (size_t i = 0; i + 2 < size; i += 3)
        keys.push_back({data[i + 1] | (data[i + 2] << 8), (data[i] & 1) != 0});
    const std::vector<std::string> texts = DecodeKeys(keys);
    if (texts.size() > keys.size()) __builtin_trap();
    for (const std::string& text : texts) {
        if (text.empty() || text.size() > 2) __builtin_trap();
        if (text.size() == 2 && text[0] != '\0') __builtin_trap();
        if (text.size() == 1 && text[0] == '\0') __builtin_trap();
    }
    return 0;
}
