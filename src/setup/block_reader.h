#pragma once
// A file read from start to end in large blocks, without holding it whole:
// articles and logs may run to millions of lines.

#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class BlockFileReader {
  public:
    // Opens the file, found without regard to case; throws FileError as the
    // rest of the file layer does (53 when the file is missing).
    explicit BlockFileReader(std::string_view path);
    ~BlockFileReader();
    BlockFileReader(const BlockFileReader&) = delete;
    BlockFileReader& operator=(const BlockFileReader&) = delete;
    // The next block; empty at the end of the file.
    std::string_view NextBlock();

  private:
    std::string path_;
    std::FILE* file_ = nullptr;
    std::vector<char> block_;
};

// Calls takeBlock with each block in order.
void ReadFileInBlocks(std::string_view path,
                      const std::function<void(std::string_view)>& takeBlock);
