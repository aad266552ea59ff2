#pragma once
// The system log (syslog, facility user, ident "quillo"): failures stay on
// record where the door has no local screen or the disk is full.

#include <string_view>

// Control bytes in line are shown (ControlsReplaced): paths and names in it
// may come from a caller's drop file.
void LogToSystem(std::string_view line);
