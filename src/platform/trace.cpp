#include "platform/trace.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>

#include "platform/posix_processes.h"
#include "platform/system_log.h"

namespace {

struct TraceFile {
    std::mutex mutex;  // the telnet relay's thread traces too
    std::string path;
    size_t boundBytes = kTraceBoundBytes;
    int fd = -1;
};

TraceFile& File() {
    static TraceFile file;
    return file;
}

int OpenForAppending(const std::string& path) {
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
}

// The line goes to the file the path names now: another node may have moved a
// full one aside. A full file of this door's becomes <file>.1.
void KeepWithinBound(TraceFile& file, size_t lineBytes) {
    struct stat named {};
    struct stat mine {};
    const bool same = stat(file.path.c_str(), &named) == 0 && fstat(file.fd, &mine) == 0 &&
                      mine.st_ino == named.st_ino && mine.st_dev == named.st_dev;
    if (same && static_cast<size_t>(named.st_size) + lineBytes <= file.boundBytes) return;
    if (same && named.st_size > 0) std::rename(file.path.c_str(), (file.path + ".1").c_str());
    close(file.fd);
    file.fd = OpenForAppending(file.path);
}

std::string Stamp() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() %
        1000;
    std::tm local{};
    localtime_r(&seconds, &local);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d.%03d [%d] ",
                  local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                  local.tm_min, local.tm_sec, static_cast<int>(millis), static_cast<int>(getpid()));
    return text;
}

}  // namespace

void StartTraceFromEnvironment() {
    const std::string path = EnvironmentValue("QUILLO_TRACE");
    if (path.empty()) return;
    StartTrace(path);
    if (!TraceOn()) LogToSystem("QUILLO_TRACE: cannot open " + path);
}

void StartTrace(const std::string& path, size_t boundBytes) {
    TraceFile& file = File();
    const std::lock_guard lock(file.mutex);
    if (file.fd >= 0) close(file.fd);
    file.path = path;
    file.boundBytes = boundBytes;
    file.fd = path.empty() ? -1 : OpenForAppending(path);
    trace_detail::on = file.fd >= 0;
}

void Trace(std::string_view event) {
    if (!TraceOn()) return;
    const std::string line = Stamp() + TraceBytes(event) + "\n";
    TraceFile& file = File();
    const std::lock_guard lock(file.mutex);
    KeepWithinBound(file, line.size());
    if (file.fd < 0) return;
    [[maybe_unused]] const ssize_t written = write(file.fd, line.data(), line.size());
}

std::string DescribeDescriptor(int fd) {
    struct stat info {};
    if (fstat(fd, &info) != 0) return "closed";
    if (S_ISSOCK(info.st_mode)) {
        sockaddr_storage address{};
        socklen_t length = sizeof address;
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
        if (address.ss_family == AF_UNIX) return "Unix-domain socket";
        if (address.ss_family == AF_INET || address.ss_family == AF_INET6) return "TCP socket";
        return "socket";
    }
    if (isatty(fd)) {
        char name[256];
        return ttyname_r(fd, name, sizeof name) == 0 ? std::string("terminal ") + name : "terminal";
    }
    if (S_ISFIFO(info.st_mode)) return "pipe";
    if (S_ISCHR(info.st_mode)) return "character device";
    if (S_ISREG(info.st_mode)) return "file";
    return "descriptor";
}

std::string TraceBytes(std::string_view bytes) {
    std::string shown;
    shown.reserve(bytes.size());
    for (const char byte : bytes) {
        const auto value = static_cast<unsigned char>(byte);
        if (value >= 0x20 && value != 0x7F) {
            shown += byte;
            continue;
        }
        char escaped[8];
        std::snprintf(escaped, sizeof escaped, "\\x%02x", value);
        shown += escaped;
    }
    return shown;
}
