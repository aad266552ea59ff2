// Not yet built: ends the door with a clear message instead of pretending.
#include "dropfiles/formats.h"
#include "dropfiles/unsupported.h"

void ReadSfdoorsDat(Door& door) { UnsupportedDropFile(door, "ReadSfdoorsDat"); }
void WriteSfdoorsDat(Door& door) { UnsupportedDropFile(door, "WriteSfdoorsDat"); }
