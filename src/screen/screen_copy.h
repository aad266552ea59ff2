#pragma once
// The door's copy of the caller's screen drawn again, row by row in its
// colours: after a chat on both sides, after F9 on the local screen alone.

#include "door/door.h"

enum class CopySides { Both, LocalOnly };

// Rows 1-23 of copy over a screen just cleared; the cursors are left where
// the last row ends, the caller's colour reset.
void DrawScreenCopy(Door& door, const VirtualScreen& copy, CopySides sides);
