#pragma once
// The one way text reaches the caller and the local mirror.

#include <cstdint>
#include <string>
#include <string_view>

#include "door/door.h"

enum class TextCase { AsGiven, Upper, Lower };

// How a text is printed. A zero row or column leaves the cursor's own.
struct MarkupStyle {
    int16_t fg = 15;
    int16_t bg = 0;
    bool blink = false;
    bool bell = false;  // BEL after the text, to the caller only
    int16_t row = 0;
    int16_t col = 0;
    bool newLine = false;
    bool centre = false;  // the column that centres the text without its markup
    TextCase textCase = TextCase::AsGiven;
};

// Colour markup -> ANSI for the caller, the same picture locally.
void PrintMarkup(Door& door, std::string_view text, const MarkupStyle& style);

// The colours of a positioned print.
struct Pen {
    int16_t fg = 15;
    int16_t bg = 0;
    bool blink = false;
};

// text at row, col (0 keeps the cursor's); the cursor ends just after it.
void PrintAt(Door& door, int16_t row, int16_t col, std::string_view text, const Pen& pen);
// text centred on row.
void PrintCentred(Door& door, int16_t row, std::string_view text, const Pen& pen);

void NewLine(Door& door, int16_t count);

// The sequence that opens a run of colour, blinking when asked.
std::string ColourRunSequence(const DoorState& state, int16_t fg, int16_t bg, bool blink);
