/*
 * Cuts telnet subnegotiations out of a byte stream with a state machine that looks at one byte at
 * a time and jumps over plain data. Kept bytes are handed on as views into the caller's buffer, so
 * nothing is copied. With A, 255, 250, 24, 1, 255, 240, B, the callback gets "A" and then "B".
 */
#include "line/subnegotiation_filter.h"

#include <cstring>

namespace {

constexpr unsigned char kIac = 255, kSb = 250, kSe = 240, kWill = 251, kDont = 254;
constexpr char kIacByte = static_cast<char>(kIac);

}  // namespace

void SubnegotiationFilter::Pass(std::string_view bytes,
                                const std::function<void(std::string_view)>& take) {
    size_t start = 0;  // of the piece not handed on yet
    const auto leaveOut = [&](size_t at) {
        if (at > start) take(bytes.substr(start, at - start));
        start = at + 1;
    };
    // The IAC held back goes on before the byte at `at`, a command of its own.
    const auto command = [&](size_t at, unsigned char byte) {
        // The held IAC may have come in an earlier call, so it is sent from the constant, not from
        // the buffer.
        take(std::string_view(&kIacByte, 1));
        start = at;
        // WILL to DONT (251 to 254) carry one option byte; after any other command, data resumes.
        state_ = byte >= kWill && byte <= kDont ? State::Option : State::Data;
    };
    for (size_t at = 0; at < bytes.size(); ++at) {
        if (state_ == State::Data) {
            const void* iac = std::memchr(bytes.data() + at, kIac, bytes.size() - at);
            if (iac == nullptr) break;
            at = static_cast<size_t>(static_cast<const char*>(iac) - bytes.data());
        }
        const auto byte = static_cast<unsigned char>(bytes[at]);
        switch (state_) {
            case State::Data:
                leaveOut(at);
                state_ = State::Command;
                break;
            case State::Command:
            case State::SubCommand:
                // IAC SB inside a subnegotiation starts another one.
                if (byte == kSb) {
                    leaveOut(at);
                    state_ = State::SubOption;
                } else if (state_ == State::Command) {
                    command(at, byte);
                } else if (byte == kIac || byte == kSe) {
                    leaveOut(at);  // an escaped 0xFF in it, or its end
                    state_ = byte == kIac ? State::Sub : State::Data;
                } else {
                    command(at, byte);  // a subnegotiation ended by another command
                }
                break;
            case State::Option:
                // The option byte stays in the piece, and a 255 here is not taken for an IAC.
                state_ = State::Data;
                break;
            case State::SubOption:
            case State::Sub:
                leaveOut(at);
                if (state_ == State::Sub && byte == kIac)
                    state_ = State::SubCommand;
                else
                    state_ = State::Sub;
                break;
        }
    }
    // Empty when the input ends on a held IAC or inside a subnegotiation.
    if (start < bytes.size()) take(bytes.substr(start));
}
