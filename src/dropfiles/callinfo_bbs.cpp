// Not yet built: ends the door with a clear message instead of pretending.
#include "dropfiles/formats.h"
#include "dropfiles/unsupported.h"

void ReadCallinfoBbs(Door& door) { UnsupportedDropFile(door, "ReadCallinfoBbs"); }
void WriteCallinfoBbs(Door& door) { UnsupportedDropFile(door, "WriteCallinfoBbs"); }
