#pragma once
// Bytes to the caller. A send that meets a hang-up marks the carrier lost; while
// the carrier-lost event is armed (and no exit is under way) it throws
// CallerGone, and every later send is dropped.

#include <cstddef>
#include <string_view>

#include "door/door.h"

void SendToCaller(Door& door, std::string_view bytes);
// Waits until the line has taken every byte sent (before a program gets the
// line, or before it is closed); a caller who takes nothing is gone.
void SendAllPending(Door& door);

// The most bytes the line may hold for a slow caller before a send waits.
inline constexpr size_t kMostPendingBytes = 64 * 1024;

// The most bytes a long output (one 50 MB line) hands the line at a time,
// with the local screen's copy in turn: a hang-up is met at the next piece.
inline constexpr size_t kCallerPieceBytes = 64 * 1024;
