#include "dropfiles/door_sys.h"

#include "dropfiles/formats.h"

void ReadDoorSys(Door& door) { door.state.dropKind = 3; }
void WriteDoorSys(Door&) {}
