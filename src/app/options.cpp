#include "app/options.h"

#include <cstdio>

#include "app/real_platform.h"
#include "app/self_check.h"
#include "build_id.h"

namespace {

constexpr const char* kDefaultConfigFile = "quillo!.cfg";
constexpr int kUsageExitCode = 2;

int RunCheck(const std::string& configPath) {
    RealPlatform real;
    real.SetLocalRun(true);
    Door door(real.platform());
    const std::vector<CheckLine> lines = CheckLibrary(door, configPath);
    std::fputs(CheckReport(lines).c_str(), stdout);
    return CheckExitCode(lines);
}

}  // namespace

Option OptionOf(const std::vector<std::string>& words) {
    if (words.empty()) return {};
    const std::string& first = words[0];
    if (first == "-h" || first == "--help") return {OptionKind::Help, first, ""};
    if (first == "-V" || first == "--version") return {OptionKind::Version, first, ""};
    if (first == "--check")
        return {OptionKind::Check, first, words.size() > 1 ? words[1] : kDefaultConfigFile};
    if (first.starts_with("--")) return {OptionKind::Unknown, first, ""};
    return {};
}

std::string UsageText() {
    return R"(Usage:
  quillo <config file> [/<irq>] [LOCAL]   the door for one caller (config file as SETUP
                                          writes it: quillo!.cfg)
  quillo LOCAL                            the door at the console, for the sysop alone
  quillo SETUP                            the sysop's setup utility
  quillo VERIFY                           count every article's lines, store the counts
  quillo --check [config file]            check the library and the set-up before the
                                          first caller (default quillo!.cfg); changes nothing
  quillo -h | --help                      this text
  quillo -V | --version                   the version and the build

The door reads its library (sysop.cfg, menu.cfg, menu1.cfg to menu15.cfg, the
articles) from its working directory and writes quillo.log and PORTIC.ERR there:
start it in the library's directory. The config file and the drop file it names
may be anywhere.

Environment:
  QUILLO_COM1 .. QUILLO_COM4  the device of COM port n (default /dev/ttyS<n-1>),
                              "stdio": the door's own standard input and output,
                              "fd:<N>": a socket or terminal inherited as descriptor N, or
                              "connect:HOST:PORT": a host listening for the door
  QUILLO_TELNET               on or off: telnet on the caller's line (default: on for
                              a socket handed over, off for a terminal, a serial
                              device or a connect: socket)
  QUILLO_CHARSET              the caller's character set: cp437 (default), utf8, auto
  QUILLO_ZMODEM_ESCAPE        on or off: the sender escapes every control byte (default:
                              on for the standard streams and a connect: socket,
                              off elsewhere)
  QUILLO_CONSOLE              a terminal device for the sysop's screen and keys when
                              the standard streams belong to the caller
  QUILLO_DROP_FILE            the drop file, in place of line 1 of the config file
                              (the host wrapper's --host sets it)
  QUILLO_TRACE                a file for one timestamped line per event on the line:
                              drop file, hand-over, telnet, probes, programs run

See quillo(1).
)";
}

std::string VersionText() {
    return std::string("quillo ") + QUILLO_VERSION + ", build " + QUILLO_BUILD + "\n";
}

std::optional<int> RunOption(const std::vector<std::string>& words) {
    const Option option = OptionOf(words);
    switch (option.kind) {
        case OptionKind::None:
            return std::nullopt;
        case OptionKind::Help:
            std::fputs(UsageText().c_str(), stdout);
            return 0;
        case OptionKind::Version:
            std::fputs(VersionText().c_str(), stdout);
            return 0;
        case OptionKind::Check:
            return RunCheck(option.checkPath);
        case OptionKind::Unknown:
            std::fprintf(stderr, "quillo: unknown option %s\n%s", option.word.c_str(),
                         UsageText().c_str());
            return kUsageExitCode;
    }
    return std::nullopt;
}
