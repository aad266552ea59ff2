#pragma once
// Below every format: a text drop file as a table of rules {line, read into,
// write from} (which fields a line feeds on the way in and what is written on
// it on the way out), the value rules the formats share, and the file read as
// lines and written back.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "door/door.h"
#include "door/door_state.h"
#include "text/text.h"

// 1-based line array: element 0 unused, slots 1..slots; lines not in the file
// stay empty. Lines are trimmed (end first, then start).
std::vector<std::string> ReadLines(const std::string& path, int slots, int linesToRead,
                                   bool stopAtEnd);
// True when the file exists and is shorter than minimumBytes (a missing file is
// left to the reader, which fails with "File not found").
bool DropFileTooShort(const std::string& path, int64_t minimumBytes);
// Each line followed by CR LF, replacing the file atomically.
void WriteTextDropFile(const std::string& path, const std::vector<std::string>& lines);

// Value rules shared by the text formats.
bool YesFlag(std::string_view line);         // exactly "Y"
int16_t HhMmMinutes(std::string_view text);  // "HH:MM" -> minutes since midnight
// The logon time as the drop file gives it ("HH:MM"), with its minutes.
void SetLogonTime(DoorState& state, const std::string& hhMm);
// For the formats that carry no logon time: the caller logs on now.
void LogOnNow(Door& door);

using LineReader = std::function<void(DoorState&, const std::string&)>;
using LineWriter = std::function<std::string(const DoorState&)>;

struct LineRule {
    LineRule(int lineNumber, LineReader reader, LineWriter writer = {})
        : line(lineNumber), read(std::move(reader)), write(std::move(writer)) {}
    int line = 0;
    LineReader read;                // empty: the door takes nothing from the line
    LineWriter write;               // empty: the format is never written back
    bool keepWhenEmpty = false;     // an empty or missing line leaves the fields as they were
    bool omittedWhenEmpty = false;  // nothing written, not even the line end, for empty text
};

// A value held to the range of the field that keeps it, so a BBS's oversized
// number cannot wrap round into a negative time or level.
template <typename T>
T HeldTo(int64_t value) {
    return static_cast<T>(
        std::clamp<int64_t>(value, std::numeric_limits<T>::min(), std::numeric_limits<T>::max()));
}
// The line's leading number in the field's width.
template <typename T>
T FieldNumber(std::string_view line) {
    return HeldTo<T>(LeadingNumber(line));
}

// The rules name a field of DoorState or of its pass-through part; this is the
// record the field sits in.
template <typename Record, typename State>
auto& PartOf(State& state) {
    if constexpr (std::is_same_v<Record, PassThrough>)
        return state.passThrough;
    else
        return state;
}

template <typename Record>
LineReader TextInto(std::string Record::*field) {
    return
        [field](DoorState& state, const std::string& line) { PartOf<Record>(state).*field = line; };
}
template <typename Record, typename T>
LineReader NumberInto(T Record::*field) {
    return [field](DoorState& state, const std::string& line) {
        PartOf<Record>(state).*field = FieldNumber<T>(line);
    };
}
template <typename Record>
LineWriter TextFrom(std::string Record::*field) {
    return [field](const DoorState& state) { return PartOf<Record>(state).*field; };
}
template <typename Record, typename T>
LineWriter NumberFrom(T Record::*field) {
    return [field](const DoorState& state) { return std::to_string(PartOf<Record>(state).*field); };
}
// " 45" / "-5"
template <typename Record, typename T>
LineWriter BlankedNumberFrom(T Record::*field) {
    return [field](const DoorState& state) { return BlankedNumber(PartOf<Record>(state).*field); };
}
inline LineWriter Always(std::string text) {
    return [text = std::move(text)](const DoorState&) { return text; };
}

// A line read into a field and written back from the same field.
template <typename Record>
LineRule TextLine(int line, std::string Record::*field) {
    return {line, TextInto(field), TextFrom(field)};
}
template <typename Record, typename T>
LineRule NumberLine(int line, T Record::*field) {
    return {line, NumberInto(field), NumberFrom(field)};
}

// An optional line: read only when it holds something.
inline LineRule Optional(LineRule rule) {
    rule.keepWhenEmpty = true;
    return rule;
}

// A last line written only when it holds something.
inline LineRule OmittedWhenEmpty(LineRule rule) {
    rule.omittedWhenEmpty = true;
    return rule;
}

// Runs the readers in table order over a 1-based line array; a line beyond the
// array reads as empty.
void ApplyLineRules(DoorState& state, const std::vector<std::string>& lines,
                    const std::vector<LineRule>& rules);
// The lines the writers form, in table order (the table lists lines 1..n).
std::vector<std::string> FormLines(const DoorState& state, const std::vector<LineRule>& rules);
