#include "app/real_platform.h"

#include <unistd.h>

#include "platform/signals.h"
#include "platform/trace.h"

namespace {

constexpr int kHighestComPort = 4;

bool AnyComPortIsStdio() {
    for (int port = 1; port <= kHighestComPort; ++port)
        if (DevicePathForComPort(port) == "stdio") return true;
    return false;
}

// A socket the door connected to itself comes from a host that took telnet off.
bool TelnetChosen(const std::string& setting, bool lineIsSocket, bool connected) {
    const bool handedSocket = lineIsSocket && !connected;
    const bool on = TelnetWanted(setting, handedSocket);
    if (!TraceOn()) return on;
    const bool byLine = TelnetWanted(setting, !handedSocket) != on;  // the setting decided nothing
    const std::string why = byLine ? (connected      ? "a socket the door connected"
                                      : lineIsSocket ? "a socket"
                                                     : "not a socket")
                                   : "QUILLO_TELNET=" + setting;
    Trace(std::string("telnet: ") + (on ? "on" : "off") + " (" + why + ")");
    return on;
}

}  // namespace

RealPlatform::RealPlatform()
    : someComPortIsStdio_(AnyComPortIsStdio()),
      haveOwnTerminal_(isatty(STDIN_FILENO) && isatty(STDOUT_FILENO)),
      consoleDevice_(EnvironmentValue("QUILLO_CONSOLE")),
      telnet_(line_,
              [this] {
                  return TelnetChosen(EnvironmentValue("QUILLO_TELNET"), line_.IsSocket(),
                                      line_.Connected());
              }),
      callerLine_(telnet_, ParseCallerCharset(EnvironmentValue("QUILLO_CHARSET"))),
      batchedLine_(callerLine_),
      view_(
          [this] { return ChooseConsole(StreamsAreCallers(), haveOwnTerminal_, consoleDevice_); }),
      keyboard_(view_),
      flushingClock_(clock_, batchedLine_),
      flushingMirror_(view_, batchedLine_),
      flushingProcesses_(processes_, batchedLine_),
      platform_{batchedLine_, screen_,        flushingMirror_,
                keyboard_,    flushingClock_, flushingProcesses_} {
    InstallSignalHandlers();
    StartTraceFromEnvironment();
    processes_.SetSysopConsole([this] {
        return SysopConsole{StreamsAreCallers(), view_.ConsoleDeviceFd()};
    });
    processes_.SetTerminalHandOver([this] { view_.Suspend(); }, [this] { view_.Resume(); });
}

bool StandardStreamsAreCallers(bool localRun, bool lineOpen, bool lineUsesStdio,
                               bool someComPortIsStdio) {
    if (localRun) return false;
    return lineOpen ? lineUsesStdio : someComPortIsStdio;
}

ConsoleChoice ChooseConsole(bool streamsAreCallers, bool haveOwnTerminal,
                            const std::string& consoleDevice) {
    const ConsoleChoice device{ConsoleChoice::Kind::Device, consoleDevice};
    if (!streamsAreCallers && haveOwnTerminal) return {ConsoleChoice::Kind::OwnTerminal, ""};
    return consoleDevice.empty() ? ConsoleChoice{} : device;
}

bool RealPlatform::StreamsAreCallers() const {
    return StandardStreamsAreCallers(localRun_, line_.IsOpen(), line_.UsesStdio(),
                                     someComPortIsStdio_);
}
