#pragma once

#include <cstdint>

#include "frame/door.h"

void HandleSysopKey(Door& door, uint16_t keyCode);
