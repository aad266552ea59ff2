#pragma once
#include "frame/door.h"
// Temporary: a format whose reader is not built yet ends the door plainly.
[[noreturn]] void UnsupportedDropFile(Door& door, const char* routine);
