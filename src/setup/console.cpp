#include "setup/console.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <utility>
#include <vector>

#include "forms/config_files.h"
#include "platform/signals.h"
#include "text/text.h"

namespace {

constexpr size_t kLongestAnswer = 255;  // the runtime's line-input limit
constexpr char kBackspace = 8, kDelete = 127, kControlC = 3;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Sign, digits with an optional point, an optional exponent (E or D), and
// nothing else.
bool IsNumberText(std::string_view text) {
    size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    size_t digits = 0;
    while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
    }
    if (digits == 0) return false;
    if (i < text.size() && (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        size_t exponentDigits = 0;
        while (i < text.size() && IsDigit(text[i])) ++i, ++exponentDigits;
        if (exponentDigits == 0) return false;
    }
    return i == text.size();
}

// Where each echoed character landed, following the screen's wrap and scroll
// rules, so that backspace can take back a character that wrapped a line.
struct EchoTrack {
    explicit EchoTrack(const VirtualScreen& screen)
        : row(screen.CursorRow()), column(screen.CursorColumn()) {}
    void Echo(VirtualScreen& screen, char c) {
        if (pendingWrap) {
            column = 1;
            pendingWrap = false;
            if (row == screen.WindowBottom()) {
                for (auto& cell : cells) --cell.first;  // the screen scrolled up
            } else {
                ++row;
            }
        }
        cells.emplace_back(row, column);
        if (column < VirtualScreen::kColumns) {
            ++column;
        } else {
            pendingWrap = true;
        }
        screen.Write(std::string_view(&c, 1));
    }
    void EraseLast(VirtualScreen& screen) {
        auto [cellRow, cellColumn] = cells.back();
        cells.pop_back();
        screen.MoveCursor(cellRow, cellColumn);
        screen.Write(" ");
        screen.MoveCursor(cellRow, cellColumn);
        row = cellRow;
        column = cellColumn;
        pendingWrap = false;
    }
    int row, column;
    bool pendingWrap = false;
    std::vector<std::pair<int, int>> cells;
};

}  // namespace

void SetConsoleColour(Platform& platform, int foreground, int background) {
    platform.screen.SetColour(foreground, background);
}

void ClearConsole(Platform& platform) {
    platform.screen.ClearAll();
}

void WriteText(Platform& platform, std::string_view text) {
    platform.screen.Write(text);
}

void WriteLine(Platform& platform, std::string_view text) {
    platform.screen.Write(text);
    platform.screen.Write("\r\n");
}

void PresentConsole(Platform& platform) {
    platform.mirror.Present(platform.screen);
}

std::string ReadAnswerLine(Platform& platform) {
    std::string answer;
    EchoTrack echo(platform.screen);
    for (;;) {
        PresentConsole(platform);
        if (HangupSignalled()) throw SetupInterrupted{};
        std::string key = platform.keyboard.ReadKey();
        if (key.empty()) {
            platform.clock.WaitForInputOrNextSecond(-1, platform.keyboard.Fd());
            continue;
        }
        if (key.size() != 1) continue;  // extended keys have no place in an answer
        char c = key[0];
        if (c == '\r' || c == '\n') break;
        if (c == kControlC) throw SetupInterrupted{};  // the terminal is raw: no SIGINT
        if (c == kBackspace || c == kDelete) {
            if (!answer.empty()) {
                answer.pop_back();
                echo.EraseLast(platform.screen);
            }
            continue;
        }
        if (static_cast<unsigned char>(c) < 32 || answer.size() >= kLongestAnswer) continue;
        answer += c;
        echo.Echo(platform.screen, c);
    }
    WriteLine(platform);
    PresentConsole(platform);
    return answer;
}

std::optional<std::string> OneAnswerField(std::string_view line) {
    std::string text = TrimLeft(line);
    if (!text.empty() && text[0] == '"') {
        size_t close = text.find('"', 1);
        if (close == std::string::npos) return text.substr(1);
        if (!Trim(std::string_view(text).substr(close + 1)).empty()) return std::nullopt;
        return text.substr(1, close - 1);
    }
    if (text.find(',') != std::string::npos) return std::nullopt;
    return TrimRight(text);
}

std::optional<float> NumberAnswer(std::string_view line) {
    std::string text = Trim(line);
    if (text.empty()) return 0.0f;
    if (!IsNumberText(text)) return std::nullopt;
    for (char& c : text)
        if (c == 'D' || c == 'd') c = 'E';
    double value = std::strtod(text.c_str(), nullptr);
    if (!std::isfinite(value) || std::fabs(value) > std::numeric_limits<float>::max())
        return std::nullopt;
    return static_cast<float>(value);
}

std::string TextPrompt(Platform& platform, std::string_view prompt) {
    for (;;) {
        WriteText(platform, prompt);
        if (std::optional<std::string> field = OneAnswerField(ReadAnswerLine(platform)))
            return *field;
        WriteLine(platform, "Redo from start");
    }
}

float NumberPrompt(Platform& platform, std::string_view prompt) {
    for (;;) {
        WriteText(platform, prompt);
        if (std::optional<float> value = NumberAnswer(ReadAnswerLine(platform))) return *value;
        WriteLine(platform, "Redo from start");
    }
}

std::string PrintedReal(float value) {
    std::string digits = NumberField(std::fabs(value));
    return (value < 0 ? "-" : " ") + digits + " ";
}

std::optional<int> SlotNumber(float value) {
    for (int n = 1; n <= kArticleSlots; ++n)
        if (IsExactly(value, n)) return n;
    return std::nullopt;
}
