#pragma once
// DOOR.SYS: 52 lines, every one written back.

#include <vector>

#include "dropfiles/line_rules.h"

constexpr int kDoorSysLines = 52;

// {line, read into, write from} for lines 1..52, in order.
const std::vector<LineRule>& DoorSysRules();
