#pragma once
// Shared pieces of the text drop-file tests: a scratch directory, files as
// CR LF lines, and a door as start-up hands it to a reader.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "door/time_keeping.h"
#include "dropfiles/drop_file.h"
#include "dropfiles/formats.h"
#include "frame/start_up.h"
#include "platform/files.h"
#include "support/crlf_lines.h"
#include "support/ending.h"
#include "support/fake_platform.h"
#include "support/scratch_directory.h"
#include "text/text.h"

// The scratch directory with the files the tests give and take by name.
class ScratchDir {
  public:
    std::string File(const std::string& name) const { return (scratch_.path() / name).string(); }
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
    // Every name in the directory, to catch a second file or a temporary left over.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(scratch_.path()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

  private:
    ScratchDirectory scratch_;
};

// A door as start-up leaves it before the reader runs: an empty record, the
// door started at 10:00, the drop-file path upper-cased as line 1 of the
// configuration file gives it.
class TextDropFileTest : public ::testing::Test {
  protected:
    TextDropFileTest() {
        fake.state() = DoorState{};
        fake.clock.Set(10, 0, 0);
        state().doorStartMinutes = 600;
    }
    DoorState& state() { return fake.state(); }
    Door& door() { return fake.door; }

    // Puts the file in the scratch directory under its lower-case name and
    // points the door at it in capitals, as a DOS configuration file would.
    void GiveDropFile(const std::string& name, const std::string& bytes) {
        dir.Put(ToLower(name), bytes);
        state().dropFilePath = ToUpper(dir.File(name));
    }
    void GiveDropFile(const std::string& name, const std::vector<std::string>& lines) {
        GiveDropFile(name, CrLfLines(lines));
    }

    // The visit: the clock moves on and the time check runs, as the input loop
    // would do before the exit writes the file back.
    void SpendMinutes(int minutes) {
        fake.clock.Advance(minutes * 60);
        UpdateTimeLeft(fake.door);
    }

    // A local screen row without its trailing blanks.
    std::string Row(int row) const {
        std::string text = fake.screen.RowText(row);
        while (!text.empty() && text.back() == ' ') text.pop_back();
        return text;
    }

    ScratchDir dir;
    FakeDoor fake;
};

// The error number a trapped failure carries, or nothing when the call ended
// without one. DoorExit (an orderly end) is reported as -1.
inline std::optional<int> FailureNumber(const std::function<void()>& call) {
    try {
        call();
    } catch (const DoorFault& fault) {
        return fault.number;
    } catch (const FileError& error) {
        return error.errorNumber;
    } catch (const DoorExit&) {
        return -1;
    }
    return std::nullopt;
}
