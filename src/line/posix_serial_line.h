#pragma once
// The caller's line on Linux. COM port n is the device /dev/ttyS<n-1>, unless
// the environment variable QUILLO_COM<n> names another device (a USB adapter, a
// pseudo-terminal), says "stdio": the door's own standard input and output, as
// BBS hosts hand a caller to a native door, or says "fd:<N>": a socket (TCP or
// Unix-domain) or terminal the door inherited as descriptor N, or says
// "connect:HOST:PORT": a host that listens for its door (ENiGMA's socket
// mode), the door connecting to it at open.
//
// An inherited descriptor is the host's too: it is never closed, and its file
// flags come back on Close. Its carrier is the peer: end of stream, a reset or
// a hang-up drop it.
//
// A device is opened non-blocking and put in raw mode with hardware flow
// control, its speed as found; the standard streams are left blocking (the
// host shares them) and put in raw mode only when they are a terminal. The
// original terminal settings come back on Close, in the destructor and at
// exit(). The carrier is the DCD line where the device has modem lines;
// elsewhere it is gone when the other side hangs up. A hang-up signal
// (platform/signals.h) drops it too.

#include <termios.h>
#include <unistd.h>

#include <optional>
#include <string>

#include "platform/serial_line.h"

// The device for a COM port: "/dev/ttyS0" for 1, QUILLO_COM<n> when set, the
// word "stdio" for the standard streams; "" for a port below 1.
std::string DevicePathForComPort(int comPort);
// N of a line named "fd:<N>"; nullopt for any other name.
std::optional<int> InheritedDescriptor(const std::string& name);
// HOST and PORT of a line named "connect:HOST:PORT" ("[::1]:PORT" for an IPv6
// address); nullopt for any other name.
struct HostAndPort {
    std::string host, port;
};
std::optional<HostAndPort> ConnectTarget(const std::string& name);
bool IsSocketDescriptor(int fd);
LineKind DescriptorKind(int fd);

class PosixSerialLine : public SerialLine {
  public:
    // The descriptors the "stdio" line uses (tests hand in a pseudo-terminal).
    explicit PosixSerialLine(int stdinFd = STDIN_FILENO, int stdoutFd = STDOUT_FILENO);
    ~PosixSerialLine() override;
    PosixSerialLine(const PosixSerialLine&) = delete;
    PosixSerialLine& operator=(const PosixSerialLine&) = delete;

    bool Open(int16_t comPort, int16_t irq) override;
    bool OpenNamed(const std::string& name) override;
    void Close() override;
    LineKind KindOfNamed(const std::string& name) const override;
    void FlushInput() override;
    bool ByteWaiting() override;
    uint8_t ReadByte() override;
    bool Send(std::string_view bytes) override;
    size_t PendingBytes() const override { return pending_.size() - pendingStart_; }
    bool SendPending() override;
    void DropPending() override;
    bool Carrier() override;
    void SetDtr(bool on) override;
    int Fd() const override { return readFd_; }
    int WriteFd() const override { return writeFd_; }
    // The bytes pass as they are; a transfer program gets the descriptor itself.
    CallerCharset Charset() const override { return CallerCharset::Cp437; }
    void SetCharset(CallerCharset) override {}
    int HandToChild() override { return readFd_; }
    void TakeBackFromChild() override {}

    bool IsOpen() const { return readFd_ >= 0; }
    bool UsesStdio() const { return usesStdio_; }
    bool RelayedByHost() const override { return usesStdio_ || connected_; }
    bool IsSocket() const { return isSocket_; }
    // A socket the door connected itself ("connect:"): the host took telnet off.
    bool Connected() const { return connected_; }
    // A port with modem lines: a UART or a USB adapter, not a pty, socket or pipe.
    bool IsSerialPort() const override { return hasModemLines_; }

  private:
    bool OpenDevice(const std::string& path);
    bool OpenByName(const std::string& name);
    void TraceOpened(const std::string& name, bool opened) const;
    bool OpenStdio();
    bool OpenInherited(int fd);
    bool OpenConnected(const HostAndPort& target);
    void TakeTerminal(int fd, bool hardwareFlow);
    void RestoreTerminal();
    void Pump();
    bool Writable();
    bool ModemCarrier() const;
    // The carrier as known without reading the line: the modem's CD where there
    // is one, else whether a hang-up was met or signalled.
    bool CarrierUnread() const;

    int stdinFd_, stdoutFd_;
    int readFd_ = -1, writeFd_ = -1;
    bool usesStdio_ = false;
    bool ownsFd_ = false;
    bool isSocket_ = false;
    bool connected_ = false;
    int inheritedFlags_ = -1;  // file status flags to give back on Close
    bool hasModemLines_ = false;
    bool hungUp_ = false;
    std::string received_;
    size_t receivedPosition_ = 0;
    std::string pending_;  // sent, not yet written: from pendingStart_ on
    size_t pendingStart_ = 0;
    int terminalFd_ = -1;
    std::optional<termios> originalSettings_;
    int exitRestoreId_ = 0;
};
