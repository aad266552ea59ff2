#pragma once
// "quillo.log": who opened the door and when, the articles read, the
// downloads, the orderly closings. Several nodes share the file, so every
// line goes out in one O_APPEND write and lines never interleave.

#include <string>
#include <string_view>

#include "forms/log_lines.h"
#include "library/library.h"

// The separator and the opening line. A log that cannot be written is left
// alone for the rest of the visit; the visit goes on.
void OpenActivityLog(Library& library);
// One line, its control bytes shown (ControlsReplaced), CR LF added; skipped
// when the log is not open or the write fails.
void WriteActivityLog(Library& library, std::string_view line);
// From here on, a visit the frame ends (a hang-up, the keyboard time-out,
// expired time, the sysop's F8) leaves its line in the log.
void LogFrameEndings(Library& library);
// The caller's quit: "DOOR CLOSED at " and the time; the frame logs no other
// ending after it.
void LogClosing(Library& library);
// "ARTICLE READ: " and the current article's fileName as stored.
void LogArticleRead(Library& library);
