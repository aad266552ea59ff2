#pragma once
// The setup utility's console: the local screen in 16 colours, lines that
// scroll at the bottom, and prompts that read one field from the keyboard as
// the BASIC runtime's INPUT statement does.

#include <optional>
#include <string>
#include <string_view>

#include "platform/platform.h"

// Colour f on b for the writes that follow (it stays across screens).
void SetConsoleColour(Platform& platform, int foreground, int background);
// Clears the screen in the current colour; cursor to row 1, column 1.
void ClearConsole(Platform& platform);
// Writes text and leaves the cursor behind it.
void WriteText(Platform& platform, std::string_view text);
// Writes text and moves to column 1 of the next row, scrolling at the bottom.
void WriteLine(Platform& platform, std::string_view text = {});
// Brings the sysop's terminal up to date with the screen.
void PresentConsole(Platform& platform);

// Thrown when a hang-up or interrupt signal arrives while waiting for keys,
// or Ctrl-C is typed: the utility ends.
struct SetupInterrupted {};

// Reads keys until ENTER, echoing them; backspace erases. Never spins: it
// waits on the keyboard between polls.
std::string ReadAnswerLine(Platform& platform);

// The one field of an answer line: blanks before it skipped; a field opening
// with a double quote runs to the closing quote and may hold commas; otherwise
// it ends at the line end and loses trailing blanks. Nothing when the line
// holds more than one field.
std::optional<std::string> OneAnswerField(std::string_view line);
// A number answer's value as a single-precision real; empty gives 0. Nothing
// when the field is not a number.
std::optional<float> NumberAnswer(std::string_view line);

// Writes the prompt exactly and reads one answer; on more than one field, or a
// number prompt's answer that is no number, shows "Redo from start" and asks
// again.
std::string TextPrompt(Platform& platform, std::string_view prompt);
float NumberPrompt(Platform& platform, std::string_view prompt);

// A number as printed on the screen or in a plain text file: " 5 ", "-2.5 ".
std::string PrintedReal(float value);

// True when value is exactly the whole number n.
inline bool IsExactly(float value, int n) {
    return value == static_cast<float>(n);
}
// The whole number 1..15 a menu or slot answer names, or nothing.
std::optional<int> SlotNumber(float value);
