// Not yet built: ends the door with a clear message instead of pretending.
#include "dropfiles/formats.h"
#include "dropfiles/unsupported.h"

void ReadGtuserBbs(Door& door) { UnsupportedDropFile(door, "ReadGtuserBbs"); }
