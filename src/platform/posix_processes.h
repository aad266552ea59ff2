#pragma once
// Child programs through /bin/sh, with the door's libexec wrappers first on
// PATH. The parent ignores SIGINT and SIGQUIT while it waits, as system() does,
// so a Ctrl-C meant for the child does not end the door.
//
// When the door's standard streams are the caller's line, nothing meant for
// the sysop reaches them: a child's stderr (and its stdin and stdout, unless it
// is handed the line) go to the sysop's console device, or /dev/null without
// one, and the interactive shell runs only on that device, never on the
// caller's line. A console device also gets every child's stderr and the shell
// when the door's streams are not the caller's.

#include <functional>
#include <string>

#include "platform/processes.h"

// Where the sysop is, as the process layer needs to know it.
struct SysopConsole {
    bool streamsAreCallers = false;  // the door's stdin/stdout are the caller's line
    int fd = -1;                     // the sysop's terminal device (QUILLO_CONSOLE), if open
};

// <dir of the executable>/libexec when it exists (the build tree), else
// <dir>/../libexec/quillo (installed).
std::string LibexecDir();
// The PATH a child gets: the wrappers first, then the door's own.
std::string ChildPath();
std::string EnvironmentValue(const std::string& name);  // "" when unset

class PosixProcesses : public Processes {
  public:
    int RunCommand(const std::string& commandLine, int callerFd, const ChildWatch& watch) override;
    ChildEnd LastChildEnd() const override { return lastEnd_; }
    int RunShell() override;
    std::string GetEnv(const std::string& name) override;

    void SetSysopConsole(std::function<SysopConsole()> console) { console_ = std::move(console); }
    // Called around every child on the sysop's terminal: hand it over, take it back.
    void SetTerminalHandOver(std::function<void()> release, std::function<void()> retake) {
        release_ = std::move(release);
        retake_ = std::move(retake);
    }

  private:
    SysopConsole Console() const { return console_ ? console_() : SysopConsole{}; }

    std::function<SysopConsole()> console_;
    std::function<void()> release_, retake_;
    ChildEnd lastEnd_ = ChildEnd::Exited;
};
