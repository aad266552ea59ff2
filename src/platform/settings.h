#pragma once
// A setting the door cannot run with, found before it starts: a value of
// QUILLO_CHARSET, QUILLO_TELNET or QUILLO_CONSOLE it does not know
// (app/environment_settings.h), and a variable the drop file's path names that
// is not set. --check reports each; the door refuses to start.

#include <string>
#include <vector>

// Thrown where the setting is read; the top of the program reports it.
struct BadSetting {
    std::string variable;
    std::string text;  // names the variable: "QUILLO_TELNET=maybe: not on or off"
};
