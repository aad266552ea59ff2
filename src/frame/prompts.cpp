#include "frame/prompts.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "door/caller_line.h"
#include "door/pause.h"
#include "frame/ansi_block.h"
#include "frame/caller_input.h"
#include "frame/door_run.h"
#include "platform/files.h"
#include "screen/ansi.h"
#include "screen/console_device.h"
#include "screen/markup.h"
#include "screen/status_line.h"
#include "text/text.h"

namespace {

constexpr int16_t kPromptRow = 23;
constexpr int kLinesPerPage = 21;
constexpr int64_t kShortestTopTenPointer = 10;
constexpr std::array<int16_t, 14> kTopTenColours{15, 10, 14, 12, 11, 11, 11,
                                                 11, 11, 11, 11, 11, 11, 14};

struct PromptTexts {
    const char* positioned;  // ANSI: centred on the prompt row
    const char* plain;       // without ANSI: after its own line end
};

constexpr PromptTexts kPressEnter{
    " Press <%}ENTER}> to Continue ",
    "                           Press <ENTER> to Continue",
};
constexpr PromptTexts kPressEnterOrExit{
    " Press <%}ENTER}> to Continue or <%}E}> to Exit ",
    "                    Press <ENTER> to Continue or <E> to Exit",
};

void Prompt(Door& door, const PromptTexts& texts) {
    DoorState& state = door.state;
    // Where the caller was before the prompt row was cleared.
    const int16_t savedRow = state.cursorRow, savedColumn = state.cursorColumn;
    if (state.cursorRow == kPromptRow)
        NewLine(door, 1);
    else
        ClearEol(door, kPromptRow, 1, 0);

    if (state.ansiMode) {
        PrintCentred(door, kPromptRow, texts.positioned, {.fg = 12});
    } else {
        if (state.cursorRow < kPromptRow) NewLine(door, 1);
        PrintMarkup(door, texts.plain, {.fg = 15, .newLine = true});
    }
    state.noLineEndOnce = true;  // the key press stays on the prompt's line
    GetCallerInput(door, 1, 0, 10, 0);
    if (state.ansiMode) {
        ClearEol(door, kPromptRow, 1, 0);
        state.cursorRow = savedRow;
        state.cursorColumn = savedColumn;
    }
}

// The file's next line, a piece at a time but for the markup form, which
// needs it whole; false at the end of the file.
bool ShowNextLine(Door& door, TextFileReader& file, int16_t displayMode) {
    DoorState& state = door.state;
    const bool toConsole = state.localDisplay && displayMode != 2;
    const bool toCaller = !state.localMode && displayMode != 2;
    std::string piece, line;
    bool lineEnded = false;
    if (!file.ReadLinePiece(piece, lineEnded, kCallerPieceBytes)) return false;
    if (toConsole) door.platform.screen.SetColour(15, 0);
    for (;;) {
        if (toConsole) WriteConsoleDevice(door, piece);
        if (toCaller) SendToCaller(door, piece);
        if (displayMode == 2) line += piece;
        if (lineEnded || !file.ReadLinePiece(piece, lineEnded, kCallerPieceBytes)) break;
    }
    if (toConsole) WriteConsoleDevice(door, "\r\n");
    if (displayMode == 2) PrintAt(door, state.cursorRow, state.cursorColumn, line, {.fg = 15});
    if (toCaller) SendToCaller(door, std::string(1, '\0') + state.lineEnd);
    if (state.cursorRow < INT16_MAX) ++state.cursorRow;
    state.cursorColumn = 1;
    return true;
}

// False when the caller chose to stop at the page's end.
bool NextOnPage(Door& door, int& pageLines) {
    if (++pageLines < kLinesPerPage) return true;
    RedrawStatusRows(door);
    PressEnterOrExit(door);
    if (ToUpper(door.state.lastInput) == "E") return false;
    pageLines = 0;
    ClearScreen(door, 0);
    return true;
}

}  // namespace

void PressEnter(Door& door) {
    Prompt(door, kPressEnter);
}

void PressEnterOrExit(Door& door) {
    Prompt(door, kPressEnterOrExit);
}

void ShowFile(Door& door, std::string& screenFile, int16_t pauseAfter, int16_t displayMode,
              EmptyFile empty, TextKind shownAs) {
    screenFile = Trim(screenFile);
    if (!FileExists(screenFile)) {
        NewLine(door, 1);
        PrintMarkup(door, "File not found!",
                    {.fg = 12, .bell = true, .newLine = true, .centre = true});
        PauseSeconds(door, 2);
        return;
    }
    if (displayMode == 1)
        ClearScreen(door, 0);
    else
        PrintAt(door, 1, 1, "", {.fg = 15});

    UnderFrameTrap(door, [&] {
        TextFileReader file(screenFile);
        if (file.AtEnd()) {
            if (empty == EmptyFile::ShowsNothing) return;
            // The first read of an empty file fails, as reading past the end does.
            throw FileError(ErrorNumber::PastEnd, screenFile, "empty screen file: " + screenFile);
        }
        const bool ansiBlock = IsAnsiBlock(file);
        const TextKind kind = ansiBlock ? TextKind::Art : shownAs;
        // Screen files and ANSI articles end at their ^Z, block or not: a
        // SAUCE record after it, or a DOS editor's last byte, is no text.
        file.Open(screenFile, {.coding = FileTextCoding(screenFile, kind), .endsAtEofMark = true});
        if (ansiBlock) {
            ShowAnsiBlock(door, file);
            return;
        }
        int pageLines = 0;
        while (ShowNextLine(door, file, displayMode) && NextOnPage(door, pageLines)) {
        }
    });
    RedrawStatusRows(door);
    if (pauseAfter == 1) PressEnter(door);
}

void ShowTopTen(Door& door, std::string askFirst) {
    DoorState& state = door.state;
    ClearScreen(door, 0);
    if (ToUpper(askFirst) == "Y") {
        PrintAt(door, 11, 1, "                Would you like to see the Top Ten List? [Y/n] > ",
                {.fg = 14});
        GetCallerInput(door, 1, 0, 10, 0);
        if (ToUpper(state.lastInput) == "N") return;
    }

    const std::string pointerFile = Trim(state.doorNameUpper) + ".BUL";
    if (FileExists(pointerFile)) {
        if (FileSize(pointerFile) < kShortestTopTenPointer) {
            UnderFrameTrap(door, [&] { RemoveFile(pointerFile); });
            NewLine(door, 2);
            PrintMarkup(door, "Sorry, couldn't find the Top Ten List!",
                        {.fg = 12, .bell = true, .newLine = true, .centre = true});
            PressEnter(door);
            return;
        }
        UnderFrameTrap(door, [&] {
            const std::vector<std::string> pointer = ReadTextLines(pointerFile);
            door.work.topTenFile = pointer.empty() ? std::string() : pointer[0];
        });
    }

    ClearScreen(door, 0);
    std::vector<std::string> bulletin;
    UnderFrameTrap(door, [&] {
        if (door.work.topTenFile.empty())
            throw FileError(ErrorNumber::BadName, "", "no Top Ten bulletin named");
        bulletin = ReadTextLines(door.work.topTenFile);
        if (bulletin.size() < kTopTenColours.size())
            throw FileError(ErrorNumber::PastEnd, door.work.topTenFile,
                            "Top Ten bulletin ends early: " + door.work.topTenFile);
    });
    for (size_t i = 0; i < kTopTenColours.size(); ++i)
        PrintMarkup(door, std::string(bulletin[i]), {.fg = kTopTenColours[i], .newLine = true});
    PressEnter(door);
}
