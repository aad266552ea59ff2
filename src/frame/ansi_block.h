#pragma once
// ANSI art in a screen file or an article: a file that places itself.

#include "door/door.h"
#include "platform/files.h"

// A file whose first lines save the cursor ("[s") is ANSI art.
bool IsAnsiBlock(TextFileReader& file);
// The picture as its artist saved it, then one NUL.
void ShowAnsiBlock(Door& door, TextFileReader& file);
