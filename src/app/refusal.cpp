#include "app/refusal.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/posix_processes.h"
#include "platform/system_log.h"

namespace {

// The sysop's console device, or -1 when none is named or it is the bad one.
int OpenConsole(const std::vector<BadSetting>& settings) {
    const std::string device = EnvironmentValue("QUILLO_CONSOLE");
    if (device.empty()) return -1;
    for (const BadSetting& bad : settings)
        if (bad.variable == "QUILLO_CONSOLE") return -1;
    return open(device.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
}

}  // namespace

int RefuseToStart(const std::vector<BadSetting>& settings) {
    const int console = OpenConsole(settings);
    for (const BadSetting& bad : settings) {
        const std::string line = bad.text + "; the door does not start";
        std::fprintf(stderr, "quillo: %s\n", line.c_str());
        if (console >= 0) {
            const std::string shown = "quillo: " + line + "\r\n";
            (void)!write(console, shown.data(), shown.size());
        }
        LogToSystem(line);
    }
    if (console >= 0) close(console);
    return kRefusedExitCode;
}
