// Not yet built: ends the door with a clear message instead of pretending.
#include "dropfiles/formats.h"
#include "dropfiles/unsupported.h"

void ReadDorinfoDef(Door& door) { UnsupportedDropFile(door, "ReadDorinfoDef"); }
void WriteDorinfoDef(Door& door) { UnsupportedDropFile(door, "WriteDorinfoDef"); }
