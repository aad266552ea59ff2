#pragma once
// A fresh directory under the system's temporary one, removed with all it
// holds when the test is done.

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>

class ScratchDirectory {
  public:
    ScratchDirectory() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "quillo-test-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~ScratchDirectory() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

// A scratch directory that is the working directory while it lives, for code
// that opens its files by bare names.
class WorkingScratchDirectory : public ScratchDirectory {
  public:
    WorkingScratchDirectory() : previous_(std::filesystem::current_path()) {
        std::filesystem::current_path(path());
    }
    ~WorkingScratchDirectory() { std::filesystem::current_path(previous_); }

  private:
    std::filesystem::path previous_;
};
