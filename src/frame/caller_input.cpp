#include "frame/caller_input.h"

#include "frame/exit.h"

void GetCallerInput(Door& door, int16_t, int32_t, int16_t, int16_t) { door.state.lastInput.clear(); }

void CheckTimeLeft(Door&, int32_t) {}

void CarrierLost(Door& door) { ExitDoor(door, "N"); }

uint16_t KeyCode(std::string_view key) {
    unsigned first = key.size() > 0 ? static_cast<uint8_t>(key[0]) : 0;
    unsigned second = key.size() > 1 ? static_cast<uint8_t>(key[1]) : 0;
    return static_cast<uint16_t>(first + 256 * second);
}
