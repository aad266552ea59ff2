#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "terminal/frame_bytes.h"
#include "terminal/virtual_screen.h"

namespace {

// The codes of an ANSI terminal that takes CP437 bytes: the door's own
// screen model can then stand in for the sysop's terminal.
TerminalCodes AnsiCodes() {
    TerminalCodes codes;
    for (int a = 0; a < 256; ++a) {
        codes.attribute[a] = "\x1b[0;" + std::string(a & 0x08 ? "1;" : "") +
                             (a & 0x80 ? "5;" : "") + "3" +
                             std::to_string(kAnsiPcColourSwap[a & 7]) + ";4" +
                             std::to_string(kAnsiPcColourSwap[(a >> 4) & 7]) + "m";
        codes.glyph[a] = std::string(1, static_cast<char>(a));
    }
    static std::string move;
    codes.moveTo = [](int row, int column) -> const std::string& {
        move = "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H";
        return move;
    };
    return codes;
}

// Frame after frame of scattered cells and stretches (whole, or every second
// or third cell), drawn on a screen that showed the one before: it then shows
// each frame cell for cell, with the cursor where the frame has it.
TEST(FrameBytes, EachFrameDrawnOverTheLastShowsIt) {
    const TerminalCodes codes = AnsiCodes();
    std::mt19937 random(7);
    auto pick = [&](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    VirtualScreen terminal;
    FrameCells shown{};
    for (int frame = 0; frame < 40; ++frame) {
        FrameCells wanted = shown;
        for (int edit = pick(1, 12); edit > 0; --edit) {
            const int row = pick(1, 25), column = pick(1, 80);
            const int length = pick(0, 1) ? 1 : pick(1, 160);
            const int step = pick(1, 3);  // every cell, or with the ones between left as they were
            const uint8_t attribute = static_cast<uint8_t>(pick(0, 255));
            for (int i = 0; i < length && (row - 1) * 80 + column - 1 + i < 2000; i += step) {
                const uint8_t code =
                    static_cast<uint8_t>(pick(0, 1) ? pick('A', 'z') : pick(0xB0, 0xDF));
                wanted[static_cast<size_t>((row - 1) * 80 + column - 1 + i)] = {code, attribute};
            }
        }
        const int cursorRow = pick(1, 25), cursorColumn = pick(1, 80);
        terminal.WriteAnsi(FrameBytes(shown, wanted, 25, 80, codes, {cursorRow, cursorColumn}));
        shown = wanted;
        ASSERT_TRUE(terminal.AllCells() == wanted) << "frame " << frame;
        EXPECT_EQ(terminal.CursorRow(), cursorRow);
        EXPECT_EQ(terminal.CursorColumn(), cursorColumn);
    }
}

// Moves written as ANSI's own or as the terminal's codes give them.
TEST(FrameBytes, ARunIsPlacedOnceAndItsAttributeGivenOnce) {
    for (bool ansiMoves : {false, true}) {
        TerminalCodes codes = AnsiCodes();
        codes.ansiMoves = ansiMoves;
        const FrameCells shown{};
        FrameCells wanted = shown;
        const Cell blue{'x', 0x1F};
        for (int column : {10, 11, 14}) wanted[2 * 80 + column - 1] = blue;
        wanted[2 * 80 + 11] = {'y', 0x1F};
        wanted[3 * 80] = {'z', 0x70};
        EXPECT_EQ(FrameBytes(shown, wanted, 25, 80, codes, {25, 1}),
                  "\x1b[3;10H\x1b[0;1;37;44mxxy\x1b[3;14Hx\x1b[4;1H\x1b[0;30;47mz\x1b[25;1H");
    }
}

// Between words: a few cells as they were, in the attribute the terminal
// has, are written again; more of them, or another attribute, take a move.
TEST(FrameBytes, AShortGapIsWrittenAgainRatherThanPassed) {
    TerminalCodes codes = AnsiCodes();
    codes.ansiMoves = true;
    FrameCells shown{};
    FrameCells wanted = shown;
    for (int column : {1, 4, 15, 20}) wanted[column - 1] = {'w', 0x07};
    wanted[21] = {'v', 0x1F};
    wanted[23] = {'u', 0x1F};
    EXPECT_EQ(FrameBytes(shown, wanted, 25, 80, codes, {2, 1}),
              "\x1b[1;1H\x1b[0;37;40mw  w\x1b[1;15Hw    w \x1b[0;1;37;44mv\x1b[1;24Hu\x1b[2;1H");
}

// The cell that would scroll the terminal, and those past a smaller one.
TEST(FrameBytes, TheCellThatWouldScrollAndThoseThatDoNotFitAreLeftOut) {
    TerminalCodes codes = AnsiCodes();
    codes.scrollingCellRow = 25;
    codes.scrollingCellColumn = 80;
    const FrameCells shown{};
    FrameCells wanted = shown;
    wanted[24 * 80 + 78] = {'a', 0x07};
    wanted[24 * 80 + 79] = {'b', 0x07};
    EXPECT_EQ(FrameBytes(shown, wanted, 25, 80, codes, {1, 1}),
              "\x1b[25;79H\x1b[0;37;40ma\x1b[1;1H");
    wanted[0] = {'c', 0x07};
    EXPECT_EQ(FrameBytes(shown, wanted, 20, 40, codes, {1, 2}), "\x1b[1;1H\x1b[0;37;40mc\x1b[1;2H");
}

}  // namespace
