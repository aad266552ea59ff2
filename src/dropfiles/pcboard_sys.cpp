// Not yet built: ends the door with a clear message instead of pretending.
#include "dropfiles/formats.h"
#include "dropfiles/unsupported.h"

void ReadPcboardSys(Door& door) { UnsupportedDropFile(door, "ReadPcboardSys"); }
void WritePcboardSys(Door& door) { UnsupportedDropFile(door, "WritePcboardSys"); }
void ReadUsersSys(Door& door) { UnsupportedDropFile(door, "ReadUsersSys"); }
void WriteUsersSys(Door& door) { UnsupportedDropFile(door, "WriteUsersSys"); }
