/*
 * Helpers for trimming, case, numbers, dates and quoting; they take their input by view or value,
 * return new results and keep no state between calls. Reading a number is one chain, with
 * LeadingNumber rounding what LeadingNumberValue parses. The date and time forms share another, in
 * which JoinedTwoDigits places the separators and AppendTwoDigits pads each value.
 */
#include "text/text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <initializer_list>

std::string TrimRight(std::string_view text) {
    // Only spaces go; tabs and line ends stay.
    size_t end = text.size();
    while (end > 0 && text[end - 1] == ' ') --end;
    return std::string(text.substr(0, end));
}

std::string TrimLeft(std::string_view text) {
    size_t start = 0;
    while (start < text.size() && text[start] == ' ') ++start;
    return std::string(text.substr(start));
}

std::string Trim(std::string_view text) {
    return TrimLeft(TrimRight(text));
}

std::string ToUpper(std::string_view text) {
    std::string result(text);
    // Plain ASCII ranges, so codes from 0x80 up pass unchanged whatever the locale.
    for (char& c : result)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return result;
}

std::string ToLower(std::string_view text) {
    std::string result(text);
    for (char& c : result)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return result;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    return ToUpper(a) == ToUpper(b);
}

std::string PrintedNumber(int64_t value) {
    std::string digits = std::to_string(value < 0 ? -value : value);
    return (value < 0 ? "-" : " ") + digits + " ";
}

double LeadingNumberValue(std::string_view text) {
    // Reading stops at the first character that does not fit: "-12.5x" gives -12.5 and "1E3" gives
    // 1.
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    double value = 0;
    bool anyDigit = false;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        value = value * 10 + (text[i++] - '0');
        anyDigit = true;
    }
    if (i < text.size() && text[i] == '.') {
        double scale = 0.1;
        for (++i; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, scale /= 10) {
            value += (text[i] - '0') * scale;
            anyDigit = true;
        }
    }
    // A lone sign or point is 0, never a negative zero.
    if (!anyDigit) return 0;
    return negative ? -value : value;
}

int64_t RoundHalfEven(double value) {
    if (!std::isfinite(value)) return 0;
    // Converting a double beyond the int64_t range is undefined, so values near the limit are
    // clamped before the cast.
    if (value > 9.2e18) return INT64_MAX;
    if (value < -9.2e18) return INT64_MIN;
    return static_cast<int64_t>(std::nearbyint(value));  // default mode rounds halves to even
}

int64_t LeadingNumber(std::string_view text) {
    return RoundHalfEven(LeadingNumberValue(text));
}

namespace {

// The status line shows the time after every print: no temporaries.
void AppendTwoDigits(std::string& text, int value) {
    char digits[12];
    const auto end = std::to_chars(digits, digits + sizeof digits, value < 0 ? -value : value).ptr;
    // The sign is dropped and longer values stay whole: 5 gives 05, 123 gives 123.
    if (end - digits < 2) text += '0';
    text.append(digits, end);
}

std::string JoinedTwoDigits(std::initializer_list<int> values, char separator) {
    std::string text;
    for (const int value : values) {
        // Each value adds at least two digits, so text is empty only before the first.
        if (!text.empty()) text += separator;
        AppendTwoDigits(text, value);
    }
    return text;
}

}  // namespace

std::string TwoDigits(int value) {
    std::string text;
    AppendTwoDigits(text, value);
    return text;
}

std::string DateText(const CalendarDate& date) {
    return JoinedTwoDigits({date.month, date.day}, '-') + "-" + std::to_string(date.year);
}

std::string TimeText(const TimeOfDay& time) {
    return JoinedTwoDigits({time.hours, time.minutes, time.seconds}, ':');
}

std::string HhMmText(const TimeOfDay& time) {
    return JoinedTwoDigits({time.hours, time.minutes}, ':');
}

std::string MmDdYyText(const CalendarDate& date) {
    // 2005 % 100 is 5, padded to 05.
    return JoinedTwoDigits({date.month, date.day, date.year % 100}, '-');
}

std::string BlankedNumber(int64_t value) {
    return value < 0 ? std::to_string(value) : " " + std::to_string(value);
}

std::string LastCharacters(std::string_view text, size_t n) {
    // Capping n returns the whole text when n is too large, where the subtraction would otherwise
    // wrap.
    return std::string(text.substr(text.size() - std::min(n, text.size())));
}

std::string WithoutLastCharacters(std::string_view text, size_t n) {
    return std::string(text.substr(0, text.size() - std::min(n, text.size())));
}

std::string Mid(std::string_view text, size_t start, size_t count) {
    // start is 1-based; 0 wraps to the largest size_t and gives an empty string.
    return start - 1 < text.size() ? std::string(text.substr(start - 1, count)) : std::string();
}

std::string ControlsReplaced(std::string_view text) {
    std::string shown(text);
    for (char& c : shown) {
        // As a signed char, codes from 0x80 up would be negative and pass for controls.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) c = kControlStandIn;
    }
    return shown;
}

std::string ShellQuote(std::string_view text) {
    std::string quoted = "'";
    for (char c : text) {
        // A single-quoted shell string has no escapes, so the quote closes, an escaped one
        // follows, and it reopens: it's becomes 'it'\''s'.
        if (c == '\'')
            quoted += "'\\''";
        else
            quoted += c;
    }
    return quoted + "'";
}
