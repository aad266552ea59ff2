#pragma once

#include <cstdint>

#include "door/door.h"

// True when the key's work held the door a while (a chat, the sysop's shell):
// the input that was waiting counts its time-out again from the end of it.
bool HandleSysopKey(Door& door, uint16_t keyCode);
// True for a key whose work holds the door (a chat, the sysop's shell).
bool SysopKeyHoldsTheDoor(uint16_t keyCode);
