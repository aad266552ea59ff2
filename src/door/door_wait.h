#pragma once
// The door's one wait. Whatever the door waits for (a key, a line that has not
// taken its bytes, a pause) it sleeps in the platform's one wait, which also
// watches the sysop's keyboard and a hang-up, writes what the line takes
// meanwhile, and sleeps no longer than the next rule that is due.

#include <cstddef>

#include "door/door.h"

// Until the caller line has a byte (unless the caller is local), the sysop
// presses a key, a hang-up, or the deadline (on the clock's Milliseconds()).
void WaitForInput(Door& door, long long untilMilliseconds);
// Until the line has taken all but keepAtMost of its pending bytes, keeping
// the frame's rules meanwhile (they may end the visit). A line that takes
// nothing for the inactivity limit, or for a few seconds during an exit, is a
// caller gone: what is pending is dropped and the carrier is lost.
void WaitForLine(Door& door, size_t keepAtMost);
// A pause in which the line still takes its pending bytes; a hang-up ends it.
void WaitMilliseconds(Door& door, long long milliseconds);
