#pragma once
// The setup utility over fakes: scripted keys, the virtual screen read back,
// and a scratch directory that is the current directory while a test runs.

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "support/crlf_lines.h"
#include "support/fake_platform.h"
#include "support/scratch_directory.h"

// Keys typed by the sysop; running out means the test's script is short, so
// it fails instead of waiting for ever.
class ScriptedKeyboard : public Keyboard {
  public:
    std::string ReadKey() override {
        if (keys.empty()) throw std::runtime_error("the scripted keys ran out");
        char c = keys.front();
        keys.pop_front();
        return std::string(1, c);
    }
    int Fd() const override { return -1; }
    // Each answer typed and ended with ENTER.
    void Type(std::initializer_list<std::string> answers) {
        for (const std::string& answer : answers) {
            keys.insert(keys.end(), answer.begin(), answer.end());
            keys.push_back('\r');
        }
    }
    std::deque<char> keys;
};

inline void PutFile(const std::string& name, const std::string& bytes) {
    std::ofstream(name, std::ios::binary) << bytes;
}

inline std::string FileBytes(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    if (!in) return "<missing>";
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline std::string Repeated(const std::string& line, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) text += line + "\r\n";
    return text;
}

inline const std::string kFreeArticleLine = "\"EMPTY\",\"EMPTY\",0,\"E\",0";

// A menu file: the records given, then free slots up to 15.
inline std::string MenuFileWith(const std::vector<std::string>& lines) {
    return CrLfLines(lines) + Repeated(kFreeArticleLine, 15 - static_cast<int>(lines.size()));
}

// Menu files 1..15; those not given are fresh.
inline void PutMenuFiles(const std::vector<std::pair<int, std::string>>& given) {
    for (int menu = 1; menu <= 15; ++menu)
        PutFile("menu" + std::to_string(menu) + ".cfg", MenuFileWith({}));
    for (const auto& [menu, bytes] : given) PutFile("menu" + std::to_string(menu) + ".cfg", bytes);
}

struct SetupRig {
    SetupRig() : platform{line, screen, mirror, keyboard, clock, processes} {}
    // Row text without trailing blanks.
    std::string Row(int row) const {
        std::string text = screen.RowText(row);
        return text.substr(0, text.find_last_not_of(' ') + 1);
    }
    // The first characters of a row, trailing blanks kept (a prompt's own).
    std::string RowStart(int row, size_t length) const {
        return screen.RowText(row).substr(0, length);
    }
    // Row (1-based) holding text exactly, or 0.
    int RowHolding(const std::string& text) const {
        for (int row = 1; row <= VirtualScreen::kRows; ++row)
            if (Row(row) == text) return row;
        return 0;
    }
    int ForegroundAt(int row, int column) const { return screen.AttributeAt(row, column) & 15; }

    WorkingScratchDirectory directory;
    FakeSerialLine line;
    VirtualScreen screen;
    FakeMirror mirror;
    ScriptedKeyboard keyboard;
    FakeClock clock;
    FakeProcesses processes;
    Platform platform;
};
