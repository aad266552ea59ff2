#pragma once

#include "frame/door.h"

// commandLine is the run-time command line (taken in capitals inside).
void OpenDoor(Door& door, const std::string& commandLine);
void DetectAnsi(Door& door);
