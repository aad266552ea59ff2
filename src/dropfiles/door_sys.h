#pragma once
// DOOR.SYS: 52 lines, every one written back.

constexpr int kDoorSysLines = 52;
