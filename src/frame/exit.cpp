#include "frame/exit.h"

void ExitDoor(Door& door, std::string) { throw DoorExit{door.work.exitCode}; }

void DoorErrorHandler(Door&, int16_t, int16_t) { throw DoorExit{0}; }

const char* ErrorText(int) { return "Undefined error"; }
