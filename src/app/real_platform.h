#pragma once
// The platform of a real run, built from the environment:
//   QUILLO_COM<n>  the device of COM port n, "stdio" or "fd:<N>" (see line/posix_serial_line.h)
//   QUILLO_TELNET  "on" or "off": telnet on the caller's line (line/telnet_line.h);
//                  without it, a socket has telnet and other lines do not
//   QUILLO_CHARSET cp437, utf8 or auto: the caller's character set (line/charset_line.h)
//   QUILLO_CONSOLE a terminal device for the sysop when the door's standard
//                  streams are the caller's line, or when the door has no
//                  terminal of its own
// Nothing is opened by the constructor but the signal handlers; the line opens
// when the door opens its port, the sysop's terminal when it is first drawn on
// or read.
//
// The sysop's terminal is the door's own, unless its standard streams belong
// to the caller: when the open line is "stdio", or, before the line is open,
// when any QUILLO_COM<n> says "stdio". A run that never opens the line (LOCAL,
// SETUP, VERIFY) calls SetLocalRun(true) so that its streams are the sysop's
// whatever the environment says.

#include "line/batched_line.h"
#include "line/charset_line.h"
#include "line/posix_serial_line.h"
#include "line/telnet_line.h"
#include "platform/platform.h"
#include "platform/posix_processes.h"
#include "platform/real_clock.h"
#include "platform/terminal_view.h"
#include "terminal/virtual_screen.h"

// The rules above, apart from the objects they look at.
bool StandardStreamsAreCallers(bool localRun, bool lineOpen, bool lineUsesStdio,
                               bool someComPortIsStdio);
ConsoleChoice ChooseConsole(bool streamsAreCallers, bool haveOwnTerminal,
                            const std::string& consoleDevice);

class RealPlatform {
  public:
    RealPlatform();
    RealPlatform(const RealPlatform&) = delete;
    RealPlatform& operator=(const RealPlatform&) = delete;

    Platform& platform() { return platform_; }
    void SetLocalRun(bool local) { localRun_ = local; }
    // The door's last words stay on the sysop's terminal after it ends.
    void SetLeaveLastWords(bool leave) { view_.SetLeaveLastWords(leave); }

  private:
    bool StreamsAreCallers() const;

    bool localRun_ = false;
    bool someComPortIsStdio_ = false;
    bool haveOwnTerminal_ = false;
    std::string consoleDevice_;

    // Declared in the order they must be set up; torn down in reverse, so the
    // terminal is given back before the line's settings are restored.
    PosixSerialLine line_;
    TelnetLine telnet_;
    CharsetLine callerLine_;   // the door's view of line_, above its telnet
    BatchedLine batchedLine_;  // and that, a screen's bytes in one write
    VirtualScreen screen_;
    TerminalView view_;
    TerminalKeyboard keyboard_;
    RealClock clock_;
    PosixProcesses processes_;
    FlushingClock flushingClock_;
    FlushingMirror flushingMirror_;
    FlushingProcesses flushingProcesses_;
    Platform platform_;
};
