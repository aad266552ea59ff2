#include "app/environment_settings.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "line/charset_line.h"
#include "line/telnet_line.h"
#include "platform/posix_processes.h"

namespace {

// The device the sysop's screen would be drawn on opens, and is a terminal.
std::string ConsoleFault(const std::string& device) {
    const int fd = open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return std::string("cannot be opened: ") + std::strerror(errno);
    const bool terminal = isatty(fd);
    close(fd);
    return terminal ? "" : "not a terminal";
}

}  // namespace

std::vector<BadSetting> BadEnvironmentSettings() {
    std::vector<BadSetting> bad;
    const auto refuse = [&](const char* variable, const std::string& value,
                            const std::string& why) {
        bad.push_back({variable, std::string(variable) + "=" + value + ": " + why});
    };
    const std::string charset = EnvironmentValue("QUILLO_CHARSET");
    if (!IsCallerCharsetSetting(charset))
        refuse("QUILLO_CHARSET", charset, "not cp437, utf8 or auto");
    const std::string telnet = EnvironmentValue("QUILLO_TELNET");
    if (!IsTelnetSetting(telnet)) refuse("QUILLO_TELNET", telnet, "not on or off");
    const std::string console = EnvironmentValue("QUILLO_CONSOLE");
    if (!console.empty()) {
        const std::string fault = ConsoleFault(console);
        if (!fault.empty()) refuse("QUILLO_CONSOLE", console, fault);
    }
    return bad;
}
