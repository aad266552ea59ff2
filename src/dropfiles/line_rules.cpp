#include "dropfiles/line_rules.h"

#include <algorithm>

#include "platform/files.h"

std::vector<std::string> ReadLines(const std::string& path, int slots, int linesToRead,
                                   bool stopAtEnd) {
    const std::vector<std::string> fileLines = ReadTextLines(path);
    std::vector<std::string> lines(static_cast<size_t>(std::max(slots, 0)) + 1);
    for (int i = 1; i <= linesToRead; ++i) {
        const auto index = static_cast<size_t>(i);
        if (index > fileLines.size()) {
            if (stopAtEnd) break;
            throw FileError(ErrorNumber::PastEnd, path, "input past end of " + path);
        }
        if (index < lines.size()) lines[index] = Trim(fileLines[index - 1]);
    }
    return lines;
}

bool DropFileTooShort(const std::string& path, int64_t minimumBytes) {
    int64_t size = FileSize(path);
    return size >= 0 && size < minimumBytes;
}

void WriteTextDropFile(const std::string& path, const std::vector<std::string>& lines) {
    std::string bytes;
    for (const auto& line : lines) bytes += line + "\r\n";
    WriteFileAtomically(path, bytes);
}

bool YesFlag(std::string_view line) {
    return line == "Y";
}
int16_t HhMmMinutes(std::string_view text) {
    return static_cast<int16_t>(LeadingNumber(text.substr(0, 2)) * 60 +
                                LeadingNumber(LastCharacters(text, 2)));
}
void SetLogonTime(DoorState& state, const std::string& hhMm) {
    state.logonTime = hhMm;
    state.logonMinutes = HhMmMinutes(hhMm);
}
void LogOnNow(Door& door) {
    SetLogonTime(door.state, HhMmText(door.platform.clock.Now()));
}

void ApplyLineRules(DoorState& state, const std::vector<std::string>& lines,
                    const std::vector<LineRule>& rules) {
    static const std::string kEmpty;
    for (const auto& rule : rules) {
        if (!rule.read) continue;
        auto index = static_cast<size_t>(rule.line);
        const std::string& line = index < lines.size() ? lines[index] : kEmpty;
        if (line.empty() && rule.keepWhenEmpty) continue;
        rule.read(state, line);
    }
}

std::vector<std::string> FormLines(const DoorState& state, const std::vector<LineRule>& rules) {
    std::vector<std::string> lines;
    lines.reserve(rules.size());
    for (const auto& rule : rules) {
        std::string line = rule.write ? rule.write(state) : std::string();
        if (!line.empty() || !rule.omittedWhenEmpty) lines.push_back(std::move(line));
    }
    return lines;
}
