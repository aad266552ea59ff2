#include "screen/markup.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>
#include <vector>

#include "door/caller_line.h"
#include "screen/ansi.h"
#include "screen/console_device.h"
#include "screen/status_line.h"
#include "text/text.h"

namespace {

struct MarkupCharacter {
    char character;
    int16_t colour;  // the bright form; a '*' before the span gives colour - 8
};

constexpr std::array<MarkupCharacter, 7> kMarkupCharacters = {{
    {'@', 11},  // light cyan
    {'^', 12},  // light red
    {'|', 13},  // light magenta
    {'{', 14},  // yellow
    {'}', 15},  // white
    {'~', 9},   // light blue
    {'`', 10},  // light green
}};

constexpr int16_t kLastRow = 23;
constexpr int16_t kLastColumn = 80;
const std::string kReset = "\x1b[0m";

// The blinking form of a sequence built for fg: a dark colour gets ESC[5;
// in place of its intensity; a bright one keeps its bold sequence and gets a
// blinking copy of it behind.
std::string Blinking(std::string sequence, const DoorState& state, int16_t fg, int16_t bg) {
    if (fg > 7) {
        sequence = AnsiColorSequence(state, fg, bg) + sequence;
        sequence[12] = '5';
    } else {
        sequence[2] = '5';
    }
    return sequence;
}

// The markup character of each byte, or none.
const std::array<const MarkupCharacter*, 256> kMarkupOfByte = [] {
    std::array<const MarkupCharacter*, 256> table{};
    for (const auto& markup : kMarkupCharacters)
        table[static_cast<uint8_t>(markup.character)] = &markup;
    return table;
}();

// The modifiers written just before an opening character ('*' darker, '%'
// blinking, both in either order) leave the text and change the span. A
// colour sequence before it (always ending in 'm') is no modifier.
void TakeModifiers(std::string& bytes, std::string& plain, int16_t& colour, bool& blink) {
    const size_t size = bytes.size();
    const char one = size >= 1 ? bytes[size - 1] : '\0';
    const char two = size >= 2 ? bytes[size - 2] : '\0';
    size_t taken = 0;
    if ((two == '%' && one == '*') || (two == '*' && one == '%')) {
        taken = 2;
        colour -= 8;
        blink = true;
    } else if (one == '*') {
        taken = 1;
        colour -= 8;
    } else if (one == '%') {
        taken = 1;
        blink = true;
    }
    // Cut, never grown: the modifiers are the last text of both.
    bytes.erase(size - taken);
    plain.erase(plain.size() - taken);
}

// The spans resolved in one pass, linear in the text's length. The rule is as
// it always was: again and again, the first markup character from the left
// that has a partner further on opens a span, and that partner closes it.
// Taken left to right this needs no second look: nothing before an opening
// character pairs any more, so a character opens when another like it follows,
// and the next one like it after an opening one closes it.
void ResolveSpans(std::string& bytes, std::string& plain, std::string_view text,
                  const DoorState& state, int16_t bg, const std::string& base) {
    std::array<size_t, kMarkupCharacters.size()> last;
    last.fill(std::string::npos);
    std::array<bool, kMarkupCharacters.size()> awaitingClose{};
    for (size_t i = 0; i < text.size(); ++i)
        if (const MarkupCharacter* markup = kMarkupOfByte[static_cast<uint8_t>(text[i])])
            last[static_cast<size_t>(markup - kMarkupCharacters.data())] = i;
    bytes.reserve(bytes.size() + text.size());
    plain.reserve(text.size());
    if (std::all_of(last.begin(), last.end(), [](size_t at) { return at == std::string::npos; })) {
        bytes += text;  // no markup at all, as most lines of an article
        plain += text;
        return;
    }
    const std::string closing = kReset + base;
    for (size_t i = 0; i < text.size();) {
        size_t next = i;
        while (next < text.size() && !kMarkupOfByte[static_cast<uint8_t>(text[next])]) ++next;
        bytes.append(text, i, next - i);
        plain.append(text, i, next - i);
        if (next == text.size()) break;
        i = next + 1;
        const MarkupCharacter* markup = kMarkupOfByte[static_cast<uint8_t>(text[next])];
        const size_t k = static_cast<size_t>(markup - kMarkupCharacters.data());
        if (awaitingClose[k]) {
            awaitingClose[k] = false;
            bytes += closing;
        } else if (next < last[k]) {
            awaitingClose[k] = true;
            int16_t colour = markup->colour;
            bool blink = false;
            TakeModifiers(bytes, plain, colour, blink);
            bytes += kReset + ColourRunSequence(state, colour, bg, blink);
        } else {  // no partner further on: plain text
            bytes += text[next];
            plain += text[next];
        }
    }
}

}  // namespace

std::string ColourRunSequence(const DoorState& state, int16_t fg, int16_t bg, bool blink) {
    const std::string sequence = AnsiColorSequence(state, fg, bg);
    return blink ? Blinking(sequence, state, fg, bg) : sequence;
}

void PrintMarkup(Door& door, std::string_view text, const MarkupStyle& style) {
    DoorState& state = door.state;
    if (style.row != 0) state.cursorRow = style.row;
    if (style.col != 0) state.cursorColumn = style.col;
    std::string cased;
    if (style.textCase != TextCase::AsGiven) {
        cased = style.textCase == TextCase::Upper ? ToUpper(text) : ToLower(text);
        text = cased;
    }

    const std::string base = ColourRunSequence(state, style.fg, style.bg, style.blink);
    std::string coloured = base;
    std::string plain;
    if (state.rawOnce) {
        coloured += text;
        plain = text;
    } else {
        ResolveSpans(coloured, plain, text, state, style.bg, base);
    }

    state.cursorRow = std::clamp<int16_t>(state.cursorRow, 1, kLastRow);
    state.cursorColumn = std::clamp<int16_t>(state.cursorColumn, 1, kLastColumn);
    const int plainLength = static_cast<int>(std::min<size_t>(plain.size(), 32767));
    if (style.centre && plainLength <= 80)
        state.cursorColumn = static_cast<int16_t>(std::max(1, (80 - plainLength) / 2));

    std::string output;
    if (state.ansiMode) {
        output = "\x1b[" + std::to_string(state.cursorRow) + ";" +
                 std::to_string(state.cursorColumn) + "f";
        output += state.colourMode ? coloured : plain;
        output += kReset;
    } else {
        output = plain;
    }

    if (state.localDisplay) door.platform.screen.MoveCursor(state.cursorRow, state.cursorColumn);
    for (size_t at = 0; at == 0 || at < output.size(); at += kCallerPieceBytes) {
        const std::string_view piece = std::string_view(output).substr(at, kCallerPieceBytes);
        if (state.localDisplay) WriteConsoleDevice(door, piece);
        if (state.localMode) continue;
        if (style.bell && at + kCallerPieceBytes >= output.size())
            SendToCaller(door, std::string(piece) + '\a');
        else
            SendToCaller(door, piece);
    }

    state.cursorColumn =
        static_cast<int16_t>(std::min<int>(kLastColumn, state.cursorColumn + plainLength));
    if (style.newLine) NewLine(door, 1);
    door.platform.screen.SetColour(15, 0);
    state.rawOnce = false;
    MarkStatusLineDue(door);
}

void PrintAt(Door& door, int16_t row, int16_t col, std::string_view text, const Pen& pen) {
    PrintMarkup(door, text,
                {.fg = pen.fg, .bg = pen.bg, .blink = pen.blink, .row = row, .col = col});
}

void PrintCentred(Door& door, int16_t row, std::string_view text, const Pen& pen) {
    PrintMarkup(
        door, text,
        {.fg = pen.fg, .bg = pen.bg, .blink = pen.blink, .row = row, .col = 1, .centre = true});
}

void NewLine(Door& door, int16_t count) {
    DoorState& state = door.state;
    if (count < 1) return;
    for (int16_t n = 0; n < count; ++n) {
        if (!state.localMode) SendToCaller(door, state.lineEnd);
        if (state.localDisplay) door.platform.screen.Write("\r\n");
        ++state.cursorRow;
        if (state.cursorRow > kLastRow) {
            // Past the mirror's last row the caller gets one more line end, except
            // straight after a bare Enter.
            if (state.lastInput != "\r" && !state.localMode) SendToCaller(door, state.lineEnd);
            state.cursorRow = kLastRow;
        }
    }
    state.cursorColumn = 1;
}
