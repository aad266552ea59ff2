#include "screen/line_drawing.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>

#include "screen/markup.h"
#include "text/text.h"

namespace {

constexpr char kSingleHorizontal = '\xC4', kDoubleHorizontal = '\xCD';
constexpr char kSingleVertical = '\xB3', kDoubleVertical = '\xBA';

struct LineStyle {
    int16_t endStyle, lineStyle;
    char line, firstEnd, lastEnd;  // left/right, or top/bottom
};

// Pairs not listed draw a single line with the plain single end pieces.
constexpr std::array<LineStyle, 5> kHorizontalStyles = {{
    {0, 1, kSingleHorizontal, 0, 0},
    {0, 2, kDoubleHorizontal, 0, 0},
    {1, 2, kDoubleHorizontal, '\xC6', '\xB5'},  // ╞ ╡
    {2, 1, kSingleHorizontal, '\xC7', '\xB6'},  // ╟ ╢
    {2, 2, kDoubleHorizontal, '\xCC', '\xB9'},  // ╠ ╣
}};
constexpr LineStyle kOtherHorizontal = {0, 0, kSingleHorizontal, '\xC3', '\xB4'};  // ├ ┤

constexpr std::array<LineStyle, 5> kVerticalStyles = {{
    {0, 1, kSingleVertical, 0, 0},
    {0, 2, kDoubleVertical, 0, 0},
    {1, 2, kDoubleVertical, '\xD2', '\xD0'},  // ╥ ╨
    {2, 1, kSingleVertical, '\xD1', '\xCF'},  // ╤ ╧
    {2, 2, kDoubleVertical, '\xCB', '\xCA'},  // ╦ ╩
}};
constexpr LineStyle kOtherVertical = {0, 0, kSingleVertical, '\xC2', '\xC1'};  // ┬ ┴

// What a line becomes where it crosses a line already on the screen.
struct Crossing {
    char onScreen, line, result;
};
constexpr std::array<Crossing, 8> kCrossings = {{
    {kDoubleVertical, kDoubleHorizontal, '\xCE'},  // ╬
    {kDoubleVertical, kSingleHorizontal, '\xD7'},  // ╫
    {kSingleVertical, kDoubleHorizontal, '\xD8'},  // ╪
    {kSingleVertical, kSingleHorizontal, '\xC5'},  // ┼
    {kDoubleHorizontal, kDoubleVertical, '\xCE'},  // ╬
    {kDoubleHorizontal, kSingleVertical, '\xD8'},  // ╪
    {kSingleHorizontal, kDoubleVertical, '\xD7'},  // ╫
    {kSingleHorizontal, kSingleVertical, '\xC5'},  // ┼
}};

template <size_t N>
LineStyle ChooseStyle(const std::array<LineStyle, N>& styles, const LineStyle& other,
                      int16_t endStyle, int16_t lineStyle) {
    for (const auto& style : styles)
        if (style.endStyle == endStyle && style.lineStyle == lineStyle) return style;
    return other;
}

char CellFor(char line, uint8_t onScreen) {
    for (const auto& crossing : kCrossings)
        if (crossing.line == line && static_cast<uint8_t>(crossing.onScreen) == onScreen)
            return crossing.result;
    return line;
}

void ApplyEndPieces(std::string& cells, int16_t endStyle, const LineStyle& style) {
    if (endStyle == 0 || cells.empty()) return;
    cells.front() = style.firstEnd;
    cells.back() = style.lastEnd;
}

}  // namespace

void DrawLine(Door& door, const BoxLine& line) {
    DoorState& state = door.state;
    const VirtualScreen& screen = door.platform.screen;
    const int16_t savedRow = state.cursorRow, savedColumn = state.cursorColumn;
    const int16_t endStyle = line.endStyle, lineStyle = line.lineStyle;
    const int16_t fg = line.fg, bg = line.bg;

    int16_t length = std::max<int16_t>(line.length, 2);
    const int16_t row = std::clamp<int16_t>(line.row, 1, 22);
    const int16_t col = std::clamp<int16_t>(line.col, 1, 80);
    const std::string upper = ToUpper(line.direction);

    if (upper == "H") {
        // Never reaches column 80: a full-width line covers 1 to 79.
        if (col + length > 80) length = static_cast<int16_t>(80 - col);
        const LineStyle style =
            ChooseStyle(kHorizontalStyles, kOtherHorizontal, endStyle, lineStyle);
        std::string cells;
        for (int column = col; column < col + length; ++column)
            cells += CellFor(style.line, screen.CharAt(row, column));
        ApplyEndPieces(cells, endStyle, style);
        PrintAt(door, row, col, cells, {.fg = fg, .bg = bg});
    } else if (upper == "V") {
        // Stays above the prompt row 23.
        if (row + length > 23) length = static_cast<int16_t>(23 - row);
        const LineStyle style = ChooseStyle(kVerticalStyles, kOtherVertical, endStyle, lineStyle);
        std::string cells;
        for (int r = row; r < row + length; ++r)
            cells += CellFor(style.line, screen.CharAt(r, col));
        ApplyEndPieces(cells, endStyle, style);
        for (size_t t = 0; t < cells.size(); ++t)
            PrintAt(door, static_cast<int16_t>(row + t), col, std::string(1, cells[t]),
                    {.fg = fg, .bg = bg});
    } else {
        NewLine(door, 1);
        PrintMarkup(door, "Invalid Direction! Must be H or V string variable.",
                    {.fg = 12, .blink = true, .newLine = true, .centre = true});
    }

    PrintAt(door, savedRow, savedColumn, "", {.fg = 15});
}
