#include "dropfiles/drop_file.h"

#include "platform/files.h"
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

bool DropFileTooShort(const std::string& path, int64_t minimumBytes) {
    int64_t size = FileSize(path);
    return size >= 0 && size < minimumBytes;
}

void ShortDropFileExit(Door& door, const std::string& shownPath, bool lightRed, int waitSeconds) {
    door.platform.mirror.Bell();
    auto& screen = door.platform.screen;
    if (lightRed) screen.SetColour(12, 0);
    screen.Write("Error reading " + shownPath + "\r\n");
    door.platform.mirror.Present(screen);
    if (waitSeconds > 0) door.platform.clock.WaitSeconds(waitSeconds);
    throw DoorExit{0};
}

void WriteTextDropFile(const std::string& path, const std::vector<std::string>& lines) {
    std::string bytes;
    for (const auto& line : lines) bytes += line + "\r\n";
    WriteFileAtomically(path, bytes);
}
