#pragma once
// Rows 24 and 25: the sysop's status form and help form.

#include <cstdint>

#include "door/door.h"

namespace StatusMode {
constexpr int16_t Full = 1, TimeOnly = 2;
}

void DrawStatusLine(Door& door, int16_t& mode);
// For constants and literals; the written-back mode is dropped.
void DrawStatusLine(Door& door, const int16_t& mode);
void ShowSysopHelp(Door& door);
// The status form drawn again whole where a screen file's own sequences may
// have wiped it (ESC[2J clears all 25 rows); the local cursor stays put.
void RedrawStatusRows(Door& door);
// Rows 24 and 25 blank in the forms' colours; the caller has opened the window
// to all 25 rows.
void BlankStatusRows(VirtualScreen& screen);
