#pragma once
// The terminal type the sysop's console is drawn as. A TERM that terminfo does
// not know would leave the sysop without a mirror and without raw keys, so the
// console falls back to a type every terminfo has.

#include <string>

struct TerminalTypeChoice {
    std::string type;     // "" when not even the fallbacks are known
    std::string warning;  // one line for the sysop when type is not the one wanted
};

// wanted: TERM ("" when unset, which is xterm); fd: the console's descriptor.
TerminalTypeChoice ChooseTerminalType(const std::string& wanted, int fd);
