#include "dropfiles/drop_file.h"

#include "platform/text.h"

void ReadDropFile(Door&) {}
void WriteDropFile(Door&) {}

std::vector<std::string> ReadLines(Door&, const std::string&, int slots, int, bool) {
    return std::vector<std::string>(static_cast<size_t>(slots) + 1);
}

int32_t LineNumber(std::string_view line) { return static_cast<int32_t>(LeadingNumber(line)); }
bool YesFlag(std::string_view line) { return line == "Y"; }
int16_t HhMmMinutes(std::string_view text) {
    return static_cast<int16_t>(LeadingNumber(text.substr(0, 2)) * 60 +
                                LeadingNumber(text.size() >= 2 ? text.substr(text.size() - 2) : text));
}
std::string BlankedNumber(int64_t value) {
    return value < 0 ? std::to_string(value) : " " + std::to_string(value);
}
