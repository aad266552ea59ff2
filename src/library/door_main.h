#pragma once

#include <string>

#include "platform/platform.h"

// The program's entry: SETUP, VERIFY, or the door. Returns the exit code.
int DoorMain(Platform& platform, const std::string& commandLine);
