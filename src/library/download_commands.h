#pragma once
// The command lines of a download: the archiver and the Zmodem sender.

#include <cstdint>
#include <string>
#include <string_view>

#include "text/text.h"

// target before its first "." (all of it without one), blanks trimmed; a
// drive or directory part stays.
std::string ArchiveBaseName(std::string_view target);
// ".ZIP", ".PAK", ".LZH" or ".ARJ" by the first three letters of the
// archiver command; "" for an archiver the door does not know.
std::string ArchiveExtension(std::string_view archiverCommand);

// archiverCommand + base + " " + target, the names quoted.
std::string ArchiverCommandLine(std::string_view archiverCommand, std::string_view base,
                                std::string_view target);
// protocolCommand + " port " + N + protocolArguments + the file, quoted;
// escaping: " -e" after the port (the sender escapes every control byte).
std::string SenderCommandLine(std::string_view protocolCommand, int comPort,
                              std::string_view protocolArguments, std::string_view fileName,
                              bool escaping = false);
// QUILLO_ZMODEM_ESCAPE: "on" or "off" (any case); anything else leaves it to
// the line: on for a line the host relays.
bool SenderEscapes(std::string_view setting, bool lineRelayedByHost);
