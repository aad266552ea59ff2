#include "screen/ansi.h"

#include <array>
#include <utility>

#include "door/caller_line.h"
#include "screen/console_device.h"
#include "screen/markup.h"
#include "screen/status_line.h"

namespace {

// Indexed by PC colour; bold gives the bright half.
constexpr std::array<const char*, 16> kForegroundParts = {
    "\x1b[0;30;", "\x1b[0;34;", "\x1b[0;32;", "\x1b[0;36;", "\x1b[0;31;", "\x1b[0;35;",
    "\x1b[0;33;", "\x1b[0;37;", "\x1b[1;30;", "\x1b[1;34;", "\x1b[1;32;", "\x1b[1;36;",
    "\x1b[1;31;", "\x1b[1;35;", "\x1b[1;33;", "\x1b[1;37;",
};
constexpr std::array<const char*, 8> kBackgroundParts = {
    "40m", "44m", "42m", "46m", "41m", "45m", "43m", "47m",
};
constexpr int16_t kWhite = 15;

int16_t FoldBackground(int16_t bg) {
    if (bg >= 32) return 0;
    if (bg >= 24) return bg - 24;
    if (bg >= 16) return bg - 16;
    if (bg >= 8) return bg - 8;
    return bg;
}

}  // namespace

namespace {

std::pair<const char*, const char*> ColourParts(const DoorState& state, int16_t fg, int16_t bg) {
    if (!state.colourMode) {
        fg = kWhite;
        bg = 0;
    }
    return {fg >= 0 && fg <= 15 ? kForegroundParts[fg] : kForegroundParts[kWhite],
            bg >= 0 && bg <= 7 ? kBackgroundParts[bg] : kBackgroundParts[0]};
}

}  // namespace

void AnsiColor(const DoorState& state, int16_t fg, int16_t bg, std::string& fgPart,
               std::string& bgPart) {
    const auto [foreground, background] = ColourParts(state, fg, bg);
    fgPart = foreground;
    bgPart = background;
}

std::string AnsiColorSequence(const DoorState& state, int16_t fg, int16_t bg) {
    const auto [foreground, background] = ColourParts(state, fg, bg);
    std::string sequence = foreground;
    sequence += background;
    return sequence;
}

void ClearScreen(Door& door, int16_t bg) {
    DoorState& state = door.state;
    state.cursorRow = 1;
    state.cursorColumn = 1;
    bg = FoldBackground(bg);
    const std::string clear = AnsiColorSequence(state, kWhite, bg) + "\x1b[2J";

    if (!state.localMode) SendToCaller(door, state.ansiMode ? clear : std::string("\f"));

    if (state.localDisplay) {
        VirtualScreen& screen = door.platform.screen;
        screen.MoveCursor(1, 1);
        WriteConsoleDevice(door, clear + "\r\n");
        screen.SetWindow(1, VirtualScreen::kRows);
        BlankStatusRows(screen);
        screen.SetColour(7, 0);
        screen.SetWindow(1, 23);
        screen.MoveCursor(1, 1);
        DrawStatusLine(door, StatusMode::Full);
    }
}

void ClearEol(Door& door, int16_t row, int16_t col, int16_t bg) {
    DoorState& state = door.state;
    if (row < 1 || row > 23 || col < 1 || col > 79) return;
    state.cursorRow = row;
    state.cursorColumn = col;
    const std::string erase = AnsiColorSequence(state, kWhite, bg) + "\x1b[0K";

    if (state.localDisplay) {
        door.platform.screen.MoveCursor(row, col);
        WriteConsoleDevice(door, erase + "\r\n");
    }
    if (!state.localMode) {
        // Places the caller's cursor (and the local one again) first.
        PrintAt(door, state.cursorRow, state.cursorColumn, "", {.fg = 0});
        SendToCaller(door, erase);
        // The caller's terminal now stays in the clearing colour; the console
        // device saw the positioning last, so it is put in that colour too.
        if (state.localDisplay) WriteConsoleDevice(door, AnsiColorSequence(state, kWhite, bg));
    }
}
