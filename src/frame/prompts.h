#pragma once
// Ready-made prompts and screen files.

#include <cstdint>
#include <string>

#include "door/door.h"
#include "text/text_coding.h"

void PressEnter(Door& door);
void PressEnterOrExit(Door& door);
// What an empty file does: a screen file's first read fails, as reading past
// the end does; an article shows nothing.
enum class EmptyFile { Fault, ShowsNothing };
// A file is shown in CP437, read as UTF-8 when written so (text/text_coding.h).
// Art, an ANSI article or any file that places itself, ends at its first ^Z.
void ShowFile(Door& door, std::string& screenFile, int16_t pauseAfter, int16_t displayMode,
              EmptyFile empty = EmptyFile::Fault, TextKind shownAs = TextKind::Text);
void ShowTopTen(Door& door, std::string askFirst);
