#include "platform/terminal_view.h"

#define NCURSES_WIDECHAR 1
#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/exit_guard.h"
#include "platform/files.h"
#include "platform/signals.h"
#include "platform/system_log.h"
#include "platform/terminal_type.h"
#include "terminal/frame_bytes.h"
#include "text/cp437.h"

namespace {

constexpr int kEscapeDelayMilliseconds = 25;
constexpr int kMostKeysPerRead = 256;

// ncursesw needs a UTF-8 character type. Only LC_CTYPE is taken from the
// environment: the door's number formats must not follow the locale.
bool PrepareUnicodeLocale() {
    static const bool unicode = [] {
        setlocale(LC_CTYPE, "");
        if (std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0) return true;
        return setlocale(LC_CTYPE, "C.UTF-8") != nullptr &&
               std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
    }();
    return unicode;
}

void AppendUtf8(std::string& text, char32_t c) {
    if (c < 0x80) {
        text += static_cast<char>(c);
    } else if (c < 0x800) {
        text += static_cast<char>(0xC0 | (c >> 6));
        text += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        text += static_cast<char>(0xE0 | (c >> 12));
        text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// What a cell shows: its CP437 glyph, or where the terminal has no Unicode,
// the ASCII characters and '?' for the rest.
char32_t GlyphShown(uint8_t code, bool unicode) {
    const char32_t glyph = Cp437ToUnicode(code);
    return unicode || glyph < 0x7F ? glyph : U'?';
}

// The caller's rows of the last frame, from the first that shows anything to
// the last, as plain text.
std::vector<std::string> LastWordRows(const FrameCells& cells, bool unicode) {
    std::vector<std::string> rows;
    size_t shownRows = 0;
    for (int row = 0; row < 23; ++row) {
        const Cell* line = &cells[static_cast<size_t>(row * VirtualScreen::kColumns)];
        int end = VirtualScreen::kColumns;
        while (end > 0 && line[end - 1].code == ' ') --end;
        if (end == 0 && rows.empty()) continue;
        std::string text;
        for (int column = 0; column < end; ++column)
            AppendUtf8(text, GlyphShown(line[column].code, unicode));
        rows.push_back(std::move(text));
        if (end > 0) shownRows = rows.size();
    }
    rows.resize(shownRows);
    return rows;
}

// After endwin. A terminal with an alternate screen is back on its normal one,
// the cursor where the door found it: the last words go there, below what was
// on the terminal before. One without shows the door's screen still, the
// cursor on its last row: the next words go below that.
void LeaveLastWords(FILE* output, const FrameCells& cells, bool unicode) {
    const char* alternateScreen = tigetstr("smcup");
    if (alternateScreen == nullptr || alternateScreen == reinterpret_cast<char*>(-1) ||
        *alternateScreen == '\0') {
        std::fprintf(output, "\r\n");
    } else {
        for (const std::string& row : LastWordRows(cells, unicode))
            std::fprintf(output, "\r\x1b[K%s\r\n", row.c_str());
    }
    std::fflush(output);
}

// A terminfo string, or nothing where the terminal has none.
std::string Capability(const char* name) {
    const char* value = tigetstr(name);
    if (value == nullptr || value == reinterpret_cast<char*>(-1)) return "";
    return value;
}

std::string Parameterised(const std::string& capability, int first, int second = 0) {
    if (capability.empty()) return "";
    const char* value = tiparm(capability.c_str(), first, second);
    return value != nullptr ? value : "";
}

std::string GlyphBytes(uint8_t code, bool unicode) {
    const char32_t glyph = GlyphShown(code, unicode);
    std::string bytes;
    AppendUtf8(bytes, glyph);
    return bytes;
}

enum class TypedInput { None, Waiting, HungUp };

TypedInput LookForTyping(int fd) {
    pollfd input{fd, POLLIN, 0};
    if (poll(&input, 1, 0) <= 0) return TypedInput::None;
    if (input.revents & (POLLHUP | POLLERR | POLLNVAL)) return TypedInput::HungUp;
    return (input.revents & POLLIN) != 0 ? TypedInput::Waiting : TypedInput::None;
}

}  // namespace

// A cell as ncurses takes it, worked out once for each attribute (its style on
// this terminal) and each code (its glyph), not once a cell drawn.
struct CellLooks {
    cchar_t byAttribute[256];
    wchar_t glyph[256];
    // The same cells as bytes for this terminal, for updates drawn without
    // ncurses' own screen compare (most of a mirrored page's cost).
    TerminalCodes codes;
    std::string normal;  // no attributes, the terminal's own colours
    std::string moveTemplate;
    std::vector<std::string> moves;  // row by row, made when first used
};

TerminalView::TerminalView(std::function<ConsoleChoice()> chooser) : chooser_(std::move(chooser)) {}

TerminalView::~TerminalView() {
    if (leaveLastWords_ && screen_ != nullptr && suspendDepth_ == 0 && shownValid_) {
        set_term(screen_);
        GiveBack();
        ++suspendDepth_;  // given back already
        LeaveLastWords(output_, shown_, unicode_);
    }
    Drop();
}

void TerminalView::LeaveLines(const std::vector<std::string>& lines, bool failure) {
    if (screen_ != nullptr && suspendDepth_ == 0) {
        set_term(screen_);
        GiveBack();
        ++suspendDepth_;  // given back for good
    }
    const bool ownStreams = output_ == nullptr || output_ == stdout;
    FILE* output = ownStreams ? (failure ? stderr : stdout) : output_;
    for (const std::string& line : lines) std::fprintf(output, "%s\n", line.c_str());
    std::fflush(output);
}

void TerminalView::FollowChoice() {
    if (suspendDepth_ > 0) return;  // a child has the terminal
    const ConsoleChoice wanted = chooser_ ? chooser_() : ConsoleChoice{};
    if (screen_ != nullptr && wanted == current_) return;
    if (screen_ == nullptr && refused_ == wanted) return;
    if (screen_ == nullptr && wanted.kind == ConsoleChoice::Kind::None) return;
    Drop();
    if (wanted.kind == ConsoleChoice::Kind::None || !Take(wanted)) refused_ = wanted;
}

bool TerminalView::Take(const ConsoleChoice& choice) {
    if (choice.kind == ConsoleChoice::Kind::OwnTerminal) {
        if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) return false;
        output_ = stdout;
        input_ = stdin;
    } else {
        deviceFd_ = open(choice.devicePath.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (deviceFd_ < 0) return false;
        const int inputFd = fcntl(deviceFd_, F_DUPFD_CLOEXEC, 3);
        output_ = isatty(deviceFd_) ? fdopen(deviceFd_, "w") : nullptr;
        input_ = output_ != nullptr && inputFd >= 0 ? fdopen(inputFd, "r") : nullptr;
        if (input_ == nullptr) {
            if (output_ != nullptr)
                fclose(output_);
            else
                close(deviceFd_);
            if (inputFd >= 0) close(inputFd);
            output_ = nullptr;
            deviceFd_ = -1;
            return false;
        }
    }
    // Our handlers first: ncurses adds its own for SIGINT and SIGTERM (which
    // exit at once) only where it finds none.
    InstallSignalHandlers();
    unicode_ = PrepareUnicodeLocale();
    const char* term = std::getenv("TERM");
    const TerminalTypeChoice terminalType =
        ChooseTerminalType(term != nullptr ? term : "", fileno(output_));
    if (!terminalType.warning.empty()) {
        std::fprintf(output_, "%s\n", terminalType.warning.c_str());
        std::fflush(output_);
        LogToSystem(terminalType.warning);
    }
    if (terminalType.type.empty() || !StartCurses(terminalType.type.c_str())) {
        Drop();
        return false;
    }
    current_ = choice;
    refused_.reset();
    exitRestoreId_ = AddExitRestore([this] {
        if (screen_ != nullptr && suspendDepth_ == 0) GiveBack();
    });
    return true;
}

bool TerminalView::StartCurses(const char* terminalType) {
    screen_ = newterm(terminalType, output_, input_);
    if (screen_ == nullptr) return false;
    set_term(screen_);
    raw();
    noecho();
    nonl();
    intrflush(stdscr, FALSE);
    keypad(stdscr, TRUE);
    nodelay(stdscr, TRUE);
    meta(stdscr, TRUE);
    set_escdelay(kEscapeDelayMilliseconds);
    // One write per update: no look for typed keys during it (ncurses writes
    // out what it has before every look), and the screen taken as given back
    // once, so that its cursor moves stop writing out too (they do until the
    // first return from endwin).
    typeahead(-1);
    endwin();
    reset_prog_mode();  // keys stay raw meanwhile
    SetUpColours();
    SetUpLooks();
    shownValid_ = false;
    lastScreen_ = nullptr;
    cursorShown_ = -1;
    paintedRows_ = paintedColumns_ = 0;
    return true;
}

void TerminalView::SetUpColours() {
    colours_ = TerminalColours{};
    if (!has_colors() || start_color() == ERR) return;
    if (COLORS >= 16 && COLOR_PAIRS >= 128) {
        colours_.support = ColourSupport::Sixteen;
        colours_.pairZeroSpared = COLOR_PAIRS > 128;
    } else if (COLORS >= 8 && COLOR_PAIRS >= 64) {
        colours_.support = ColourSupport::Eight;
        colours_.pairZeroSpared = COLOR_PAIRS > 64;
    } else {
        return;
    }
    const int foregrounds = colours_.support == ColourSupport::Sixteen ? 16 : 8;
    for (int fg = 0; fg < foregrounds; ++fg) {
        for (int bg = 0; bg < 8; ++bg) {
            const int pair = ColourPairFor(fg, bg, colours_.pairZeroSpared);
            if (pair != 0)
                init_pair(static_cast<short>(pair), static_cast<short>(TerminalColourOf(fg)),
                          static_cast<short>(TerminalColourOf(bg)));
        }
    }
}

void TerminalView::Drop() {
    if (exitRestoreId_ != 0) RemoveExitRestore(exitRestoreId_);
    exitRestoreId_ = 0;
    if (screen_ != nullptr) {
        set_term(screen_);
        if (suspendDepth_ == 0) GiveBack();
        delscreen(screen_);
        screen_ = nullptr;
    }
    if (deviceFd_ >= 0) {
        if (output_ != nullptr) fclose(output_);
        if (input_ != nullptr) fclose(input_);
    }
    output_ = input_ = nullptr;
    deviceFd_ = -1;
    suspendDepth_ = 0;
    current_ = ConsoleChoice{};
}

void TerminalView::MatchTerminalSize() {
    winsize size{};
    if (ioctl(fileno(output_), TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0 &&
        (size.ws_row != LINES || size.ws_col != COLS))
        resizeterm(size.ws_row, size.ws_col);
    if (LINES != paintedRows_ || COLS != paintedColumns_) {
        paintedRows_ = LINES;
        paintedColumns_ = COLS;
        wclear(stdscr);
        shownValid_ = false;
        // Only the terminal's own last cell scrolls it, and only without the
        // VT100's deferred wrap.
        const bool scrolls = tigetflag("am") > 0 && tigetflag("xenl") <= 0 &&
                             LINES <= VirtualScreen::kRows && COLS <= VirtualScreen::kColumns;
        looks_->codes.scrollingCellRow = scrolls ? LINES : 0;
        looks_->codes.scrollingCellColumn = scrolls ? COLS : 0;
    }
}

void TerminalView::SetUpLooks() {
    if (!looks_) looks_ = std::make_unique<CellLooks>();
    for (int attribute = 0; attribute < 256; ++attribute) {
        const TerminalStyle style = StyleOf(static_cast<uint8_t>(attribute), colours_);
        attr_t attributes = A_NORMAL;
        if (style.bold) attributes |= A_BOLD;
        if (style.blink) attributes |= A_BLINK;
        if (style.reverse) attributes |= A_REVERSE;
        const wchar_t blank[2] = {L' ', L'\0'};
        looks_->byAttribute[attribute] = cchar_t{};
        setcchar(&looks_->byAttribute[attribute], blank, attributes,
                 static_cast<short>(style.colourPair), nullptr);
    }
    for (int code = 0; code < 256; ++code)
        looks_->glyph[code] =
            static_cast<wchar_t>(GlyphShown(static_cast<uint8_t>(code), unicode_));
    SetUpCodes();
}

namespace {

// The terminal's strings for a style, each looked up once (a lookup searches
// terminfo's names).
struct StyleCodes {
    std::string reset, bold, blink, reverse, defaultColours;
    std::string foreground[16], background[8];
};

StyleCodes StyleCodesOf(ColourSupport support) {
    StyleCodes codes{Capability("sgr0"),
                     Capability("bold"),
                     Capability("blink"),
                     Capability("rev"),
                     Capability("op"),
                     {},
                     {}};
    if (support == ColourSupport::None) return codes;
    const std::string setaf = Capability("setaf"), setab = Capability("setab");
    const bool ansiColours = !setaf.empty() && !setab.empty();
    // The older pair counts colours in the PC's order.
    const std::string setf = ansiColours ? "" : Capability("setf");
    const std::string setb = ansiColours ? "" : Capability("setb");
    for (int pc = 0; pc < 16; ++pc) {
        codes.foreground[pc] =
            ansiColours ? Parameterised(setaf, TerminalColourOf(pc)) : Parameterised(setf, pc);
        if (pc < 8)
            codes.background[pc] =
                ansiColours ? Parameterised(setab, TerminalColourOf(pc)) : Parameterised(setb, pc);
    }
    return codes;
}

// An attribute from any state: everything off, then what its style has on,
// in the colours its pair was given.
std::string AttributeBytes(uint8_t attribute, TerminalColours colours, const StyleCodes& codes) {
    const TerminalStyle style = StyleOf(attribute, colours);
    std::string bytes = codes.reset;
    if (style.bold) bytes += codes.bold;
    if (style.blink) bytes += codes.blink;
    if (style.reverse) bytes += codes.reverse;
    if (colours.support == ColourSupport::None) return bytes;
    if (style.colourPair == 0) return bytes + codes.defaultColours;
    const int fg = colours.support == ColourSupport::Sixteen ? attribute & 15 : attribute & 7;
    return bytes + codes.foreground[fg] + codes.background[(attribute >> 4) & 7];
}

}  // namespace

void TerminalView::SetUpCodes() {
    TerminalCodes& codes = looks_->codes;
    const StyleCodes styles = StyleCodesOf(colours_.support);
    looks_->normal = styles.reset + styles.defaultColours;
    for (int value = 0; value < 256; ++value) {
        codes.attribute[value] = AttributeBytes(static_cast<uint8_t>(value), colours_, styles);
        codes.glyph[value] = GlyphBytes(static_cast<uint8_t>(value), unicode_);
    }
    looks_->moveTemplate = Capability("cup");
    codes.ansiMoves = Parameterised(looks_->moveTemplate, 0, 0) == "\x1b[1;1H" &&
                      Parameterised(looks_->moveTemplate, 11, 22) == "\x1b[12;23H";
    looks_->moves.assign(VirtualScreen::kRows * VirtualScreen::kColumns, std::string());
    CellLooks* looks = looks_.get();
    codes.moveTo = [looks](int row, int column) -> const std::string& {
        std::string& move =
            looks->moves[static_cast<size_t>((row - 1) * VirtualScreen::kColumns + column - 1)];
        if (move.empty()) move = Parameterised(looks->moveTemplate, row - 1, column - 1);
        return move;
    };
}

void TerminalView::DrawRun(const CellChange* first, int count) {
    cchar_t run[VirtualScreen::kColumns];
    for (int i = 0; i < count; ++i) {
        const Cell& cell = first[i].cell;
        run[i] = looks_->byAttribute[cell.attribute];
        run[i].chars[0] = looks_->glyph[cell.code];
    }
    mvwadd_wchnstr(stdscr, first->row - 1, first->column - 1, run, count);
}

void TerminalView::Present(const VirtualScreen& screen) {
    FollowChoice();
    if (screen_ == nullptr || suspendDepth_ > 0) return;
    MatchTerminalSize();
    if (shownValid_ && lastScreen_ == &screen && lastGeneration_ == screen.Generation()) return;
    const int visible = screen.CursorVisible() ? 1 : 0;
    if (visible != cursorShown_) {
        curs_set(visible);
        cursorShown_ = visible;
    }
    cursorRow_ = std::min(screen.CursorRow(), LINES);
    cursorColumn_ = std::min(screen.CursorColumn(), COLS);
    const FrameCells& wanted = screen.AllCells();
    if (shownValid_) {
        WriteAll(fileno(output_), FrameBytes(shown_, wanted, LINES, COLS, looks_->codes,
                                             {cursorRow_, cursorColumn_}));
        cursesBehind_ = true;
    } else {
        RepaintThroughCurses(wanted);
    }
    shown_ = wanted;
    shownValid_ = true;
    lastScreen_ = &screen;
    lastGeneration_ = screen.Generation();
}

// Every cell through ncurses, which the first time and after a child had the
// terminal also sets it up for the door (alternate screen, keypad).
void TerminalView::RepaintThroughCurses(const FrameCells& cells) {
    CatchCursesUp();
    const std::vector<CellChange> changes = ChangedCells(nullptr, cells, LINES, COLS);
    for (size_t start = 0, end = 0; start < changes.size(); start = end) {
        end = start + 1;
        while (end < changes.size() && changes[end].row == changes[start].row) ++end;
        DrawRun(&changes[start], static_cast<int>(end - start));
    }
    clearok(curscr, TRUE);
    wmove(stdscr, cursorRow_ - 1, cursorColumn_ - 1);
    wrefresh(stdscr);
    cursesCursorRow_ = cursorRow_;
    cursesCursorColumn_ = cursorColumn_;
}

// Our own updates left the terminal where ncurses no longer knows it: back to
// what ncurses last left (the cursor where it put it, no attributes) before
// it writes again.
void TerminalView::CatchCursesUp() {
    if (!cursesBehind_) return;
    cursesBehind_ = false;
    // A write the terminal does not take: the next read of keys lets it go.
    WriteAll(fileno(output_),
             looks_->normal + looks_->codes.moveTo(cursesCursorRow_, cursesCursorColumn_));
}

void TerminalView::GiveBack() {
    CatchCursesUp();
    endwin();
}

void TerminalView::Suspend() {
    if (screen_ == nullptr) return;
    if (suspendDepth_++ == 0) GiveBack();
}

void TerminalView::Resume() {
    if (screen_ == nullptr || suspendDepth_ == 0) return;
    if (--suspendDepth_ > 0) return;
    // The child may have drawn anything: repaint every cell.
    if (shownValid_) {
        RepaintThroughCurses(shown_);
    } else {
        clearok(curscr, TRUE);
        wrefresh(stdscr);
    }
}

void TerminalView::Bell() {
    FollowChoice();
    if (screen_ != nullptr && suspendDepth_ == 0) beep();
}

std::vector<TerminalKey> TerminalView::ReadTypedKeys() {
    std::vector<TerminalKey> keys;
    FollowChoice();
    if (screen_ == nullptr || suspendDepth_ > 0) return keys;
    // ncurses holds no key between these reads (each takes all there are):
    // nothing typed, nothing to ask it.
    const TypedInput typed = LookForTyping(fileno(input_));
    if (typed == TypedInput::None) return keys;
    if (typed == TypedInput::HungUp) {  // the sysop's terminal went away
        refused_ = current_;
        Drop();
        return keys;
    }
    while (keys.size() < static_cast<size_t>(kMostKeysPerRead)) {
        wint_t value = 0;
        const int kind = wget_wch(stdscr, &value);
        if (kind == ERR) break;
        if (kind == KEY_CODE_YES && value == KEY_RESIZE) {
            shownValid_ = false;
            continue;
        }
        keys.push_back({static_cast<int>(value), kind == KEY_CODE_YES});
    }
    return keys;
}

int TerminalView::InputFd() {
    FollowChoice();
    return screen_ != nullptr && suspendDepth_ == 0 ? fileno(input_) : -1;
}

int TerminalView::ConsoleDeviceFd() {
    FollowChoice();
    return deviceFd_;
}

bool TerminalView::HasTerminal() {
    FollowChoice();
    return screen_ != nullptr;
}

std::string TerminalKeyboard::ReadKey() {
    if (pending_.empty())
        for (std::string& text : DecodeKeys(view_.ReadTypedKeys()))
            pending_.push_back(std::move(text));
    if (pending_.empty()) return "";
    std::string key = std::move(pending_.front());
    pending_.pop_front();
    return key;
}
