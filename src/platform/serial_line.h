#pragma once
// The caller's line: a serial device, a pseudo-terminal, the door's own
// standard streams or a socket inherited from the host. Speed 0 semantics: the
// line is taken as the BBS left it.

#include <cstdint>
#include <string>
#include <string_view>

// What the caller's terminal shows for the codes 0x80-0xFF. The door always
// works in CP437; a line for a UTF-8 terminal converts at its edge. Auto: not
// known until the door has asked the terminal.
enum class CallerCharset { Cp437, Utf8, Auto };

// What a descriptor is, looked at without taking it.
enum class LineKind { None, Terminal, Socket, Pipe, Other };

// "a terminal", "a socket", "a pipe", "no open descriptor", "not a caller's line".
inline const char* LineKindName(LineKind kind) {
    switch (kind) {
        case LineKind::Terminal:
            return "a terminal";
        case LineKind::Socket:
            return "a socket";
        case LineKind::Pipe:
            return "a pipe";
        case LineKind::None:
            return "no open descriptor";
        case LineKind::Other:
            break;
    }
    return "no socket, terminal or pipe";
}

// Every call is pure: a line states each one, and a line over another line
// (line/forwarding_line.h) forwards what it does not change.
class SerialLine {
  public:
    virtual ~SerialLine() = default;
    // COM port 1..4 (mapped to a device by QUILLO_COM<n>); irq is accepted and
    // ignored on Linux. False when the device cannot be opened.
    virtual bool Open(int16_t comPort, int16_t irq) = 0;
    // The line named as QUILLO_COM<n> names one: a device path, "stdio", or
    // "fd:<N>", a descriptor the door inherited (a socket or a terminal).
    virtual bool OpenNamed(const std::string& name) = 0;
    virtual void Close() = 0;
    // What OpenNamed would take for "stdio" (the standard input) or "fd:<N>",
    // without opening it: opening a socket starts telnet on it.
    // LineKind::None for a line that takes no such names.
    virtual LineKind KindOfNamed(const std::string& name) const = 0;
    virtual void FlushInput() = 0;
    virtual bool ByteWaiting() = 0;
    virtual uint8_t ReadByte() = 0;  // 0 when nothing is waiting
    // False when the carrier was lost (the other side hung up) during the send.
    // A line that cannot take every byte now keeps the rest pending: Send never
    // waits for a slow or stalled caller.
    virtual bool Send(std::string_view bytes) = 0;
    // Bytes sent and not yet taken by the line.
    virtual size_t PendingBytes() const = 0;
    // Writes what is pending as far as the line takes it now; false when the
    // carrier was lost.
    virtual bool SendPending() = 0;
    // Forgets what is pending: a caller who takes nothing more gets nothing more.
    virtual void DropPending() = 0;
    virtual bool Carrier() = 0;
    virtual void SetDtr(bool on) = 0;
    // A serial port (modem lines): only such a port is closed and opened again
    // when it has been quiet a while.
    virtual bool IsSerialPort() const = 0;
    // A line the host relays through a program of its own (the door's standard
    // streams, or a socket the door connected to): not every relay passes every
    // byte (some turn LF into CR LF).
    virtual bool RelayedByHost() const = 0;
    // Descriptor to wait on and to hand to a child as stdin/stdout; -1 when closed.
    // The door's own standard streams are fd 0 (read) and fd 1 (write): a child
    // handed fd 0 keeps both as they are.
    virtual int Fd() const = 0;
    // Where bytes for the caller go; the same as Fd() except on the standard streams.
    virtual int WriteFd() const = 0;
    // Cp437 for a line that does not convert.
    virtual CallerCharset Charset() const = 0;
    // Settles an Auto line once the terminal has been asked; a line that cannot convert ignores it.
    virtual void SetCharset(CallerCharset charset) = 0;
    // The descriptor a file-transfer program gets as its stdin and stdout, and
    // the line taken back after it ended: Fd() and nothing to take back on a
    // plain line. A line with a protocol of its own (telnet) relays between the
    // program and the caller meanwhile.
    virtual int HandToChild() = 0;
    virtual void TakeBackFromChild() = 0;
};

// Every byte the line has now, up to mostBytes, without waiting.
inline std::string ReadWaitingBytes(SerialLine& line, size_t mostBytes = SIZE_MAX) {
    std::string bytes;
    while (bytes.size() < mostBytes && line.ByteWaiting())
        bytes += static_cast<char>(line.ReadByte());
    return bytes;
}
