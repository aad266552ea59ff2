#pragma once
// Box lines merged with the lines already on the local screen.

#include <cstdint>
#include <string_view>

#include "door/door.h"

// A line from row, col rightwards or downwards. The start is clamped to rows
// 1..22 and columns 1..80, the length raised to 2 and cut short of column 80
// and of the prompt row.
struct BoxLine {
    int16_t row = 1;
    int16_t col = 1;
    int16_t length = 2;
    std::string_view direction = "H";  // "H" or "V" in either case; anything else is refused
    int16_t endStyle = 0;              // 0 none; 1 or 2 end pieces that join lines of that style
    int16_t lineStyle = 1;             // 1 single, 2 double
    int16_t fg = 15;
    int16_t bg = 0;
};

void DrawLine(Door& door, const BoxLine& line);
