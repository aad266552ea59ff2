#pragma once
// Waiting for a child that has the caller's line, the caller watched meanwhile.

#include <sys/types.h>

#include <vector>

#include "platform/processes.h"

// Waits for the child and returns its exit status (128 + signal when a signal
// ended it). The caller's end of the line, a hang-up signal, a line that takes
// nothing for the watch's stall time or the end of the caller's time end the
// child first: SIGTERM to it and its descendants, SIGKILL a few seconds later.
int WatchChild(pid_t child, const ChildWatch& watch, ChildEnd& end);
// A wait status as the door reports it: the exit code, 128 + the signal
// that ended it, -1 otherwise.
int ExitStatus(int status);
// Waits for the child to end (EINTR retried); -1 when it cannot be waited for.
int WaitForChild(pid_t child);
// The processes whose parent chain leads to pid, from /proc.
std::vector<pid_t> DescendantsOf(pid_t pid);
