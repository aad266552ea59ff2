// The caller's line layer on arbitrary bytes from the caller, telnet on or
// off, in pieces of any size read at any pace, with one stretch of the input
// repeated up to 64 K times (subnegotiations and floods of any length), then a
// send. What reaches the door is the data a telnet parser finds, in order,
// less what the type-ahead bound drops, and all of it while no read can pass
// that bound; no byte of a subnegotiation is ever a key; the door's bytes
// leave with every 0xFF doubled (telnet) and nothing else; the answers to
// negotiations stay bounded.
//
// Input: 6 header bytes, then the caller's bytes and the door's.
//   [0] piece size: (1 + low nibble) << (high nibble % 12)
//   [1] where the caller's bytes end and the door's begin (of 255)
//   [2] bit 0 telnet on; bits 1-3 pieces fed between reads - 1; bits 4-6 repeated stretch - 1
//   [3] where the repeated stretch starts in the caller's bytes (of 255)
//   [4] [5] how many times it is repeated: [4] << ([5] % 9), up to 65280
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "line/telnet_line.h"
#include "support/fake_platform.h"

namespace {

constexpr size_t kHeaderBytes = 6;
constexpr size_t kMostKeysInRun = 4096;
constexpr unsigned char kIac = 255, kSb = 250, kSe = 240, kWill = 251, kDont = 254;

// What telnet makes of the door's bytes: 0xFF doubled and, until the caller
// takes binary mode, a CR not followed by LF followed by a NUL.
std::string AsSent(std::string_view bytes, bool binary) {
    std::string sent;
    for (size_t at = 0; at < bytes.size(); ++at) {
        sent += bytes[at];
        if (bytes[at] == '\xFF') sent += bytes[at];
        const bool lineFeedNext = at + 1 < bytes.size() && bytes[at + 1] == '\n';
        if (!binary && bytes[at] == '\r' && !lineFeedNext) sent += '\0';
    }
    return sent;
}

// The data of a telnet stream as RFC 854 and 855 have it, a subnegotiation as
// long as it goes on; CR LF and CR NUL as one CR.
std::string TelnetData(std::string_view bytes) {
    enum class State { Data, Command, Option, SubOption, Sub, SubCommand } state = State::Data;
    const auto afterCommand = [](unsigned char byte) {
        if (byte == kSb) return State::SubOption;
        if (byte >= kWill && byte <= kDont) return State::Option;
        return State::Data;
    };
    std::string data;
    bool afterCr = false;
    const auto keep = [&](char byte) {
        const bool lineEndTail = afterCr && (byte == '\n' || byte == '\0');
        afterCr = byte == '\r';
        if (!lineEndTail) data += byte;
    };
    for (const char signedByte : bytes) {
        const auto byte = static_cast<unsigned char>(signedByte);
        switch (state) {
            case State::Data:
                if (byte == kIac)
                    state = State::Command;
                else
                    keep(signedByte);
                break;
            case State::Command:
                if (byte == kIac) keep(signedByte);
                state = afterCommand(byte);
                break;
            case State::Option:
                state = State::Data;
                break;
            case State::SubOption:
                state = State::Sub;
                break;
            case State::Sub:
                if (byte == kIac) state = State::SubCommand;
                break;
            case State::SubCommand:
                state = byte == kIac ? State::Sub : byte == kSe ? State::Data : afterCommand(byte);
                break;
        }
    }
    return data;
}

bool IsSubsequence(std::string_view part, std::string_view whole) {
    size_t at = 0;
    for (const char byte : whole)
        if (at < part.size() && part[at] == byte) ++at;
    return at == part.size();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < kHeaderBytes) return 0;
    const size_t pieceBytes = static_cast<size_t>(1 + data[0] % 16) << ((data[0] >> 4) % 12);
    const bool telnet = (data[2] & 1) != 0;
    const size_t piecesPerRead = 1 + ((data[2] >> 1) & 7);
    const size_t stretchBytes = 1 + ((data[2] >> 4) & 7);
    const size_t repeats = static_cast<size_t>(data[4]) << (data[5] % 9);
    const std::string_view body(reinterpret_cast<const char*>(data + kHeaderBytes),
                                size - kHeaderBytes);
    const std::string_view typed = body.substr(0, body.size() * data[1] / 255);
    const std::string_view outgoing = body.substr(typed.size());

    const size_t stretchAt = typed.size() * data[3] / 255;
    const std::string_view stretch = typed.substr(stretchAt, stretchBytes);
    std::string incoming(typed.substr(0, stretchAt));
    for (size_t time = 0; time < repeats; ++time) incoming += stretch;
    incoming += typed.substr(stretchAt);

    FakeSerialLine inner;
    TelnetLine line(inner, [telnet] { return telnet; });
    if (!line.Open(1, 0) || line.TelnetOn() != telnet) __builtin_trap();
    const size_t offerBytes = inner.sent.size();

    std::string decoded;
    const size_t readBytes = pieceBytes * piecesPerRead;
    for (size_t at = 0; at < incoming.size(); at += readBytes) {
        const size_t end = std::min(at + readBytes, incoming.size());
        for (size_t piece = at; piece < end; piece += pieceBytes)
            inner.Feed(std::string_view(incoming).substr(piece, std::min(pieceBytes, end - piece)));
        while (line.ByteWaiting()) decoded += static_cast<char>(line.ReadByte());
        if (!inner.incoming.empty()) __builtin_trap();  // read from the line, not left there
    }
    const std::string expected = telnet ? TelnetData(incoming) : incoming;
    if (!IsSubsequence(decoded, expected)) __builtin_trap();
    if (readBytes <= kMostKeysInRun && decoded != expected) __builtin_trap();
    // One answer of three bytes at most for every three bytes of negotiation.
    if (inner.sent.size() > offerBytes + incoming.size() + 3) __builtin_trap();

    inner.sent.clear();
    if (!line.Send(outgoing)) __builtin_trap();
    const std::string sent =
        telnet ? AsSent(outgoing, line.CallerTookBinary()) : std::string(outgoing);
    if (inner.sent != sent) __builtin_trap();
    return 0;
}
