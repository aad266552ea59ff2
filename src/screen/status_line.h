#pragma once
// Rows 24 and 25: the sysop's status form and help form.

#include "door/door.h"

// TimeOnly rewrites the minutes and the clock; the whole form is drawn instead
// while the help form is up.
enum class StatusMode { Full, TimeOnly };

void DrawStatusLine(Door& door, StatusMode mode);
// A print marks the minutes and the clock to be rewritten; they are drawn once,
// where the mirror is next presented, not once a print.
void MarkStatusLineDue(Door& door);
// The sysop's mirror brought up to date: the status line first, if a print marked it.
void PresentMirror(Door& door);
void ShowSysopHelp(Door& door);
// The status form drawn again whole where a screen file's own sequences may
// have wiped it (ESC[2J clears all 25 rows); the local cursor stays put.
void RedrawStatusRows(Door& door);
// Rows 24 and 25 blank in the forms' colours; the caller has opened the window
// to all 25 rows.
void BlankStatusRows(VirtualScreen& screen);
