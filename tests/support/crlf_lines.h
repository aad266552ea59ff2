#pragma once
// Test files are written as a DOS BBS writes them.

#include <string>
#include <vector>

// Lines joined with CR LF, each ended by one.
inline std::string CrLfLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}
