// A first welcome and farewell, so a library made with the utility alone
// greets its first caller with a screen, not with "File not found!".
#include <string>
#include <vector>

#include "forms/screen_files.h"
#include "platform/files.h"
#include "setup/setup_items.h"
#include "text/text.h"

namespace {

constexpr const char* kDoorConfigFile = "quillo!.cfg";
constexpr size_t kBbsNameLine = 1;
constexpr const char* kUnnamedBbs = "this BBS";

}  // namespace

std::string ConfiguredBbsName() {
    if (!FileExists(kDoorConfigFile)) return kUnnamedBbs;
    const std::vector<std::string> lines = ReadTextLines(kDoorConfigFile);
    const std::string name = lines.size() > kBbsNameLine ? Trim(lines[kBbsNameLine]) : "";
    return name.empty() ? kUnnamedBbs : name;
}

void WriteMissingScreenFiles(const std::string& bbsName) {
    if (!FileExists(kHelloScreenFile))
        WriteFileAtomically(kHelloScreenFile, FirstHelloScreen(bbsName));
    if (!FileExists(kGoodbyeScreenFile))
        WriteFileAtomically(kGoodbyeScreenFile, FirstGoodbyeScreen(bbsName));
}
