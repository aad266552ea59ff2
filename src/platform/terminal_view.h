#pragma once
// The sysop's terminal: the VirtualScreen mirrored through ncursesw (CP437 as
// Unicode, PC colours and blink, the cursor), and the keys typed there.
//
// Which terminal that is can change during a run (the caller's line is chosen
// only when the drop file has been read), so the view asks its chooser before
// it draws or reads keys, and takes or drops the terminal to match. Without a
// terminal it draws nothing and reads no keys. The terminal is given back in
// the destructor, on Suspend, and at exit() or std::terminate.

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/keyboard.h"
#include "platform/screen_mirror.h"
#include "terminal/key_decoder.h"
#include "terminal/terminal_frame.h"

struct ConsoleChoice {
    enum class Kind { None, OwnTerminal, Device };
    Kind kind = Kind::None;
    std::string devicePath;  // for Device
    bool operator==(const ConsoleChoice&) const = default;
};

struct screen;     // ncurses' SCREEN
struct CellLooks;  // the ncurses cell of every glyph and attribute

class TerminalView : public ScreenMirror {
  public:
    explicit TerminalView(std::function<ConsoleChoice()> chooser);
    ~TerminalView() override;
    TerminalView(const TerminalView&) = delete;
    TerminalView& operator=(const TerminalView&) = delete;

    void Present(const VirtualScreen& screen) override;
    void Suspend() override;  // nests: each Suspend wants its Resume
    void Resume() override;
    void Bell() override;
    bool HasConsole() override { return HasTerminal(); }
    void LeaveLines(const std::vector<std::string>& lines, bool failure) override;

    // What was typed so far, without waiting; nothing without a terminal.
    std::vector<TerminalKey> ReadTypedKeys();
    int InputFd();          // -1 without a terminal
    int ConsoleDeviceFd();  // the device when the choice is one, else -1
    bool HasTerminal();
    // At the end, repeat the caller's rows of the last frame on the terminal's
    // normal screen (which comes back without them), below what it showed.
    void SetLeaveLastWords(bool leave) { leaveLastWords_ = leave; }

  private:
    void FollowChoice();
    bool Take(const ConsoleChoice& choice);
    bool StartCurses(const char* terminalType);
    void SetUpColours();
    void Drop();
    void MatchTerminalSize();
    void SetUpLooks();
    void SetUpCodes();
    // Changes in one row, side by side, drawn as one run of cells.
    void DrawRun(const CellChange* first, int count);
    void RepaintThroughCurses(const FrameCells& cells);
    void CatchCursesUp();
    void GiveBack();  // endwin, with ncurses caught up first

    std::function<ConsoleChoice()> chooser_;
    ConsoleChoice current_;
    // A choice that failed is not tried again until it changes.
    std::optional<ConsoleChoice> refused_;
    struct screen* screen_ = nullptr;
    FILE* output_ = nullptr;
    FILE* input_ = nullptr;
    int deviceFd_ = -1;
    int suspendDepth_ = 0;
    int exitRestoreId_ = 0;
    TerminalColours colours_;
    std::unique_ptr<CellLooks> looks_;
    bool unicode_ = true;
    bool leaveLastWords_ = false;

    FrameCells shown_{};
    bool shownValid_ = false;
    const VirtualScreen* lastScreen_ = nullptr;
    uint64_t lastGeneration_ = 0;
    int paintedRows_ = 0, paintedColumns_ = 0;
    int cursorShown_ = -1;  // curs_set state; -1 unknown
    int cursorRow_ = 1, cursorColumn_ = 1;
    bool cursesBehind_ = false;  // frames were drawn since ncurses last wrote
    int cursesCursorRow_ = 1, cursesCursorColumn_ = 1;  // where ncurses left it
};

class TerminalKeyboard : public Keyboard {
  public:
    explicit TerminalKeyboard(TerminalView& view) : view_(view) {}
    std::string ReadKey() override;
    int Fd() const override { return view_.InputFd(); }

  private:
    TerminalView& view_;
    std::deque<std::string> pending_;
};
