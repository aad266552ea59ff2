#pragma once
// A door that will not start on a bad setting says so once per setting,
// where the sysop looks: standard error, the sysop's console device (when
// QUILLO_CONSOLE names a good one) and the system log.

#include <vector>

#include "platform/settings.h"

inline constexpr int kRefusedExitCode = 2;

// "quillo: <setting>; the door does not start" for each; kRefusedExitCode.
int RefuseToStart(const std::vector<BadSetting>& settings);
