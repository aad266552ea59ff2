#pragma once
// Terminal modes must be put back however the program ends. The object that
// changed a terminal restores it in its destructor; it also registers the
// restore here, so that exit() or std::terminate restore it too.

#include <functional>

// Returns an id for RemoveExitRestore. Restores run newest first.
int AddExitRestore(std::function<void()> restore);
void RemoveExitRestore(int id);
// Runs and forgets every registered restore (atexit and terminate do this).
void RunExitRestores();
