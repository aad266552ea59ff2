#pragma once
// The host ends a door with SIGHUP (the caller hung up) or SIGTERM, and kills
// it a few seconds later. The handlers only raise a flag and wake the waits;
// the door then takes its carrier-lost path and exits normally, so files are
// flushed and terminals restored by the objects that changed them.

#include <csignal>

// SIGHUP, SIGTERM and SIGINT set the hang-up flag; SIGPIPE is ignored (a send
// to a closed line reports an error instead). Safe to call more than once.
void InstallSignalHandlers();
bool HangupSignalled();
// Readable once a hang-up signal arrived: for poll() beside the line and keys.
// -1 before InstallSignalHandlers.
int SignalWakeFd();
// Clears the flag and drains the wake pipe (tests raise the signals).
void ResetHangupSignal();
// For a child about to exec: default dispositions, nothing blocked.
void RestoreDefaultSignalsForChild();

// While a child runs, the terminal's Ctrl-C and Ctrl-\ are the child's
// business: ignored for the life of the object, then as they were.
class InterruptsIgnored {
  public:
    InterruptsIgnored();
    ~InterruptsIgnored();
    InterruptsIgnored(const InterruptsIgnored&) = delete;
    InterruptsIgnored& operator=(const InterruptsIgnored&) = delete;

  private:
    struct sigaction savedInterrupt_ {};
    struct sigaction savedQuit_ {};
};
