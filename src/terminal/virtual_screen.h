#pragma once
// The local screen as 80 x 25 cells of CP437 code + PC attribute: the truth the
// door reads back. A pure machine: bytes in, cells out; no descriptor.
//
// Attribute byte as on a PC: bit 7 blink, bits 4-6 background, bits 0-3
// foreground. Rows and columns are 1-based. Writing into column 80 leaves the
// cursor there with a pending wrap, as a VT does, so the status rows can be
// filled to their last cell without scrolling.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

struct Cell {
    uint8_t code = ' ';
    uint8_t attribute = 0x07;
    bool operator==(const Cell&) const = default;
};

// ANSI and curses put red in bit 0 of a colour number, the PC blue; swapping
// them is its own inverse, so this one table turns either order into the other.
inline constexpr uint8_t kAnsiPcColourSwap[8] = {0, 4, 2, 6, 1, 5, 3, 7};

struct SequenceNumbers;  // the numbers of one escape sequence

class VirtualScreen {
  public:
    static constexpr int kRows = 25;
    static constexpr int kColumns = 80;
    using Cells = std::array<Cell, kRows * kColumns>;  // row by row

    // Scrolling window: line feeds at its bottom row scroll rows top..bottom.
    void SetWindow(int topRow, int bottomRow);
    int WindowTop() const { return windowTop_; }
    int WindowBottom() const { return windowBottom_; }

    void MoveCursor(int row, int column);  // clamped to the screen
    int CursorRow() const { return row_; }
    int CursorColumn() const { return column_; }
    // The last write filled column 80: the next character goes to the next row.
    bool WrapPending() const { return pendingWrap_; }
    void ShowCursor(bool visible);
    bool CursorVisible() const { return cursorVisible_; }

    // fg 0..15, 16..31 the same blinking; bg 0..7.
    void SetColour(int fg, int bg);
    uint8_t Attribute() const { return attribute_; }

    // Direct write: characters as CP437 cells; CR, LF, BS, TAB and BEL act.
    void Write(std::string_view text);
    // The console-device path: as Write, with the ANSI sequences interpreted.
    void WriteAnsi(std::string_view bytes);
    // Clears the window in the current colour; cursor to its top-left.
    void ClearWindow();
    void ClearAll();

    uint8_t CharAt(int row, int column) const;
    uint8_t AttributeAt(int row, int column) const;
    const Cell& CellAt(int row, int column) const;
    const Cells& AllCells() const { return cells_; }
    std::string RowText(int row) const;  // 80 CP437 bytes

    // Bumped by every change, so a mirror knows when to draw.
    uint64_t Generation() const { return generation_; }
    // Changes whenever a cell of those rows does.
    uint64_t RowsGeneration(int firstRow, int lastRow) const;
    // BEL characters written so far (the local bell).
    int BellCount() const { return bellCount_; }

  private:
    void PutChar(uint8_t code);
    void LineFeed();
    void ScrollWindowUp();
    void ClearCells(int row, int fromColumn, int toColumn);
    void Control(uint8_t code);
    void AnsiByte(uint8_t byte);
    void RunSequence(std::string_view parameters, char final);
    void SelectGraphicRendition(const SequenceNumbers& numbers);
    Cell& At(int row, int column);

    Cells cells_{};
    int windowTop_ = 1, windowBottom_ = kRows;
    int row_ = 1, column_ = 1;
    bool pendingWrap_ = false;
    bool cursorVisible_ = true;
    uint8_t attribute_ = 0x07;
    int savedRow_ = 1, savedColumn_ = 1;
    uint64_t generation_ = 0;
    std::array<uint64_t, kRows> rowGenerations_{};
    int bellCount_ = 0;

    enum class AnsiState { Text, Escape, Csi };
    AnsiState ansiState_ = AnsiState::Text;
    std::string parameters_;
};
