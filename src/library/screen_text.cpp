#include "library/screen_text.h"

#include "forms/config_files.h"
#include "screen/ansi.h"
#include "screen/line_drawing.h"
#include "screen/markup.h"

void ClearRows(Door& door, int16_t firstRow, int16_t lastRow, int16_t bg) {
    for (int16_t row = firstRow; row <= lastRow; ++row) ClearEol(door, row, 1, bg);
}

void DrawTitleLine(Door& door) {
    DrawLine(door, {.row = 2, .col = 1, .length = 80, .direction = "H", .lineStyle = 2});
}

std::string ListLine(int number, const std::string& text) {
    std::string label = " " + std::to_string(number) + ".] ";
    return text == kEmptySlot ? label : label + text;
}

int16_t ListColumn(int number) {
    return number <= 9 ? 10 : 9;
}

void PrintListLine(Door& door, int number, const std::string& text) {
    PrintAt(door, static_cast<int16_t>(number + 3), ListColumn(number), ListLine(number, text),
            {.fg = 15});
}
