#pragma once
// The drop-file kinds as one table, above the formats: the end of the path
// picks the row, the row reads the file at start-up and writes it back at exit.

#include "door/door.h"
#include "dropfiles/drop_file_read.h"

// Reads the file dropFilePath names, chosen by its end in capitals.
DropFileRead ReadDropFile(Door& door);
// Reads dropFilePath as the given kind, whatever its name.
DropFileRead ReadDropFileAs(Door& door, DropKind kind);
// The name ending that picks a kind ("DOOR.SYS", "DORINFO"); "" for none.
std::string_view DropKindName(DropKind kind);
// Writes back the kind dropKind holds (a read-only kind writes nothing); false
// when no row has that kind.
bool WriteDropFile(Door& door);
