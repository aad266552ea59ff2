#pragma once
// The values of QUILLO_CHARSET, QUILLO_TELNET and QUILLO_CONSOLE the real
// platform would refuse, looked at before anything is opened.

#include <vector>

#include "platform/settings.h"

std::vector<BadSetting> BadEnvironmentSettings();
