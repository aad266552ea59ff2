/*
 * Picks the first terminal type terminfo can load: the wanted one, else xterm, vt100 or ansi, with
 * a warning when it differs. Each probe puts curses' current terminal back.
 */
#include "platform/terminal_type.h"

#include <curses.h>
#include <term.h>

namespace {

const char* const kFallbacks[] = {"xterm", "vt100", "ansi"};

// Asked through setupterm, not newterm: a newterm that fails keeps what it
// allocated for good.
bool Known(const std::string& type, int fd) {
    TERMINAL* const previous = cur_term;
    int status = 0;
    // Given a status pointer, setupterm returns its error instead of printing it and exiting.
    const bool known = setupterm(type.c_str(), fd, &status) == OK;
    TERMINAL* const lookedUp = set_curterm(previous);
    // Frees only what this probe loaded, not the terminal in use before.
    if (known && lookedUp != previous) del_curterm(lookedUp);
    return known;
}

}  // namespace

TerminalTypeChoice ChooseTerminalType(const std::string& wanted, int fd) {
    const std::string asked = wanted.empty() ? "xterm" : wanted;
    if (Known(asked, fd)) return {asked, ""};
    const std::string unknown = "TERM=" + asked + " is not a terminal type known here";
    for (const char* fallback : kFallbacks)
        if (fallback != asked && Known(fallback, fd))
            return {fallback, unknown + ": the console is drawn as " + fallback};
    return {"", unknown + ", nor are xterm, vt100 and ansi: no console"};
}
