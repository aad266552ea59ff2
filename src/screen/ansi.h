#pragma once
// Colour sequences and screen clearing.

#include <cstdint>
#include <string>

#include "door/door.h"

void AnsiColor(const DoorState& state, int16_t fg, int16_t bg, std::string& fgPart,
               std::string& bgPart);
// Both parts joined: always 10 characters.
std::string AnsiColorSequence(const DoorState& state, int16_t fg, int16_t bg);

// Both screens emptied in bg (above 7 folded back into 0..7); the status rows drawn again.
void ClearScreen(Door& door, int16_t bg);
void ClearEol(Door& door, int16_t row, int16_t col, int16_t bg);
