#include "dropfiles/line_rules.h"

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
    for (const auto& rule : rules) lines.push_back(rule.write ? rule.write(state) : std::string());
    return lines;
}
