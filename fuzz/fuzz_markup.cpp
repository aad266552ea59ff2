// The colour markup printer on arbitrary text and options. What the caller
// sees is the text less markup characters and their modifiers, never more.
#include <cstddef>
#include <cstdint>
#include <string>

#include "screen/markup.h"
#include "support/fake_platform.h"
#include "text/text.h"

namespace {

int16_t Option(const uint8_t* data, int index) {
    return static_cast<int16_t>(static_cast<int8_t>(data[index]));
}

TextCase CaseOption(int16_t option) {
    switch (option % 3) {
        case 0:
            return TextCase::Lower;
        case 2:
            return TextCase::Upper;
        default:
            return TextCase::AsGiven;
    }
}

bool OnlyMarkupRemoved(const std::string& text, const std::string& plain) {
    size_t at = 0;
    for (char c : text) {
        if (at < plain.size() && plain[at] == c) {
            ++at;
        } else if (std::string("@^|{}~`*%").find(c) == std::string::npos) {
            return false;
        }
    }
    return at == plain.size();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 10) return 0;
    FakeDoor fake;
    fake.state().ansiMode = false;  // the caller gets the plain form alone
    fake.state().rawOnce = data[9] & 1;
    fake.state().cursorRow = Option(data, 0);
    fake.state().cursorColumn = Option(data, 1);
    std::string text(reinterpret_cast<const char*>(data + 10), size - 10);
    const TextCase textCase = CaseOption(Option(data, 7));
    PrintMarkup(fake.door, text,
                {.fg = Option(data, 2),
                 .bg = Option(data, 3),
                 .blink = Option(data, 4) != 0,
                 .row = Option(data, 5),
                 .col = Option(data, 6),
                 .centre = Option(data, 8) == 1,
                 .textCase = textCase});

    const auto& s = fake.state();
    if (s.cursorRow < 1 || s.cursorRow > 23 || s.cursorColumn < 1 || s.cursorColumn > 80)
        __builtin_trap();
    // A case conversion never changes the markup.
    if (textCase == TextCase::Upper) text = ToUpper(text);
    if (textCase == TextCase::Lower) text = ToLower(text);
    if (!OnlyMarkupRemoved(text, fake.line.sent)) __builtin_trap();
    return 0;
}
