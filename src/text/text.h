#pragma once
// Text rules of the DOS runtime the door was written for: trimming, case,
// cuts (MID$ and the like), numbers printed with their blanks, numeric value of
// a leading number, the date and time forms; and the one rule for text that
// goes into the sysop's logs.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "text/date_time.h"

std::string Trim(std::string_view text);  // blanks (space) at both ends
std::string TrimRight(std::string_view text);
std::string TrimLeft(std::string_view text);
std::string ToUpper(std::string_view text);  // a-z only
std::string ToLower(std::string_view text);  // A-Z only
bool EqualsNoCase(std::string_view a, std::string_view b);

// " 45", "-5": a number with a leading blank when non-negative, as the drop
// files and the status line keep it.
std::string BlankedNumber(int64_t value);
// " 5 ", "-5 ": a number as printed on the screen or in a plain text file.
std::string PrintedNumber(int64_t value);
// Value of the leading number: leading blanks skipped, optional sign, digits and
// a decimal fraction; 0 when there is none.
double LeadingNumberValue(std::string_view text);
// The same, rounded to the nearest integer with halves to the even neighbour.
int64_t LeadingNumber(std::string_view text);
int64_t RoundHalfEven(double value);
// Two-digit and four-digit forms used by dates and times.
std::string TwoDigits(int value);
std::string DateText(const CalendarDate& date);    // MM-DD-YYYY
std::string TimeText(const TimeOfDay& time);       // HH:MM:SS
std::string HhMmText(const TimeOfDay& time);       // HH:MM
std::string MmDdYyText(const CalendarDate& date);  // MM-DD-YY

// The last n characters (the whole text when shorter), and the text without them.
std::string LastCharacters(std::string_view text, size_t n);
std::string WithoutLastCharacters(std::string_view text, size_t n);
// BASIC's MID$: up to count characters from start (counted from 1), empty past the end.
std::string Mid(std::string_view text, size_t start, size_t count);

// Text bound for a file or log the sysop reads on a terminal (quillo.log,
// STATS.TXT, the caller log, the system log): every control byte (below 0x20,
// and DEL) becomes kControlStandIn, so a name taken from a drop file can
// neither drive the sysop's terminal nor start a line of its own. CP437
// letters above 127 stay.
inline constexpr char kControlStandIn = '?';
std::string ControlsReplaced(std::string_view text);

// A word for /bin/sh: single-quoted, an embedded ' written as '\''.
std::string ShellQuote(std::string_view text);
