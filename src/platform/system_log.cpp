/*
 * Sends lines to syslog as errors, opening the log on first use.
 */
#include "platform/system_log.h"

#include <syslog.h>

#include <string>

#include "text/text.h"

void LogToSystem(std::string_view line) {
    static const bool opened = [] {
        openlog("quillo", LOG_PID, LOG_USER);
        return true;
    }();
    (void)opened;
    const std::string text = ControlsReplaced(line);
    // As an argument, a % in the text stays plain.
    syslog(LOG_ERR, "%s", text.c_str());
}
