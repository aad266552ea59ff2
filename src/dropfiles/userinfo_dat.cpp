// Not yet built: ends the door with a clear message instead of pretending.
#include "dropfiles/formats.h"
#include "dropfiles/unsupported.h"

void ReadUserinfoDat(Door& door) { UnsupportedDropFile(door, "ReadUserinfoDat"); }
