#pragma once
// Child programs and the environment.

#include <string>

class Processes {
public:
    virtual ~Processes() = default;
    // Runs commandLine through /bin/sh -c and waits. callerFd >= 0 becomes the
    // child's stdin and stdout (a Zmodem sender reaches the caller that way);
    // fd 0, the door's own stdin, leaves the child the door's stdin and stdout.
    // Returns the exit status, or -1 when the program could not be started.
    virtual int RunCommand(const std::string& commandLine, int callerFd) = 0;
    // The sysop's interactive shell ($SHELL, else /bin/sh), waited for.
    virtual int RunShell() = 0;
    virtual std::string GetEnv(const std::string& name) = 0;  // "" when unset
};
