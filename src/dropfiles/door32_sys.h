#pragma once
// DOOR32.SYS: eleven lines, read only (hosts keep the time themselves and never
// read it back).
//   1 comm type (0 local, 1 serial, 2 telnet)   7 alias
//   2 comm or socket handle                      8 security level
//   3 baud                                       9 minutes left
//   4 BBS id                                    10 emulation (0 ASCII, 1 ANSI,
//   5 user record number                           2 Avatar, 3 RIP, 4 full)
//   6 real name                                 11 node
// Lines missing at the end take the defaults below; numbers are held to the
// range of their field. A BBS id whose first word is WWIV gives line 9 in
// seconds: that host writes seconds there.

#include <cstdint>
#include <string>
#include <vector>

#include "door/door.h"

struct Door32SysFile {
    int16_t commType = 0;
    int32_t handle = -1;  // -1: none given
    int32_t baud = 0;
    std::string bbsId;
    int16_t userRecord = 0;
    std::string realName;
    std::string alias;
    int32_t securityLevel = 0;
    int16_t minutesLeft = 60;
    int16_t emulation = 1;
    int16_t node = 1;
};

// The file's lines (line ends removed) into the record.
Door32SysFile ParseDoor32Sys(const std::vector<std::string>& lines);
// The record into the door's state, as the other readers fill it.
void TakeDoor32Sys(DoorState& state, const Door32SysFile& file);
