#pragma once
// Child programs and the environment.

#include <string>

// What ends a child that has the caller's line before it ends by itself.
struct ChildWatch {
    int lineReadFd = -1, lineWriteFd = -1;  // watched for the caller's end, never read
    long long timeLeftMilliseconds = -1;    // then the child is ended; -1: no limit
    long long stallMilliseconds = -1;       // a line that takes nothing this long: caller gone
};

enum class ChildEnd { Exited, CallerGone, TimeUp };

class Processes {
  public:
    virtual ~Processes() = default;
    // Runs commandLine through /bin/sh -c and waits. callerFd >= 0 becomes the
    // child's stdin and stdout (a Zmodem sender reaches the caller that way);
    // fd 0, the door's own stdin, leaves the child the door's stdin and stdout.
    // Returns the exit status, or -1 when the program could not be started.
    // A child the watch ends gets SIGTERM, then SIGKILL a few seconds later,
    // its own children too; LastChildEnd() says why it ended.
    virtual int RunCommand(const std::string& commandLine, int callerFd,
                           const ChildWatch& watch) = 0;
    virtual ChildEnd LastChildEnd() const { return ChildEnd::Exited; }
    // The sysop's interactive shell ($SHELL, else /bin/sh), waited for.
    virtual int RunShell() = 0;
    virtual std::string GetEnv(const std::string& name) = 0;  // "" when unset
};
