#pragma once
// A file read from start to end in large blocks, without holding it whole:
// articles and logs may run to millions of lines.

#include <functional>
#include <string_view>

// Calls takeBlock with each block in order. Throws FileError as the rest of
// the file layer does (53 when the file is missing).
void ReadFileInBlocks(std::string_view path,
                      const std::function<void(std::string_view)>& takeBlock);
