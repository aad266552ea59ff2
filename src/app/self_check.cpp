#include "app/self_check.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <utility>

#include "app/environment_settings.h"
#include "dropfiles/drop_file.h"
#include "forms/config_files.h"
#include "forms/screen_files.h"
#include "frame/exit.h"
#include "frame/start_up.h"
#include "line/posix_serial_line.h"
#include "platform/files.h"
#include "platform/posix_processes.h"
#include "text/cp437.h"
#include "text/line_count.h"
#include "text/text.h"

namespace {

class Checks {
  public:
    void Ok(std::string text) { lines_.push_back({Verdict::Ok, std::move(text)}); }
    void Warn(std::string text) { lines_.push_back({Verdict::Warning, std::move(text)}); }
    void Fail(std::string text) { lines_.push_back({Verdict::Failure, std::move(text)}); }
    std::vector<CheckLine> Lines() && { return std::move(lines_); }

  private:
    std::vector<CheckLine> lines_;
};

// Names and settings are CP437, as SETUP and the BBS write them; the sysop's
// terminal shows UTF-8.
std::string Quoted(const std::string& text) {
    std::string quoted = "\"";
    AppendCp437AsUtf8(quoted, text);
    return quoted + "\"";
}

std::string WhyFailed(const FileError& error) {
    return ErrorText(error.errorNumber);
}

// The programs the door's wrappers run, and the Debian package of each; PAK
// has none on Linux.
struct Wrapper {
    const char* name;
    const char* program;
    const char* package;
};
constexpr Wrapper kWrappers[] = {
    {"ZSEND", "sz", "lrzsz"}, {"PKZIP", "zip", "zip"},   {"LHA", "lha", "jlha-utils"},
    {"ARJ", "arj", "arj"},    {"PAK", nullptr, nullptr},
};

// The file the shell would run for name, or "".
std::string FindOnPath(const std::string& name, const std::string& path) {
    if (name.find('/') != std::string::npos) return access(name.c_str(), X_OK) == 0 ? name : "";
    size_t start = 0;
    while (start <= path.size()) {
        size_t colon = path.find(':', start);
        if (colon == std::string::npos) colon = path.size();
        std::string directory = path.substr(start, colon - start);
        if (directory.empty()) directory = ".";
        const std::string candidate = directory + "/" + name;
        struct stat info {};
        if (stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
            access(candidate.c_str(), X_OK) == 0)
            return candidate;
        start = colon + 1;
    }
    return "";
}

std::string FirstWord(const std::string& command) {
    const std::string trimmed = Trim(command);
    return trimmed.substr(0, trimmed.find(' '));
}

bool CheckConfiguration(Checks& checks, Door& door, const std::string& path) {
    try {
        ReadConfiguration(door, path);
    } catch (const FileError& error) {
        checks.Fail("configuration " + path + ": " + WhyFailed(error) +
                    " (quillo SETUP item 1 writes it)");
        return false;
    } catch (const BadSetting& bad) {
        checks.Fail("configuration " + path + ": " + bad.text);
        return false;
    }
    const DoorState& state = door.state;
    const bool wrapperNamed = !door.platform.processes.GetEnv("QUILLO_DROP_FILE").empty();
    checks.Ok("configuration " + path + ": drop file " + state.dropFilePath +
              (wrapperNamed ? " (QUILLO_DROP_FILE)" : "") + ", BBS " + Quoted(state.bbsName) +
              ", sysop " + Quoted(state.sysopName));
    return true;
}

bool CheckDropFile(Checks& checks, Door& door) {
    const std::string what = "drop file " + door.state.dropFilePath;
    DropFileRead read;
    try {
        read = ReadDropFile(door);
    } catch (const FileError& error) {
        const bool missing = error.errorNumber == ErrorNumber::NotFound;
        checks.Fail(
            what + ": " + WhyFailed(error) +
            (missing ? " (the BBS writes it for each caller: check as it starts the door)" : ""));
        return false;
    } catch (const DoorFault& fault) {
        checks.Fail(what + ": " + ErrorText(fault.number));
        return false;
    }
    switch (read.refusal) {
        case DropFileRefusal::None:
            break;
        case DropFileRefusal::UnknownName:
            checks.Fail(what + ": not a name the door reads (DOOR.SYS, DOOR32.SYS, PCBOARD.SYS, " +
                        "USERS.SYS, CALLINFO.BBS, CHAIN.TXT, DORINFOx.DEF, SFDOORS.DAT, " +
                        "USERINFO.DAT, GTUSER.BBS)");
            return false;
        case DropFileRefusal::TooShort:
            checks.Fail(what + ": too short for its kind");
            return false;
        case DropFileRefusal::NoConnectionSpeed:
            checks.Warn(what + ": names no connection; the door would end at once");
            return false;
    }
    const DoorState& state = door.state;
    std::string line = "COM" + std::to_string(state.comPort) + " at " + state.connectSpeed;
    if (state.dropKind == DropKind::Door32Sys)
        line = "comm type " + std::to_string(static_cast<int>(state.commType)) + ", handle " +
               std::to_string(state.lineHandle) + ", " + line;
    checks.Ok(what + " (" + std::string(DropKindName(state.dropKind)) + "): caller " +
              Quoted(state.userName) + ", level " + std::to_string(state.securityLevel) + ", " +
              std::to_string(state.minutesLeftAtStart) + " minutes left, node " +
              std::to_string(state.nodeNumber) + ", " + line);
    return true;
}

// The host hands the descriptor over, so one missing in a check run by hand
// is only a warning. It is looked at, never opened: opening would start
// telnet on a caller's socket.
void CheckInheritedLine(Checks& checks, const std::string& what, int fd) {
    const LineKind kind = DescriptorKind(fd);
    if (kind != LineKind::Socket && kind != LineKind::Terminal)
        checks.Warn(what + ": descriptor " + std::to_string(fd) +
                    " is no socket or terminal here; the host hands it to the door");
    else
        checks.Ok(what + ": descriptor " + std::to_string(fd) + ", " + LineKindName(kind));
}

// What DOOR32.SYS hands over, as the door decides it (ChooseCallerLine), with
// a warning when that is not what the file said; false when the COM port is
// the line, checked as the other drop files' port.
bool CheckDoor32Line(Checks& checks, Door& door) {
    const CallerLineChoice choice = ChooseCallerLine(door);
    if (choice.none) {
        checks.Fail("line: no line for the caller: " + choice.departure);
        return true;
    }
    if (choice.name == "stdio") {
        const std::string streams = "line: the door's standard input and output (" +
                                    std::string(LineKindName(DescriptorKind(STDIN_FILENO))) + ")";
        if (choice.departure.empty())
            checks.Ok(streams + ": DOOR32.SYS comm type 0");
        else
            checks.Warn(streams + ", not the drop file's line: " + choice.departure);
        return true;
    }
    if (!choice.name.empty()) {
        CheckInheritedLine(checks, "line: DOOR32.SYS hands over", door.state.lineHandle);
        return true;
    }
    checks.Warn("line: COM" + std::to_string(door.state.comPort) +
                ", not the drop file's line: " + choice.departure);
    return false;
}

// The line the door would take, found as the door finds it (OpenCallerLine).
void CheckCallerLine(Checks& checks, Door& door) {
    const DoorState& state = door.state;
    if (state.connectSpeed == "LOCAL") {
        checks.Ok("line: the drop file names a local caller; no line is opened");
        return;
    }
    if (state.dropKind == DropKind::Door32Sys && CheckDoor32Line(checks, door)) return;
    const std::string port = "COM" + std::to_string(state.comPort);
    const std::string device = DevicePathForComPort(state.comPort);
    if (device.empty()) {
        checks.Fail("line: " + port + " names no device");
        return;
    }
    if (device == "stdio") {
        checks.Ok("line: " + port + " is the door's standard input and output (QUILLO_COM" +
                  std::to_string(state.comPort) + "=stdio)");
        return;
    }
    if (const std::optional<int> fd = InheritedDescriptor(device)) {
        CheckInheritedLine(checks, "line: " + port + " is " + device, *fd);
        return;
    }
    // Never tried: the host's listener would take the check for its door.
    if (const std::optional<HostAndPort> target = ConnectTarget(device)) {
        checks.Ok("line: " + port + " is " + device + ": the door connects to " + target->host +
                  " port " + target->port + " when it starts, telnet off");
        return;
    }
    // The door's own device handling, without the telnet layer above it.
    PosixSerialLine probe;
    errno = 0;
    if (probe.Open(state.comPort, state.comIrq)) {
        probe.Close();
        checks.Ok("line: " + port + " is " + device + " and opens");
        return;
    }
    const std::string why = errno != 0 ? std::string(": ") + std::strerror(errno) : "";
    checks.Fail("line: " + port + " is " + device + " and cannot be opened" + why + " (QUILLO_COM" +
                std::to_string(state.comPort) + " names another device)");
}

void CheckProgram(Checks& checks, const std::string& role, const std::string& name) {
    const std::string path = ChildPath();
    const std::string found = FindOnPath(name, path);
    if (found.empty()) {
        checks.Fail(role + " " + name + ": not found in " + LibexecDir() + " or on PATH");
        return;
    }
    for (const Wrapper& wrapper : kWrappers) {
        if (name != wrapper.name || found != LibexecDir() + "/" + name) continue;
        if (wrapper.program == nullptr) {
            checks.Fail(role + " " + name + ": has no Linux archiver; choose another in " +
                        "quillo SETUP item 1");
            return;
        }
        const std::string program = FindOnPath(wrapper.program, path);
        if (program.empty()) {
            checks.Fail(role + " " + name + ": " + found + " runs " + wrapper.program +
                        ", which is not installed (Debian package " + wrapper.package + ")");
        } else {
            checks.Ok(role + " " + name + ": " + found + ", which runs " + program);
        }
        return;
    }
    checks.Ok(role + " " + name + ": " + found);
}

void CheckSysopConfig(Checks& checks) {
    SysopConfig config;
    try {
        config = ReadSysopConfig("sysop.cfg");
    } catch (const FileError& error) {
        checks.Fail("sysop.cfg: " + WhyFailed(error) + " (quillo SETUP item 1 writes it)");
        return;
    }
    checks.Ok("sysop.cfg: downloads " + Quoted(config.downloadAllowed) + ", sender " +
              Quoted(config.protocolCommand) + " " + Quoted(config.protocolArguments) +
              ", archiver " + Quoted(config.archiverCommand));
    if (config.downloadAllowed != "Y") return;  // no download runs either program
    CheckProgram(checks, "sender", FirstWord(config.protocolCommand));
    CheckProgram(checks, "archiver", FirstWord(config.archiverCommand));
}

struct ArticleRead {
    int64_t lines = 0;
    TextCoding coding = TextCoding::Cp437;
};

// The article's lines as the reader counts them, and the coding it is read in,
// in one pass.
ArticleRead ReadArticle(const MenuFileRecord& article) {
    LineCounter counter;
    TextCodingScan coding;
    ReadFileInBlocks(article.fileName, [&](std::string_view block) {
        CountLinesIn(counter, block);
        coding.Feed(block);
    });
    const bool art = ToUpper(article.articleType) == "A";
    return {FinishLineCount(counter), coding.Coding(art ? TextKind::Art : TextKind::Text)};
}

// The problems of one article slot, if any; true when it has none.
bool CheckArticle(Checks& checks, const std::string& menuFile, int slot,
                  const MenuFileRecord& article) {
    const std::string what =
        menuFile + " article " + std::to_string(slot) + ", " + article.fileName;
    if (!FileExists(article.fileName)) {
        checks.Fail(what + ": File not found");
        return false;
    }
    if (article.description == kEmptySlot) return true;  // the verifier does not count it
    int64_t lines = 0;
    try {
        const ArticleRead read = ReadArticle(article);
        lines = read.lines;
        if (read.coding == TextCoding::Utf8) checks.Ok(what + ": read as UTF-8, shown in CP437");
    } catch (const FileError& error) {
        checks.Fail(what + ": " + WhyFailed(error));
        return false;
    }
    if (static_cast<float>(lines) == article.lineCount) return true;
    const std::string stale = what + ": " + std::to_string(lines) + " lines, " +
                              std::to_string(static_cast<int64_t>(article.lineCount)) +
                              " stored (quillo VERIFY stores the counts)";
    // An ANSI article is shown whole, whatever its count says.
    if (ToUpper(article.articleType) == "A")
        checks.Warn(stale);
    else
        checks.Fail(stale);
    return false;
}

void CheckMenus(Checks& checks) {
    MenuList titles;
    bool titlesRead = true;
    try {
        titles = ReadMenuList("menu.cfg");
        int titled = 0;
        for (int menu = 1; menu <= kMenuCount; ++menu) titled += titles[menu] != kEmptySlot;
        checks.Ok("menu.cfg: " + std::to_string(titled) + " of 15 menus titled");
    } catch (const FileError& error) {
        checks.Fail("menu.cfg: " + WhyFailed(error) + " (quillo SETUP item 5 writes it)");
        titlesRead = false;
    }
    int emptyMenus = 0;
    for (int menu = 1; menu <= kMenuCount; ++menu) {
        const std::string menuFile = MenuFileName(menu);
        const bool titled = !titlesRead || titles[menu] != kEmptySlot;
        MenuFileRecords records;
        try {
            records = ReadMenuFile(menuFile);
        } catch (const FileError& error) {
            // The door never opens an untitled menu's file, but the verifier does.
            if (titled)
                checks.Fail(menuFile + ": " + WhyFailed(error));
            else
                checks.Warn(menuFile + ": " + WhyFailed(error) + " (quillo VERIFY needs it)");
            continue;
        }
        int articles = 0;
        bool sound = true;
        for (int slot = 1; slot <= kArticleSlots; ++slot) {
            if (EqualsNoCase(records[slot].fileName, kEmptySlot)) continue;
            ++articles;
            sound = CheckArticle(checks, menuFile, slot, records[slot]) && sound;
        }
        if (articles == 0 && !titled) {
            ++emptyMenus;
        } else if (!titled) {
            checks.Warn(menuFile + ": " + std::to_string(articles) +
                        " article(s) in a menu titled EMPTY, which callers cannot choose");
        } else if (sound) {
            checks.Ok(menuFile + ": " + std::to_string(articles) +
                      " article(s), every file there, line counts as stored");
        }
    }
    if (emptyMenus > 0) checks.Ok(std::to_string(emptyMenus) + " empty menu(s), their files there");
}

// A missing screen file costs every caller a "File not found!" and a pause.
void CheckScreenFiles(Checks& checks) {
    bool both = true;
    for (const auto& [name, when] :
         {std::pair{kHelloScreenFile, "on arrival"}, std::pair{kGoodbyeScreenFile, "on leaving"}}) {
        if (FileExists(name)) continue;
        both = false;
        checks.Warn(std::string(name) + ": File not found; callers see \"File not found!\" " +
                    when + " (quillo SETUP item 1 or 5 writes a first one)");
    }
    if (both) checks.Ok(std::string(kHelloScreenFile) + " and " + kGoodbyeScreenFile + ": there");
}

// Whether the door could append to name here, without creating or changing it.
void CheckAppendable(Checks& checks, const std::string& name) {
    const bool exists = FileExists(name);
    const std::string target = exists ? ResolvePath(name) : ".";
    if (faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) == 0) {
        checks.Ok(name + (exists ? ": can be appended to" : ": not there yet; can be made here"));
        return;
    }
    checks.Fail(name + ": cannot be " + (exists ? "appended to: " : "made here: ") +
                std::strerror(errno));
}

const char* Mark(Verdict verdict) {
    switch (verdict) {
        case Verdict::Ok:
            return "ok       ";
        case Verdict::Warning:
            return "warning  ";
        case Verdict::Failure:
            return "failure  ";
    }
    return "";
}

int CountOf(const std::vector<CheckLine>& lines, Verdict verdict) {
    int count = 0;
    for (const CheckLine& line : lines) count += line.verdict == verdict;
    return count;
}

}  // namespace

std::vector<CheckLine> CheckLibrary(Door& door, const std::string& configPath) {
    Checks checks;
    for (const BadSetting& bad : BadEnvironmentSettings()) checks.Fail(bad.text);
    if (CheckConfiguration(checks, door, configPath) && CheckDropFile(checks, door))
        CheckCallerLine(checks, door);
    CheckSysopConfig(checks);
    CheckMenus(checks);
    CheckScreenFiles(checks);
    CheckAppendable(checks, "quillo.log");
    CheckAppendable(checks, "PORTIC.ERR");
    return std::move(checks).Lines();
}

std::string CheckReport(const std::vector<CheckLine>& lines) {
    std::string report;
    for (const CheckLine& line : lines) report += Mark(line.verdict) + line.text + "\n";
    const int failures = CountOf(lines, Verdict::Failure);
    report += "Checked the library in " + CurrentDirectory() + ": " +
              std::to_string(CountOf(lines, Verdict::Ok)) + " ok, " +
              std::to_string(CountOf(lines, Verdict::Warning)) + " warning(s), " +
              std::to_string(failures) + " failure(s)" +
              (failures > 0 ? "; put them right before the first caller.\n" : ".\n");
    return report;
}

int CheckExitCode(const std::vector<CheckLine>& lines) {
    return CountOf(lines, Verdict::Failure) > 0 ? 1 : 0;
}
