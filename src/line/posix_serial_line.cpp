#include "line/posix_serial_line.h"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>

#include "platform/exit_guard.h"
#include "platform/signals.h"
#include "platform/trace.h"
#include "text/text.h"

namespace {

constexpr size_t kMostBufferedBytes = 64 * 1024;
constexpr size_t kLargestWrite = 4096;
// A host that listens for its door answers at once; one that does not is no line.
constexpr int kConnectMilliseconds = 10000;

bool HasModemLines(int fd) {
    int bits = 0;
    return ioctl(fd, TIOCMGET, &bits) == 0;
}

// A screen is many small writes: held for the caller's delayed acknowledgement
// (Nagle), each would wait up to 40 ms. A Unix-domain socket has no such delay.
void SendWithoutDelay(int fd) {
    const int on = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

}  // namespace

bool IsSocketDescriptor(int fd) {
    struct stat info {};
    return fstat(fd, &info) == 0 && S_ISSOCK(info.st_mode);
}

LineKind DescriptorKind(int fd) {
    struct stat info {};
    if (fd < 0 || fstat(fd, &info) != 0) return LineKind::None;
    if (S_ISSOCK(info.st_mode)) return LineKind::Socket;
    if (isatty(fd)) return LineKind::Terminal;
    return S_ISFIFO(info.st_mode) ? LineKind::Pipe : LineKind::Other;
}

std::string DevicePathForComPort(int comPort) {
    if (comPort < 1) return "";
    const std::string variable = "QUILLO_COM" + std::to_string(comPort);
    const char* value = std::getenv(variable.c_str());
    if (value != nullptr && *value != '\0') {
        if (EqualsNoCase(value, "stdio")) return "stdio";
        return value;
    }
    return "/dev/ttyS" + std::to_string(comPort - 1);
}

std::optional<int> InheritedDescriptor(const std::string& name) {
    if (name.size() < 4 || !EqualsNoCase(name.substr(0, 3), "fd:")) return std::nullopt;
    int fd = -1;
    const char* first = name.data() + 3;
    const char* last = name.data() + name.size();
    const auto [end, error] = std::from_chars(first, last, fd);
    if (error != std::errc{} || end != last || fd < 0) return std::nullopt;
    return fd;
}

std::optional<HostAndPort> ConnectTarget(const std::string& name) {
    const std::string prefix = "connect:";
    if (name.size() <= prefix.size() || !EqualsNoCase(name.substr(0, prefix.size()), prefix))
        return std::nullopt;
    const std::string rest = name.substr(prefix.size());
    const size_t colon = rest.rfind(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 == rest.size()) return std::nullopt;
    std::string host = rest.substr(0, colon);
    if (host.size() > 2 && host.front() == '[' && host.back() == ']')
        host = host.substr(1, host.size() - 2);
    return HostAndPort{host, rest.substr(colon + 1)};
}

namespace {

// Waits for a non-blocking connect to finish; true when it succeeded.
bool ConnectFinished(int fd) {
    pollfd out{fd, POLLOUT, 0};
    int ready;
    while ((ready = poll(&out, 1, kConnectMilliseconds)) < 0 && errno == EINTR) {
    }
    int error = 0;
    socklen_t length = sizeof error;
    if (ready <= 0 || getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0) return false;
    errno = error;
    return error == 0;
}

// A connected non-blocking socket to the first address that answers; -1 if none.
int ConnectTo(const HostAndPort& target) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(target.host.c_str(), target.port.c_str(), &hints, &found) != 0) return -1;
    int fd = -1;
    for (const addrinfo* address = found; address != nullptr; address = address->ai_next) {
        fd = socket(address->ai_family, address->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC,
                    address->ai_protocol);
        if (fd < 0) continue;
        const int started = connect(fd, address->ai_addr, address->ai_addrlen);
        if (started == 0 || (errno == EINPROGRESS && ConnectFinished(fd))) break;
        close(fd);
        fd = -1;
    }
    freeaddrinfo(found);
    return fd;
}

}  // namespace

PosixSerialLine::PosixSerialLine(int stdinFd, int stdoutFd)
    : stdinFd_(stdinFd), stdoutFd_(stdoutFd) {}

PosixSerialLine::~PosixSerialLine() {
    Close();
}

bool PosixSerialLine::Open(int16_t comPort, int16_t /*irq*/) {
    Close();
    const std::string device = DevicePathForComPort(comPort);
    if (TraceOn()) Trace("line: COM" + std::to_string(comPort) + " is " + device);
    return OpenNamed(device);
}

bool PosixSerialLine::OpenNamed(const std::string& name) {
    const bool opened = OpenByName(name);
    if (TraceOn()) TraceOpened(name, opened);
    return opened;
}

// The hand-over as the trace shows it: what the line is, or why it is not.
void PosixSerialLine::TraceOpened(const std::string& name, bool opened) const {
    const int error = errno;
    if (opened) {
        const std::string descriptors =
            readFd_ == writeFd_
                ? "descriptor " + std::to_string(readFd_)
                : "descriptors " + std::to_string(readFd_) + " and " + std::to_string(writeFd_);
        Trace("line: " + name + ": " + DescribeDescriptor(readFd_) + " on " + descriptors);
    } else if (const std::optional<int> fd = InheritedDescriptor(name)) {
        Trace("line: " + name + ": not taken: descriptor " + std::to_string(*fd) + " is " +
              DescribeDescriptor(*fd) + ", no socket or terminal");
    } else {
        Trace("line: " + name + ": not opened: " + std::strerror(error));
    }
}

bool PosixSerialLine::OpenByName(const std::string& name) {
    Close();
    if (name.empty()) return false;
    hungUp_ = false;
    if (name == "stdio") return OpenStdio();
    if (const std::optional<int> fd = InheritedDescriptor(name)) return OpenInherited(*fd);
    if (const std::optional<HostAndPort> target = ConnectTarget(name))
        return OpenConnected(*target);
    return OpenDevice(name);
}

LineKind PosixSerialLine::KindOfNamed(const std::string& name) const {
    if (name == "stdio") return DescriptorKind(stdinFd_);
    const std::optional<int> fd = InheritedDescriptor(name);
    return fd ? DescriptorKind(*fd) : LineKind::None;
}

bool PosixSerialLine::OpenDevice(const std::string& path) {
    const int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    readFd_ = writeFd_ = fd;
    usesStdio_ = false;
    ownsFd_ = true;
    hasModemLines_ = HasModemLines(fd);
    TakeTerminal(fd, true);
    return true;
}

// A socket or a terminal; anything else (a closed number, a file, a pipe the
// host left open by mistake) is no caller's line.
bool PosixSerialLine::OpenInherited(int fd) {
    const bool socket = IsSocketDescriptor(fd);
    if (!socket && !isatty(fd)) return false;
    const int flags = fcntl(fd, F_GETFL);
    if (flags < 0) return false;
    inheritedFlags_ = flags;
    fcntl(fd, F_SETFL, flags | O_NONBLOCK);
    // Other children (the archiver, the sysop's shell) do not get the caller.
    fcntl(fd, F_SETFD, fcntl(fd, F_GETFD) | FD_CLOEXEC);
    readFd_ = writeFd_ = fd;
    // A descriptor among the standard streams makes them the caller's.
    usesStdio_ = fd <= STDERR_FILENO;
    ownsFd_ = false;
    isSocket_ = socket;
    hasModemLines_ = !socket && HasModemLines(fd);
    if (socket) SendWithoutDelay(fd);
    if (!socket) TakeTerminal(fd, hasModemLines_);
    return true;
}

bool PosixSerialLine::OpenConnected(const HostAndPort& target) {
    const int fd = ConnectTo(target);
    if (fd < 0) return false;
    readFd_ = writeFd_ = fd;
    usesStdio_ = false;
    ownsFd_ = true;
    isSocket_ = true;
    connected_ = true;
    SendWithoutDelay(fd);
    return true;
}

bool PosixSerialLine::OpenStdio() {
    if (fcntl(stdinFd_, F_GETFL) < 0 || fcntl(stdoutFd_, F_GETFL) < 0) return false;
    readFd_ = stdinFd_;
    writeFd_ = stdoutFd_;
    usesStdio_ = true;
    isSocket_ = IsSocketDescriptor(stdinFd_);  // started by inetd or the like
    if (isSocket_) SendWithoutDelay(writeFd_);
    hasModemLines_ = HasModemLines(stdinFd_);
    if (isatty(stdinFd_)) TakeTerminal(stdinFd_, false);
    return true;
}

void PosixSerialLine::TakeTerminal(int fd, bool hardwareFlow) {
    termios settings{};
    if (tcgetattr(fd, &settings) != 0) return;  // a socket or a pipe
    termios raw = settings;
    cfmakeraw(&raw);  // keeps the speed
    raw.c_cflag |= CREAD;
    if (hardwareFlow) raw.c_cflag |= CRTSCTS;
    // Closing must never hang up the caller (the port is reopened during a
    // visit); the door drops DTR itself when it means to.
    raw.c_cflag &= ~HUPCL;
    settings.c_cflag &= ~HUPCL;
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    if (tcsetattr(fd, TCSANOW, &raw) != 0) return;
    terminalFd_ = fd;
    originalSettings_ = settings;
    exitRestoreId_ = AddExitRestore([fd, settings] { tcsetattr(fd, TCSANOW, &settings); });
}

void PosixSerialLine::RestoreTerminal() {
    if (!originalSettings_) return;
    tcsetattr(terminalFd_, TCSANOW, &*originalSettings_);
    RemoveExitRestore(exitRestoreId_);
    originalSettings_.reset();
    terminalFd_ = -1;
    exitRestoreId_ = 0;
}

void PosixSerialLine::Close() {
    if (readFd_ < 0) return;
    SendPending();  // what the line takes now; the door waited for the rest already
    RestoreTerminal();
    if (ownsFd_) close(readFd_);
    if (inheritedFlags_ >= 0) fcntl(readFd_, F_SETFL, inheritedFlags_);
    readFd_ = writeFd_ = -1;
    usesStdio_ = false;
    ownsFd_ = false;
    isSocket_ = false;
    connected_ = false;
    inheritedFlags_ = -1;
    hasModemLines_ = false;
    received_.clear();
    receivedPosition_ = 0;
    DropPending();
}

// Moves what has arrived into the receive buffer, without waiting; notes a
// hang-up of the other side (read returning 0, EIO, POLLHUP).
void PosixSerialLine::Pump() {
    if (readFd_ < 0 || hungUp_) return;
    if (receivedPosition_ == received_.size()) {
        received_.clear();
        receivedPosition_ = 0;
    }
    while (received_.size() - receivedPosition_ < kMostBufferedBytes) {
        pollfd line{readFd_, POLLIN, 0};
        const int ready = poll(&line, 1, 0);
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return;
        if (line.revents & POLLNVAL) {
            hungUp_ = true;
            return;
        }
        char chunk[4096];
        const ssize_t count = read(readFd_, chunk, sizeof chunk);
        if (count > 0) {
            received_.append(chunk, static_cast<size_t>(count));
            if (static_cast<size_t>(count) < sizeof chunk) return;
        } else if (count == 0) {
            hungUp_ = true;
            return;
        } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
            return;
        } else if (errno != EINTR) {
            hungUp_ = true;
            return;
        }
    }
}

void PosixSerialLine::FlushInput() {
    if (readFd_ < 0) return;
    if (isatty(readFd_)) tcflush(readFd_, TCIFLUSH);
    Pump();
    received_.clear();
    receivedPosition_ = 0;
}

bool PosixSerialLine::ByteWaiting() {
    if (receivedPosition_ == received_.size()) Pump();
    return receivedPosition_ < received_.size();
}

uint8_t PosixSerialLine::ReadByte() {
    if (!ByteWaiting()) return 0;
    return static_cast<uint8_t>(received_[receivedPosition_++]);
}

bool PosixSerialLine::ModemCarrier() const {
    int bits = 0;
    if (ioctl(readFd_, TIOCMGET, &bits) != 0) return false;  // the adapter went away
    return (bits & TIOCM_CD) != 0;
}

bool PosixSerialLine::CarrierUnread() const {
    if (readFd_ < 0 || hungUp_ || HangupSignalled()) return false;
    return !hasModemLines_ || ModemCarrier();
}

bool PosixSerialLine::Carrier() {
    if (!CarrierUnread()) return false;
    if (hasModemLines_) return true;
    Pump();
    return !hungUp_;
}

// The standard streams block: they are written only when poll says there is room.
bool PosixSerialLine::Writable() {
    if (!usesStdio_) return true;
    pollfd out{writeFd_, POLLOUT, 0};
    while (poll(&out, 1, 0) < 0)
        if (errno != EINTR) return false;
    if (out.revents & (POLLERR | POLLHUP | POLLNVAL)) hungUp_ = true;
    return (out.revents & POLLOUT) != 0 && !hungUp_;
}

// Sending does not look for input first, as Carrier does: a write to a
// line whose other side is gone fails, and that is noted as the hang-up.
bool PosixSerialLine::Send(std::string_view bytes) {
    if (!CarrierUnread()) return false;
    if (PendingBytes() == 0) {
        pending_.clear();
        pendingStart_ = 0;
    }
    pending_.append(bytes);
    return SendPending();
}

bool PosixSerialLine::SendPending() {
    while (PendingBytes() > 0 && !hungUp_ && Writable()) {
        const size_t length = std::min(PendingBytes(), kLargestWrite);
        const ssize_t count = write(writeFd_, pending_.data() + pendingStart_, length);
        if (count > 0) {
            pendingStart_ += static_cast<size_t>(count);
        } else if (count < 0 && errno == EINTR) {
            if (HangupSignalled()) return false;
        } else if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            break;
        } else {
            hungUp_ = true;  // EPIPE, EIO: the other side is gone
        }
    }
    if (PendingBytes() == 0) DropPending();
    return !hungUp_ && !HangupSignalled();
}

void PosixSerialLine::DropPending() {
    pending_.clear();
    pendingStart_ = 0;
}

void PosixSerialLine::SetDtr(bool on) {
    if (readFd_ < 0 || !hasModemLines_) return;
    int bits = TIOCM_DTR;
    ioctl(readFd_, on ? TIOCMBIS : TIOCMBIC, &bits);
}
