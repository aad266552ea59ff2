#pragma once
// The door's only waiting loop.

#include <cstdint>
#include <string_view>

#include "door/door.h"

void GetCallerInput(Door& door, int16_t maxLen, int32_t timeoutSeconds, int16_t fg, int16_t bg);
void CheckTimeLeft(Door& door, int32_t lastKey);
uint16_t KeyCode(std::string_view key);
// What the door keeps while a send waits for a slow or stalled caller.
WaitRules BlockedWaitRules();
