#pragma once
// Shared pieces of the frame tests: a door over fakes in a scratch working
// directory (the error file lands in the current directory) and a script of
// what the caller and the sysop do at which second.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "door/door.h"
#include "door/time_keeping.h"
#include "platform/files.h"
#include "support/crlf_lines.h"
#include "support/ending.h"
#include "support/fake_platform.h"
#include "support/scratch_directory.h"

inline int Occurrences(const std::string& haystack, const std::string& needle) {
    int count = 0;
    for (size_t at = haystack.find(needle); at != std::string::npos;
         at = haystack.find(needle, at + needle.size()))
        ++count;
    return count;
}

class FrameTest : public ::testing::Test {
  protected:
    FrameTest() {
        fake.clock.Set(10, 0, 0);
        state().dropKind = DropKind::ChainTxt;  // nothing is written back unless a test says so
        state().bbsName = "Night Owl BBS";
        state().firstName = "John";
        state().userName = "John Doe";
        UpdateTimeLeft(fake.door);
        fake.clock.afterWait = [this] { RunScript(); };
    }
    DoorState& state() { return fake.state(); }
    Door& door() { return fake.door; }
    std::string Sent() const { return fake.line.sent; }

    // Something that happens once the door has waited this many seconds.
    void After(int seconds, std::function<void()> action) {
        script_.emplace_back(seconds, std::move(action));
    }
    void CallerTypesAfter(int seconds, std::string bytes) {
        After(seconds, [this, bytes] { fake.line.Feed(bytes); });
    }
    void SysopPressesAfter(int seconds, std::string key) {
        After(seconds, [this, key] { fake.keyboard.Press(key); });
    }
    // Seconds the clock moved since the test began.
    int ElapsedSeconds() const { return static_cast<int>(fake.clock.advancedSeconds); }

    std::string Path(const std::string& name) const { return (scratch_.path() / name).string(); }
    void Put(const std::string& name, const std::string& bytes) const {
        std::ofstream(scratch_.path() / name, std::ios::binary) << bytes;
    }
    std::string Get(const std::string& name) const {
        std::ifstream in(scratch_.path() / name, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }
    bool Exists(const std::string& name) const {
        return std::filesystem::exists(scratch_.path() / name);
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(scratch_.path()))
            names.push_back(entry.path().filename().string());
        return names;
    }
    // A local screen row without its trailing blanks.
    std::string Row(int row) const {
        std::string text = fake.screen.RowText(row);
        while (!text.empty() && text.back() == ' ') text.pop_back();
        return text;
    }

    WorkingScratchDirectory scratch_;  // first in, last out: the error file lands there
    FakeDoor fake;

  private:
    void RunScript() {
        const int elapsed = ElapsedSeconds();
        for (auto& [seconds, action] : script_) {
            if (action && elapsed >= seconds) {
                auto run = std::move(action);
                action = nullptr;
                run();
            }
        }
    }

    std::vector<std::pair<int, std::function<void()>>> script_;
};
